#pragma once
// Loads files into asset requests: textures at once, bundles over frames (their progress copied
// once per frame through the engine's main-thread queue), and the two download-then-load forms.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/assets/AssetRequests.h"
#include "framework/assets/Cache.h"

namespace Talvex::Assets {

class AssetsResourcesLoader {
public:
    // `path` is absolute (the cache or the packaged copies).
    static void LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request, const std::filesystem::path& path);

    // Downloads `url` into the cache at `relativeSavePath`, then loads the file. `onDownloadEnded`
    // runs when the download ends either way, before the load starts or the request finishes.
    static void DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request, const Cache& cache,
                                                  const std::string& relativeSavePath, const std::string& url,
                                                  std::uint32_t version, std::int32_t timeout,
                                                  AssetFileDownloadRequest::Naming naming,
                                                  std::function<void()> onDownloadEnded = {});

    // Ends every bundle load still running as a failure (the framework shuts down).
    static void AbortBundleLoads();
    // Forgets the bundle loads under way without a word (a process reset; their frames are gone).
    static void DropBundleLoads();

    // While held, every bundle load reads as still under way, however soon its worker ends: the
    // moment a load ends on the main thread is then the caller's (tests that need a load in flight).
    static void HoldBundleLoads(bool held);
};

}  // namespace Talvex::Assets
