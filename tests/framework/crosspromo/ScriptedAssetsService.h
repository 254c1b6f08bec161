/*
 * Answers downloads of temporary resources under the test's control and gives inert replies to the
 * rest of the interface. A call to DownloadTemporaryResource is logged in started and versions,
 * then either answered on the spot or parked in pending under its URL. From there the test ends it
 * with Finish, or lifts its callbacks out with Take to call them later. Outcomes other than the
 * empty-URL failure travel in a ScriptedDownloadRequest, which is fixed when it is built.
 */
#pragma once
// A remote assets service for tests of the creative downloads: temporary resources only. A URL
// marked cached is answered inside the call (as the real service does); any other download waits
// until the test finishes it. An empty URL fails at once with a null request, as the real service
// does.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/assets/IAssetsService.h"

namespace crosspromo_test {

class ScriptedDownloadRequest final : public Talvex::Assets::IAssetFileDownloadRequest {
public:
    ScriptedDownloadRequest(std::string url, std::string path, bool ok)
        : url_(std::move(url)), path_(std::move(path)), ok_(ok) {}
    // True from the start, because a request is built here at the moment its outcome is known.
    bool IsDone() const override { return true; }
    bool IsSuccessful() const override { return ok_; }
    Talvex::Assets::AssetsRequestStatusCode StatusCode() const override {
        return ok_ ? Talvex::Assets::AssetsRequestStatusCode::Success
                   : Talvex::Assets::AssetsRequestStatusCode::BadWebRequest;
    }
    std::string Error() const override { return ok_ ? "" : "failed"; }
    // Filled in for a failed request too, so a path here does not prove that the download worked.
    std::string DestinationPath() const override { return path_; }
    std::string FileUrl() const override { return url_; }
    std::string DownloadedFileLocation() const override { return path_; }

private:
    std::string url_;
    std::string path_;
    bool ok_;
};

class ScriptedAssetsService : public Talvex::Assets::IAssetsService {
public:
    using DownloadCallback = Talvex::Assets::DownloadCallback;
    struct Pending {
        DownloadCallback succeeded;
        DownloadCallback failed;
    };

    // Where a URL's file lands.
    static std::string PathFor(const std::string& url) { return "/cache/Temp/" + url.substr(url.rfind('/') + 1); }

    void DownloadTemporaryResource(const std::string& url, std::uint32_t version, Talvex::Assets::ProgressCallback,
                                   DownloadCallback succeeded, DownloadCallback failed) override {
        // Logged before the outcome is chosen, so an empty URL is counted too, and started[i] goes
        // with versions[i].
        started.push_back(url);
        versions.push_back(version);
        if (url.empty()) {
            if (failed) failed(nullptr);
            return;
        }
        // Presence of the key decides, not the bool stored with it: cached[url] = false still
        // counts as cached.
        if (cached.count(url)) {
            // PathFor keeps what follows the last slash: dir/a.png lands at /cache/Temp/a.png.
            // Without a slash, rfind gives npos, adding 1 wraps it to 0, and the whole URL becomes
            // the file name.
            if (succeeded) succeeded(std::make_shared<ScriptedDownloadRequest>(url, PathFor(url), true));
            return;
        }
        // One entry per URL: a second download of the same URL replaces the callbacks of the
        // first, which Finish can then no longer call.
        pending[url] = {std::move(succeeded), std::move(failed)};
    }
    // The waiting download of `url` ends; false when none waits.
    bool Finish(const std::string& url, bool ok, const std::string& reportedUrl = {}) {
        const auto found = pending.find(url);
        if (found == pending.end()) return false;
        // The callbacks are moved out and the entry erased before they run, since a callback may
        // ask for the same URL again. Erasing afterwards would remove that new entry.
        Pending callbacks = std::move(found->second);
        pending.erase(found);
        // A test can answer with a request that names another URL. With reportedUrl b.png, the
        // request for a.png reports b.png as FileUrl and /cache/Temp/b.png as its path.
        const std::string asUrl = reportedUrl.empty() ? url : reportedUrl;
        auto request = std::make_shared<ScriptedDownloadRequest>(asUrl, PathFor(asUrl), ok);
        if (ok && callbacks.succeeded) callbacks.succeeded(request);
        if (!ok && callbacks.failed) callbacks.failed(request);
        return true;
    }
    // Keeps the callbacks of a waiting download, for answering after its caller is gone.
    Pending Take(const std::string& url) {
        // Unlike Finish, this throws std::out_of_range when nothing waits for the URL. After it,
        // Finish returns false for that URL until a new download is parked.
        Pending callbacks = std::move(pending.at(url));
        pending.erase(url);
        return callbacks;
    }

