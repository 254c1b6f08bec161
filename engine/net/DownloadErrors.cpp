/*
 * Turns an HTTP status or an errno value into the status code and text that a failed download
 * reports. The functions keep no state; the outcomes built here carry HTTP status 0 and no
 * headers, and a transfer that received an answer puts its own in their place.
 */
#include "engine/net/DownloadErrors.h"

#include <cerrno>
#include <cstring>

namespace engine::net::detail {

// A 404 or a 304 falls through to BadWebRequest, while a 503 gives ServerError.
FileDownloaderStatusCode StatusForHttp(long httpStatus) {
    if (httpStatus >= 200 && httpStatus < 300) return FileDownloaderStatusCode::Success;
    if (httpStatus >= 500 && httpStatus < 600) return FileDownloaderStatusCode::ServerError;
    return FileDownloaderStatusCode::BadWebRequest;
}

DownloadOutcome FileErrorOutcome(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        return {FileDownloaderStatusCode::NoSpaceOnDisk, "There is no space on the disk to download the file", 0, {}};
    }
    return {FileDownloaderStatusCode::FileSaveFailed,
            std::string("Unhandled IO exception during file download.\n") + std::strerror(error) + " ",
            0,
            {}};
}

DownloadOutcome AlreadyExistsOutcome(const std::filesystem::path& destination) {
    return {FileDownloaderStatusCode::FileAlreadyExist,
            "Destination target file (" + destination.string() +
                ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.",
            0,
            {}};
}

}  // namespace engine::net::detail
