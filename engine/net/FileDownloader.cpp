/*
 * Runs the caller's side of a download: StartDownload checks the destination and address, opens a
 * temporary file and hands it to the shared worker. Failures before the hand-over settle the same
 * state as later ones, so they reach the same callbacks. state_ exists only once StartDownload has
 * run, and an object starts at most one download. Cancelling and destruction both claim the
 * outcome before they drop the transfer.
 */
#include "engine/net/FileDownloader.h"

#include "engine/net/DownloadErrors.h"
#include "engine/net/DownloadTransfer.h"
#include "engine/net/DownloadWorker.h"
#include "engine/net/RequestRules.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <system_error>

namespace engine::net {
namespace {

// Ids are unique within the process: they keep temporary names apart and tell the worker which
// transfer to cancel.
std::atomic<std::uint64_t> nextDownloadId{1};

// Beside the destination, so the final rename stays on one file system.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& destination, std::uint64_t id) {
    auto name = destination.filename().string();
    // For data.zip, process 1234 and id 7 this gives data.zip.part-1234-7, the form
    // IsPartialFileName recognises.
    name += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(id);
    return destination.parent_path() / name;
}

}  // namespace

FileDownloader::FileDownloader(std::string url, std::filesystem::path destination, std::chrono::milliseconds timeout)
    : url_(std::move(url)), destination_(std::move(destination)), timeout_(timeout) {}

FileDownloader::~FileDownloader() {
    if (!state_) return;
    // Must come before Settle, which may deliver at once on this thread and would otherwise call
    // back into an object being destroyed.
    state_->Detach();
    if (state_->Claim()) {
        // Nobody hears of it any more; the transfer goes and takes its temporary file along.
        state_->Settle({FileDownloaderStatusCode::WebRequestCanceled, detail::kCancelledText, 0, {}});
        detail::DownloadWorker::CancelShared(state_->id);
    }
}

std::string_view FileDownloader::ResponseHeader(std::string_view name) const {
    // The first matching header wins. The view points into headers_, so it must not outlive this
    // object.
    for (const auto& [key, value] : headers_)
        if (detail::EqualsIgnoringCase(key, name)) return value;
    return {};
}

bool FileDownloader::IsPartialFileName(std::string_view fileName) {
    const auto at = fileName.rfind(".part-");
    if (at == std::string_view::npos || at == 0) return false;
    // 6 is the length of ".part-". "a.part-12-3" passes; "a.part-12", "a.part-12-" and
    // ".part-12-3" do not.
    const auto suffix = fileName.substr(at + 6);
    const auto dash = suffix.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == suffix.size()) return false;
    auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(suffix.substr(0, dash)) && digits(suffix.substr(dash + 1));
}

void FileDownloader::Fail(FileDownloaderStatusCode status, std::string error) {
    state_->ClaimAndSettle({status, std::move(error), 0, {}});
}

void FileDownloader::StartDownload() {
    if (started_) return;
    started_ = true;
    const auto id = nextDownloadId.fetch_add(1);
    // A zero or negative timeout selects the default.
    const auto timeout = timeout_.count() > 0 ? timeout_ : kDefaultTimeout;
    state_ = std::make_shared<detail::DownloadState>(id, this, timeout, dispatchEventsInMainThread_);

    std::error_code ec;
    // Saves a download that could not be kept. If the check itself errors it counts as absent, and
    // the link in Commit decides later.
    if (!overwriteIfExists_ && std::filesystem::exists(destination_, ec)) {
        auto outcome = detail::AlreadyExistsOutcome(destination_);
        Fail(outcome.status, std::move(outcome.error));
        return;
    }
    std::optional<detail::UrlParts> target;
    try {
        target = detail::ParseHttpUrl(url_);
    } catch (const std::exception& e) {  // libcurl could not be opened
        Fail(FileDownloaderStatusCode::UnknownError,
             std::string("Unhandled exception during file download.\n") + e.what() + " ");
        return;
    }
    if (!target) {
        Fail(FileDownloaderStatusCode::BadWebRequest, "Only absolute http and https addresses are downloaded.");
        return;
    }
    if (destination_.has_parent_path()) {
        std::filesystem::create_directories(destination_.parent_path(), ec);
        if (ec) {
            auto outcome = detail::FileErrorOutcome(ec.value());
            Fail(outcome.status, std::move(outcome.error));
            return;
        }
    }
    auto temporary = TemporaryPathFor(destination_, id);
    // O_EXCL makes the open fail on an existing name, so another file is never written over.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        auto outcome = detail::FileErrorOutcome(errno);
        Fail(outcome.status, std::move(outcome.error));
        return;
    }
    try {
        auto transfer = std::make_unique<detail::DownloadTransfer>(
            state_, url_, std::move(*target), destination_, std::move(temporary), fd, overwriteIfExists_, syncToDisk_);
        // The first use creates the worker. If that throws, the transfer is destroyed before the
        // handler runs, so the file is already removed and Fail publishes at once.
        detail::DownloadWorker::Shared().Add(state_, std::move(transfer));
    } catch (const std::exception& e) {
        Fail(FileDownloaderStatusCode::UnknownError,
             std::string("Unhandled exception during file download.\n") + e.what() + " ");
    }
}

void FileDownloader::CancelDownload() {
    if (!state_) return;
    if (!state_->Claim()) return;
    // While a transfer is alive this only stores the outcome; dropping the transfer on the next
    // line is what publishes it.
    state_->Settle({FileDownloaderStatusCode::WebRequestCanceled, detail::kCancelledText, 0, {}});
    detail::DownloadWorker::CancelShared(state_->id);
}

// Downloads still running without an outcome are dropped and their callbacks do not run.
void ShutdownDownloads() { detail::DownloadWorker::ShutdownShared(); }

}  // namespace engine::net
