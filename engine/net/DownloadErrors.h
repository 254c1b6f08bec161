#pragma once
// The status codes and texts of failed downloads. Internal to engine/net.
#include "engine/net/DownloadState.h"

#include <filesystem>

namespace engine::net::detail {

// 2xx → Success (the caller turns a failure with it into UnknownError), 5xx → ServerError,
// anything else (no answer at all included) → BadWebRequest.
FileDownloaderStatusCode StatusForHttp(long httpStatus);

// A file error by errno: a full disk (or a quota or file-size limit reached) is NoSpaceOnDisk,
// anything else FileSaveFailed with the system's text.
DownloadOutcome FileErrorOutcome(int error);

DownloadOutcome AlreadyExistsOutcome(const std::filesystem::path& destination);

inline constexpr const char* kTimedOutText = "Request timed out.";
inline constexpr const char* kCancelledText = "Request has been cancelled.";

}  // namespace engine::net::detail