    std::map<std::string, bool> cached;
    std::vector<std::string> started;
    std::vector<std::uint32_t> versions;
    std::map<std::string, Pending> pending;
    // The temporary resources asked to be deleted, in order.
    std::vector<std::string> deleted;

    // Nothing else is asked of it.
    void AddDefaultVariant(std::string) override {}
    // Stays empty, as AddDefaultVariant drops what it is given.
    const std::vector<std::string>& GetDefaultVariants() const override { return variants_; }
    bool IsDownloadingResource(const std::string&, const Talvex::Assets::VariantName&) override { return false; }
    std::shared_ptr<Talvex::Assets::AssetRequest> GetCurrentDownloadRequest(
        const std::string&, const Talvex::Assets::VariantName&) override {
        return nullptr;
    }
    void CancelDownload(const std::string&, const Talvex::Assets::VariantName&) override {}
    bool IsResourceUpToDate(const std::string&, const Talvex::Assets::VariantName&) override { return false; }
    bool IsBundleUpToDate(const std::string&, const Talvex::Assets::VariantName&) override { return false; }
    void DeleteCachedResource(const std::string&, const Talvex::Assets::VariantName&) override {}
    void DeleteCachedBundle(const std::string&, const Talvex::Assets::VariantName&) override {}
    // Returns null without keeping or calling the callbacks, so code that waits for them would
    // wait for ever.
    std::shared_ptr<Talvex::Assets::AssetRequest> DownloadResource(const std::string&,
                                                                   const Talvex::Assets::VariantName&,
                                                                   Talvex::Assets::ProgressCallback, DownloadCallback,
                                                                   DownloadCallback) override {
        return nullptr;
    }
    std::shared_ptr<Talvex::Assets::AssetRequest> DownloadBundle(const std::string&, const Talvex::Assets::VariantName&,
                                                                 Talvex::Assets::ProgressCallback, DownloadCallback,
                                                                 DownloadCallback) override {
        return nullptr;
    }
    std::optional<std::string> GetCachedResourcePath(const std::string&, const Talvex::Assets::VariantName&) override {
        return std::nullopt;
    }
    std::shared_ptr<Talvex::Assets::TextureRequest> LoadTexture(const std::string&, const Talvex::Assets::VariantName&,
                                                                Talvex::Assets::TextureEnded,
                                                                Talvex::Assets::TextureEnded) override {
        return nullptr;
    }
    std::shared_ptr<Talvex::Assets::BundleRequest> LoadBundle(const std::string&, const Talvex::Assets::VariantName&,
                                                              Talvex::Assets::BundleEnded,
                                                              Talvex::Assets::BundleEnded) override {
        return nullptr;
    }
    // The version is ignored: a cached URL counts as up to date whatever version is asked for.
    bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t) override { return cached.count(url) > 0; }
    // Records the URL and leaves cached as it is, so a deleted resource still counts as up to date
    // until the test erases it there.
    void DeleteTemporaryResource(const std::string& url) override { deleted.push_back(url); }
    std::optional<std::string> GetCachedTemporaryResourcePath(const std::string&) override { return std::nullopt; }
    std::shared_ptr<Talvex::Assets::TextureRequest> LoadTemporaryTexture(const std::string&, std::uint32_t,
                                                                         Talvex::Assets::TextureEnded,
                                                                         Talvex::Assets::TextureEnded) override {
        return nullptr;
    }
    std::shared_ptr<Talvex::Assets::BundleRequest> LoadTemporaryBundle(const std::string&, std::uint32_t,
                                                                       Talvex::Assets::BundleEnded,
                                                                       Talvex::Assets::BundleEnded) override {
        return nullptr;
    }

private:
    std::vector<std::string> variants_;
};

}  // namespace crosspromo_test
