/*
 * Receives one file through libcurl callbacks into a temporary file, then moves it into place or
 * deletes it. A pass runs Prepare, then OnHeader and OnBody, then Finished, which returns Again
 * for a redirect and otherwise ends in Fail or Succeed. Those two must win the claim on the shared
 * state before they settle anything, as a cancel or time-out may have come first. Destruction is
 * the last step: it removes what is left and lets a settled outcome go out.
 */
#include "engine/net/DownloadTransfer.h"

#include "engine/net/DownloadErrors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine::net::detail {
namespace {

// libcurl reads numeric options as long from a variadic call; the parameter type makes sure it
// gets one.
bool Set(CURL* easy, CURLoption option, long value) { return Curl().easy_setopt(easy, option, value) == CURLE_OK; }

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text gives an empty view, and " 42\r\n" gives "42".
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// 300 and 304 are not in the list, so they end as failures in Finished.
bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Larger reads than libcurl's 16 KiB default: fewer callbacks and writes per file.
constexpr long kReceiveBuffer = 256 * 1024;

}  // namespace

DownloadTransfer::DownloadTransfer(std::shared_ptr<DownloadState> state, std::string url, UrlParts target,
                                   std::filesystem::path destination, std::filesystem::path temporary, int fd,
                                   bool overwrite, bool syncToDisk)
    : state_(std::move(state)),
      url_(std::move(url)),
      at_(std::move(target)),
      destination_(std::move(destination)),
      temporary_(std::move(temporary)),
      fd_(fd),
      overwrite_(overwrite),
      syncToDisk_(syncToDisk) {
    // Done before the worker has the transfer, so an outcome settled while it is still queued also
    // waits for the destructor.
    state_->TransferStarted();
}

DownloadTransfer::~DownloadTransfer() {
    Curl().slist_free_all(headerList_);
    RemoveTemporary();
    // Must follow RemoveTemporary: this call may publish a waiting outcome, whose listener expects
    // the temporary file to be gone.
    state_->TransferGone();
}

// Both members are reset, so the destructor can call this again after Fail, or after a successful
// Commit, without effect.
void DownloadTransfer::RemoveTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool DownloadTransfer::SetFixedOptions(CURL* easy) {
    // Keeps libcurl from using signals for its time-outs, which does not work with several
    // threads.
    bool ok = Set(easy, CURLOPT_NOSIGNAL, 1L);
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // libcurl stops at a redirect, so that FollowRedirect can check the target and count the hop
    // before any request goes there.
    ok = ok && Set(easy, CURLOPT_FOLLOWLOCATION, 0L);
    ok = ok && Set(easy, CURLOPT_SSL_VERIFYPEER, 1L) && Set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    ok = ok && Set(easy, CURLOPT_HTTPGET, 1L);
    ok = ok && Set(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    // The watchdog ends a silent download; a connection that never comes is silence too.
    ok = ok && Set(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(state_->timeout.count()));
    ok = ok && Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::OnBody) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &DownloadTransfer::OnHeader) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
    // A header name with nothing after the colon tells libcurl to leave that header out.
    curl_slist* grown = Curl().slist_append(nullptr, "Expect:");
    if (grown == nullptr) return false;
    // libcurl keeps the pointer without copying the list, so the list must last until the transfer
    // ends; the destructor frees it.
    headerList_ = grown;
    return ok && Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK;
}

bool DownloadTransfer::Prepare(CURL* easy) {
    // Options stay on the easy handle between passes, so after a redirect only the answer's fields
    // and the address change.
    if (firstPass_ && !SetFixedOptions(easy)) return false;
    firstPass_ = false;
    StartNewAnswer();
    return Curl().easy_setopt(easy, CURLOPT_URL, url_.c_str()) == CURLE_OK;
}

