/*
 * Plays the downloader with plain containers and no thread or timer, so a test decides when a URL
 * changes state. A requested URL enters waiting, moves to running through Start, and ends through
 * Complete or Fail. Paths are written into the adverts inside the call that supplies them, either
 * Complete or a later request for a URL already completed.
 */
#pragma once
// A creative download manager for tests: records what it is asked, and writes the local paths
// (or fails) only when the test says so.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/crosspromo/ICreativeDownloads.h"

namespace crosspromo_test {

class FakeCreativeDownloads final : public Talvex::CrossPromo::ICreativeDownloads {
public:
    struct Request {
        std::string url;
        bool isContent;
        int priority;
    };

    int MaximumActiveDownloads() const override { return maximum; }
    void SetMaximumActiveDownloads(int value) override { maximum = value; }
    bool IsQueued(const std::string& url) const override { return waiting.count(url) > 0; }
    bool IsDownloading(const std::string& url) const override { return running.count(url) > 0; }
    bool HasFailed(const std::string& url) const override { return failed.count(url) > 0; }
    void QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                            std::shared_ptr<Talvex::CrossPromo::AdData> element, int priority) override {
        requests.push_back({remoteUrl, isContent, priority});
        elements[remoteUrl].push_back({element, isContent});
        // A known path answers at once and wins over an earlier failure; the URL is not put in
        // waiting.
        if (const auto done = paths.find(remoteUrl); done != paths.end()) {
            Write(*element, isContent, done->second);
            return;
        }
        // A failed URL stays out of the queue, and a running one is not queued a second time, so
        // it cannot be both waiting and running.
        if (!failed.count(remoteUrl) && !running.count(remoteUrl)) waiting.insert(remoteUrl);
    }
    // Running downloads and the adverts kept in elements are left alone, so a later Complete still
    // reaches them.
    void StopAllDownloads() override {
        waiting.clear();
        ++stops;
    }

    // The download of `url` leaves the queue and runs.
    void Start(const std::string& url) {
        if (waiting.erase(url)) running.insert(url);
    }
    // The download of `url` finished: every advert that asked for it gets `path`.
    void Complete(const std::string& url, const std::string& path = "/cache/file") {
        waiting.erase(url);
        running.erase(url);
        paths[url] = path;
        // The list is kept, so completing again with another path overwrites the first one.
        for (auto& [element, isContent] : elements[url]) Write(*element, isContent, path);
    }
    void Fail(const std::string& url) {
        waiting.erase(url);
        running.erase(url);
        failed.insert(url);
    }
    std::vector<std::string> RequestedUrls() const {
        std::vector<std::string> urls;
        for (const auto& r : requests) urls.push_back(r.url);
        return urls;
    }

    int maximum = 3;
    int stops = 0;
    std::vector<Request> requests;
    std::set<std::string> waiting;
    std::set<std::string> running;
    std::set<std::string> failed;
    std::map<std::string, std::string> paths;

private:
    static void Write(Talvex::CrossPromo::AdData& ad, bool isContent, const std::string& path) {
        (isContent ? ad.localContentAssetUrl : ad.localHostAssetUrl) = path;
    }
    std::map<std::string, std::vector<std::pair<std::shared_ptr<Talvex::CrossPromo::AdData>, bool>>> elements;
};

}  // namespace crosspromo_test
