#pragma once
// One file download on the worker: the answer's body goes into a temporary file beside the
// destination, which is flushed and renamed when a 2xx answer arrived whole, and removed otherwise.
// Redirects are followed here, hop by hop, under the same rules as the HTTP client's.
// Internal to engine/net.
#include "engine/net/CurlWorker.h"
#include "engine/net/DownloadState.h"
#include "engine/net/RequestRules.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine::net::detail {

class DownloadTransfer final : public CurlTransfer {
public:
    static constexpr int kMaxRedirects = 10;

    // `fd` is the open temporary file at `temporary`; the transfer owns both from here on.
    DownloadTransfer(std::shared_ptr<DownloadState> state, std::string url, UrlParts target,
                     std::filesystem::path destination, std::filesystem::path temporary, int fd, bool overwrite,
                     bool syncToDisk);
    ~DownloadTransfer() override;
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    bool Prepare(CURL* easy) override;
    Next Finished(CURL* easy, CURLcode code) override;

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    bool SetFixedOptions(CURL* easy);
    void StartNewAnswer();
    Next FollowRedirect(CURL* easy);
    Next Fail(FileDownloaderStatusCode status, std::string error);
    Next Succeed();
    // Flushes, closes and renames the temporary file; the failure when it cannot.
    std::optional<DownloadOutcome> Commit();
    void RemoveTemporary();
    bool Is2xx() const { return status_ >= 200 && status_ < 300; }

    std::shared_ptr<DownloadState> state_;
    std::string url_;
    UrlParts at_;
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    int fd_;
    bool overwrite_;
    bool syncToDisk_;
    bool firstPass_ = true;
    int hops_ = 0;
    curl_slist* headerList_ = nullptr;

    // The answer being received.
    long status_ = 0;
    std::string statusLine_;
    HttpHeaders headers_;
    std::string location_;
    std::int64_t expected_ = -1;
    std::uint64_t received_ = 0;
    int writeErrno_ = 0;
};

}  // namespace engine::net::detail