// Clears what the previous hop left, so its headers, length or Location cannot pass for the new
// answer's. writeErrno_ is kept, because a file error is final for the whole transfer.
void DownloadTransfer::StartNewAnswer() {
    status_ = 0;
    statusLine_.clear();
    headers_.clear();
    location_.clear();
    expected_ = -1;
    received_ = 0;
    if (fd_ >= 0) {
        // A redirect's body never reaches the file, but start from nothing all the same.
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) writeErrno_ = errno;
    }
}

std::size_t DownloadTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<DownloadTransfer*>(self);
    const std::size_t bytes = size * count;
    transfer.state_->NoteActivity();
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim answer (100 Continue) or the one after it.
        transfer.statusLine_ = std::string(Trimmed(line));
        transfer.headers_.clear();
        transfer.location_.clear();
        transfer.expected_ = -1;
        const auto space = line.find(' ');
        transfer.status_ = space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
        return bytes;
    }
    const auto colon = line.find(':');
    // The blank line that ends the headers has no colon and leaves here. It still returns the full
    // count, since anything less would abort the transfer.
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string name(Trimmed(line.substr(0, colon)));
    std::string value(Trimmed(line.substr(colon + 1)));
    if (EqualsIgnoringCase(name, "Location") && transfer.location_.empty()) transfer.location_ = value;
    if (EqualsIgnoringCase(name, "Content-Length")) {
        char* end = nullptr;
        const long long length = std::strtoll(value.c_str(), &end, 10);
        // Only a whole, non-negative number counts: "1000" sets 1000, while "", "12x" and "-5"
        // leave -1, which means no progress events before the end.
        if (end != value.c_str() && *end == '\0' && length >= 0) transfer.expected_ = length;
    }
    transfer.headers_.emplace_back(std::move(name), std::move(value));
    return bytes;
}

std::size_t DownloadTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<DownloadTransfer*>(self);
    const std::size_t bytes = size * count;
    transfer.state_->NoteActivity();
    // Only a 2xx answer is the file; other bodies (error pages, redirects) are read and dropped.
    if (!transfer.Is2xx()) return bytes;
    // Returning 0 makes libcurl end with CURLE_WRITE_ERROR, which Finished translates back through
    // writeErrno_.
    if (transfer.writeErrno_ != 0 || transfer.fd_ < 0) return 0;
    std::size_t written = 0;
    while (written < bytes) {
        // write may take only part, say 4096 of 16384 bytes; the loop then continues with the
        // remaining 12288.
        const ssize_t put = ::write(transfer.fd_, data + written, bytes - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            transfer.writeErrno_ = errno;
            return 0;  // anything but `bytes` aborts the transfer
        }
        written += static_cast<std::size_t>(put);
    }
    transfer.received_ += bytes;
    transfer.state_->NoteBytes(transfer.received_, transfer.expected_);
    return bytes;
}

CurlTransfer::Next DownloadTransfer::Finished(CURL* easy, CURLcode code) {
    // Comes first because the handle may be null here, and the branches below use it.
    if (easy == nullptr || code == CURLE_FAILED_INIT) {
        return Fail(FileDownloaderStatusCode::UnknownError, "The transfer could not start.");
    }
    // Checked before the general error branch, so that a full disk is reported as such and not by
    // the HTTP status.
    if (code == CURLE_WRITE_ERROR && writeErrno_ != 0) {
        auto failure = FileErrorOutcome(writeErrno_);
        return Fail(failure.status, std::move(failure.error));
    }
    if (code != CURLE_OK) {
        // With no answer at all libcurl reports 0, which becomes BadWebRequest; a 503 that broke
        // off stays a ServerError.
        long status = 0;
        Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        status_ = status;
        return Fail(StatusForHttp(status), Curl().easy_strerror(code));
    }
    // location_ only shows that the header was there; the target itself comes from libcurl. A
    // redirect status without it fails just below.
    if (IsFollowedRedirect(status_) && !location_.empty()) return FollowRedirect(easy);
    if (!Is2xx()) {
        const std::string text = statusLine_.empty() ? "HTTP " + std::to_string(status_) : statusLine_;
        return Fail(StatusForHttp(status_), text);
    }
    // An empty 2xx body never reaches OnBody, so a failed truncation in StartNewAnswer shows up
    // only here.
    if (writeErrno_ != 0) {
        auto failure = FileErrorOutcome(writeErrno_);
        return Fail(failure.status, std::move(failure.error));
    }
    return Succeed();
}

