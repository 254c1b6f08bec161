#pragma once
// The on-device asset cache: data files and their metadata files under one root folder (the host's
// cache folder), named by paths relative to it (CachePaths.h).
//
// A cached file exists when its data file and a readable metadata file both exist; a metadata file
// that is empty or damaged reads as "not cached", so the file is fetched again. A cache hit sets the
// data file's access time itself (file systems mounted noatime never do), so the retention of
// temporary files counts from the last real use. Main thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/assets/AssetMetadata.h"

namespace Talvex::Assets {

struct CachedUrlPath {
    std::optional<std::string> path;  // the temporary file's path, when metadata and data exist
    bool upToDate = false;
};

class Cache {
public:
    explicit Cache(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& Root() const { return root_; }
    // The absolute path of a relative one.
    std::filesystem::path GlobalPath(const std::string& path) const { return root_ / path; }

    bool ContainsFile(const std::string& path) const;
    // False when the data file does not exist (reported through Exceptions: "Meta file cannot be
    // created for non existing file: \"<path>\".") or the file cannot be written.
    bool CreateFileMeta(const std::string& path, std::uint32_t version, const std::string& mimeType,
                        const std::string& fileExtension) const;
    std::optional<AssetMetadata> LoadFileMeta(const std::string& fileMetaPath) const;
    bool SaveFileMeta(const AssetMetadata& metadata, const std::string& fileMetaPath) const;
    // Nothing when not cached (reported through Exceptions: "File \"<path>\" could not be found in cache.").
    std::optional<std::uint32_t> GetFileVersion(const std::string& path) const;
    bool IsCachedVersionUpToDate(const std::string& path, std::uint32_t requiredVersion) const;
    CachedUrlPath GetCachedFilePathForUrl(const std::string& url, std::uint32_t version) const;
    // The temporary file of a URL: the base path plus the recorded extension when metadata exists.
    std::string TemporaryPathForUrl(const std::string& url) const;
    bool MoveFile(const std::string& oldPath, const std::string& newPath) const;
    void DeleteFile(const std::string& path, bool deleteEmptyParentDirectories) const;
    // Removes empty folders from `path` upward, never the root or anything outside it.
    void RemoveEmptyParentDirectories(const std::string& path) const;
    std::vector<std::string> GetFilesInDirectory(const std::string& dir) const;
    std::optional<std::chrono::system_clock::time_point> GetLastAccessTimeToFile(const std::string& path) const;
    // Removes what a process that ended mid-write left under `dir`: partial downloads and metadata
    // files written aside. Answers their relative paths.
    std::vector<std::string> RemoveStaleFiles(const std::string& dir) const;
    // Sets the data file's access time to now.
    void Touch(const std::string& path) const;

private:
    std::filesystem::path root_;
};

}  // namespace Talvex::Assets
