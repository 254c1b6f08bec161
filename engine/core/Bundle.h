#pragma once
// Engine bundles: zip archives of content files (templates, pictures) delivered after the game
// was installed, such as extra level packs. A bundle holds no code.
//
// Layout: a "manifest.json" at the top, {"name": "levels", "formatVersion": 1}, and content files
// under their content paths ("templates/levels/pack/level1.json", "pictures/pack.png").
//
// A bundle is outside input and is read with bounds checks: entry names that are empty, absolute,
// hold "..", a backslash or a NUL are refused, as are duplicate names, more than `maxEntries`
// entries, a total uncompressed size above `maxTotalBytes`, and entries whose data does not match
// the sizes the archive states. A refused archive loads nothing.
//
// Loaded bundles are registered by name (BundleRegistry): a second bundle with a name already
// loaded is refused. A registered bundle serves its files to the content loader, after the bundles
// registered before it and before the content folder. Unloading takes the bundle out of the
// registry and the content loader; entries already taken (shared pointers) stay valid.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct BundleLimits {
    std::size_t maxEntries = 4096;
    std::uint64_t maxTotalBytes = 64ull * 1024 * 1024;
};

class Bundle {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kManifestName = "manifest.json";

    struct Opened {
        std::shared_ptr<Bundle> bundle;  // null when refused
        std::string error;
    };

    static Opened FromMemory(std::string_view bytes, const BundleLimits& limits = {});
    static Opened FromFile(const std::filesystem::path& path, const BundleLimits& limits = {});

    const std::string& name() const { return name_; }
    int formatVersion() const { return formatVersion_; }
    // A content file's bytes, or null. The manifest is not among them.
    std::shared_ptr<const std::string> Entry(std::string_view path) const;
    std::vector<std::string> EntryNames() const;

private:
    std::string name_;
    int formatVersion_ = 0;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> entries_;
};

// Whether a name read from an archive may name a content file.
bool IsSafeBundleEntryName(std::string_view name);

// The loaded bundles by name. Main thread only.
class BundleRegistry {
public:
    // False (with the reason) when a bundle of that name is loaded already.
    static bool Register(std::shared_ptr<Bundle> bundle, std::string* error = nullptr);
    static std::shared_ptr<Bundle> Find(std::string_view name);
    // False when no bundle of that name is loaded.
    static bool Unload(std::string_view name);
    static std::vector<std::string> Names();
    // Unloads everything (a process reset).
    static void Clear();
};

// A bundle read from a file on a thread of its own; the main thread asks for progress each frame
// and takes the bundle (registering it) once done.
class BundleLoad {
public:
    static std::shared_ptr<BundleLoad> Start(std::filesystem::path path, BundleLimits limits = {});
    ~BundleLoad();
    BundleLoad(const BundleLoad&) = delete;
    BundleLoad& operator=(const BundleLoad&) = delete;

    bool IsDone() const { return done_.load(); }
    // 0 to 1.
    float Progress() const { return progress_.load(); }
    // Once done: the bundle, registered, or null with the reason (refused archive, name already
    // loaded, aborted). Later calls answer null.
    std::shared_ptr<Bundle> Take(std::string* error = nullptr);
    // Stops reading; whatever was read is dropped.
    void Abort();

private:
    BundleLoad() = default;
    void Run(std::filesystem::path path, BundleLimits limits);

    std::atomic<bool> done_{false};
    std::atomic<bool> aborted_{false};
    std::atomic<float> progress_{0.0f};
    Bundle::Opened result_;
    bool taken_ = false;
    std::thread thread_;
};

}  // namespace engine