CurlTransfer::Next DownloadTransfer::FollowRedirect(CURL* easy) {
    // libcurl resolves a relative Location against the current address. The string belongs to the
    // easy handle, so it is copied into url_ before the next pass.
    const char* resolved = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &resolved);
    if (resolved == nullptr)
        return Fail(FileDownloaderStatusCode::BadWebRequest, "The redirect address does not parse.");
    auto next = ParseHttpUrl(resolved);
    if (!next)
        return Fail(FileDownloaderStatusCode::BadWebRequest,
                    "Redirect to an address other than http or https refused.");
    // at_ moves along with each hop, so the check compares with the address that sent the
    // redirect, not the first one.
    if (!RedirectAllowed(at_, *next))
        return Fail(FileDownloaderStatusCode::BadWebRequest, "Redirect from https to http refused.");
    // The tenth hop still passes; the eleventh makes hops_ 11 and fails.
    if (++hops_ > kMaxRedirects) return Fail(FileDownloaderStatusCode::BadWebRequest, "Too many redirects.");
    url_ = resolved;
    at_ = std::move(*next);
    return Next::Again;
}

CurlTransfer::Next DownloadTransfer::Fail(FileDownloaderStatusCode status, std::string error) {
    if (!state_->Claim()) return Next::Done;  // cancelled or timed out meanwhile: settled elsewhere
    RemoveTemporary();
    // A failure without a status of its own (a 2xx answer cut short) is an unknown error.
    if (status == FileDownloaderStatusCode::Success) status = FileDownloaderStatusCode::UnknownError;
    state_->Settle({status, std::move(error), status_, std::move(headers_)});
    return Next::Done;
}

CurlTransfer::Next DownloadTransfer::Succeed() {
    // Claimed before Commit: a cancel or time-out that came earlier keeps the file from appearing
    // at the destination, and a later one changes nothing.
    if (!state_->Claim()) return Next::Done;
    if (auto failure = Commit()) {
        RemoveTemporary();
        failure->httpStatus = status_;
        failure->headers = std::move(headers_);
        state_->Settle(std::move(*failure));
        return Next::Done;
    }
    state_->Settle({FileDownloaderStatusCode::Success, {}, status_, std::move(headers_)});
    return Next::Done;
}

std::optional<DownloadOutcome> DownloadTransfer::Commit() {
    // The bytes are all with the kernel already (write, no buffer of our own); waiting for the disk
    // as well is asked for by callers that must survive a power cut.
    if (syncToDisk_ && ::fdatasync(fd_) != 0) return FileErrorOutcome(errno);
    // fd_ is emptied before the close, so RemoveTemporary cannot close the number again after a
    // failure, when another thread may already have reused it.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return FileErrorOutcome(errno);
    if (overwrite_) {
        // rename replaces an existing destination in one step, so readers see the old file or the
        // new one. On failure temporary_ keeps its name and Succeed removes the file.
        if (::rename(temporary_.c_str(), destination_.c_str()) != 0) return FileErrorOutcome(errno);
    } else {
        // Without overwriting, a file that appeared meanwhile wins: link fails on an existing name.
        if (::link(temporary_.c_str(), destination_.c_str()) != 0) {
            if (errno == EEXIST) return AlreadyExistsOutcome(destination_);
            return FileErrorOutcome(errno);
        }
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    return std::nullopt;
}

}  // namespace engine::net::detail
