/*
 * Translates the outcome of a file download into the code that asset requests report, through one
 * stateless switch that gives a result for every input.
 */
#include "framework/assets/AssetsStatusCodes.h"

namespace Talvex::Assets {

AssetsRequestStatusCode AnalyzeFileDownloaderStatusCode(engine::net::FileDownloaderStatusCode code) {
    using From = engine::net::FileDownloaderStatusCode;
    switch (code) {
        case From::Success:
            return AssetsRequestStatusCode::Success;
        case From::UnknownError:
            return AssetsRequestStatusCode::UnknownError;
        // Callers see one save failure for both and cannot tell them apart afterwards.
        case From::FileSaveFailed:
        case From::FileAlreadyExist:
            return AssetsRequestStatusCode::ResourceSaveFailed;
        case From::NoSpaceOnDisk:
            return AssetsRequestStatusCode::NoSpaceOnDisk;
        case From::BadWebRequest:
            return AssetsRequestStatusCode::BadWebRequest;
        case From::WebRequestCanceled:
            return AssetsRequestStatusCode::WebRequestCanceled;
        case From::ServerError:
            return AssetsRequestStatusCode::ServerError;
        // A code added to the downloader later lands here silently until it gets its own case.
        default:
            return AssetsRequestStatusCode::UnknownError;
    }
}

}  // namespace Talvex::Assets
