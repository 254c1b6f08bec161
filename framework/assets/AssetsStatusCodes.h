#pragma once
// Status codes and states of asset requests, and how the file downloader's codes map onto them.
#include <cstdint>

#include "engine/net/FileDownloader.h"

namespace Talvex::Assets {

enum class AssetsRequestStatusCode : std::int32_t {
    Success = 0,
    UnknownError = 1,
    ResourceSaveFailed = 100,
    NoSpaceOnDisk = 101,
    ResourceLoadFailed = 200,
    BadWebRequest = 400,
    WebRequestCanceled = 401,
    AlreadyDownloading = 402,
    ClientClosedRequest = 499,
    ServerError = 500,
};

enum class AssetRequestState : std::int32_t { Idle = 0, Downloading = 1, Loading = 2 };

// 0, 1, 100, 101, 400, 401 and 500 keep their value, 102 becomes 100, anything else (the
// downloader's Timeout included) is an unknown error.
AssetsRequestStatusCode AnalyzeFileDownloaderStatusCode(engine::net::FileDownloaderStatusCode code);

}  // namespace Talvex::Assets
