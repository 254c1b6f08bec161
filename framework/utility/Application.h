#pragma once
// Application facts read from the host once, so worker threads can read them later without
// touching the host. Reads and writes are safe from any thread.
#include <functional>
#include <string>

namespace Talvex {

struct ApplicationRuntimeValues {
    bool isBatchMode = false;
    std::string dataPath;
    std::string persistentDataPath;
    std::string temporaryCachePath;
    std::string streamingAssetsPath;
    bool applicationIsPlaying = false;
    bool isDevelopmentBuild = false;
};

class Application {
public:
    using RuntimeSource = std::function<ApplicationRuntimeValues()>;

    // Reads the values from the runtime source.
    static void CacheRuntimeValues();
    // Where CacheRuntimeValues reads from. The framework host sets it to the process's folders
    // (content, data, cache) and caches the values at start-up. Without a source the defaults hold:
    // the build's content folder, no persistent or cache folder, playing, development unless a
    // release build.
    static void SetRuntimeSource(RuntimeSource source);
    static ApplicationRuntimeValues DefaultRuntimeValues();

    static bool IsBatchMode();
    static void SetIsBatchMode(bool value);
    static std::string DataPath();
    static void SetDataPath(std::string value);
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string value);
    static std::string TemporaryCachePath();
    static void SetTemporaryCachePath(std::string value);
    static std::string StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string value);
    static bool ApplicationIsPlaying();
    static void SetApplicationIsPlaying(bool value);
    static bool IsDevelopmentBuild();
    static void SetIsDevelopmentBuild(bool value);
};

}  // namespace Talvex
