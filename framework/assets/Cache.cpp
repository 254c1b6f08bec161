/*
 * Keeps data files on disk together with a small metadata file holding version, MIME type and
 * extension, and answers whether a cached copy is present and new enough. Callers pass paths
 * relative to the cache root, and methods taking one check that it is confined before touching the
 * disk. Metadata sits either at the full data path plus the metadata extension, or, for files
 * cached by URL, at an extensionless base path, with the data file's extension stored inside. No
 * index is held in memory, so each answer reflects the disk at that moment.
 */
#include "framework/assets/Cache.h"

#include "engine/core/Content.h"
#include "engine/net/FileDownloader.h"
#include "framework/assets/CachePaths.h"
#include "framework/logging/Log.h"
#include "framework/utility/Exceptions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Talvex::Assets {
namespace {

namespace fs = std::filesystem;

bool IsRegular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The metadata file of a data file that carries an extension: its name without the extension.
std::string MetaBesideStem(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / p.stem()).string() + MetaExtension;
}

}  // namespace

// Data without readable metadata counts as absent. Only the "path plus metadata extension" layout
// is looked up, so a URL file stored with an extension is not found this way;
// GetCachedFilePathForUrl handles those.
bool Cache::ContainsFile(const std::string& path) const {
    if (!IsConfinedRelativePath(path)) return false;
    return IsRegular(GlobalPath(path)) && LoadFileMeta(path + MetaExtension).has_value();
}

// The data file must already be in place, so metadata is written last and its presence marks a
// finished entry.
bool Cache::CreateFileMeta(const std::string& path, std::uint32_t version, const std::string& mimeType,
                           const std::string& fileExtension) const {
    if (!IsConfinedRelativePath(path) || !IsRegular(GlobalPath(path))) {
        Exceptions::Throw(std::logic_error("Meta file cannot be created for non existing file: \"" + path + "\"."));
        return false;
    }
    return SaveFileMeta({version, mimeType, fileExtension}, path + MetaExtension);
}

// Nullopt covers an unconfined path, an unreadable file and text that does not parse; callers
// treat all three as no metadata.
std::optional<AssetMetadata> Cache::LoadFileMeta(const std::string& fileMetaPath) const {
    if (!IsConfinedRelativePath(fileMetaPath)) return std::nullopt;
    const auto text = engine::ReadRegularFile(GlobalPath(fileMetaPath));
    if (!text) return std::nullopt;
    return ParseAssetMetadata(*text);
}

bool Cache::SaveFileMeta(const AssetMetadata& metadata, const std::string& fileMetaPath) const {
    if (!IsConfinedRelativePath(fileMetaPath)) return false;
    const fs::path target = GlobalPath(fileMetaPath);
    std::error_code ec;
    // The error is not checked here because a missing folder makes the stream below fail to open,
    // which is caught there.
    fs::create_directories(target.parent_path(), ec);
    // Written aside and renamed, so a metadata file is never seen half-written.
    const fs::path aside = target.string() + ".tmp";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << SerializeAssetMetadata(metadata);
        // Flushed before the check so that a write error, such as a full disk, shows up while the
        // old metadata is still untouched.
        out.flush();
        if (!out) {
            fs::remove(aside, ec);
            return false;
        }
    }
    fs::rename(aside, target, ec);
    if (ec) {
        fs::remove(aside, ec);
        return false;
    }
    return true;
}

std::optional<std::uint32_t> Cache::GetFileVersion(const std::string& path) const {
    if (!ContainsFile(path)) {
        Exceptions::Throw(std::runtime_error("File \"" + path + "\" could not be found in cache."));
        return std::nullopt;
    }
    // Dereferenced unchecked because ContainsFile has just parsed this same metadata file.
    return LoadFileMeta(path + MetaExtension)->fileVersion;
}

// A newer copy is accepted with a warning: with 3 required, a cached 2 gives false, 3 gives true,
// and 5 gives true plus the warning.
bool Cache::IsCachedVersionUpToDate(const std::string& path, std::uint32_t requiredVersion) const {
    if (!ContainsFile(path)) return false;
    const auto version = LoadFileMeta(path + MetaExtension)->fileVersion;
    if (version > requiredVersion) {
        Log::Warning("Cached resource '" + path +
                     "' version is higher than required. It can cause unexpected error in future updates.");
    }
    return version >= requiredVersion;
}

// The extension is known only from the metadata, so without it the bare base path is returned. The
// data file itself is not checked.
std::string Cache::TemporaryPathForUrl(const std::string& url) const {
    const std::string base = TemporaryBasePath(url);
    if (auto meta = LoadFileMeta(base + MetaExtension)) return base + meta->fileExtension;
    return base;
}

CachedUrlPath Cache::GetCachedFilePathForUrl(const std::string& url, std::uint32_t version) const {
    const std::string base = TemporaryBasePath(url);
    const auto meta = LoadFileMeta(base + MetaExtension);
    if (!meta) return {};
    const std::string path = base + meta->fileExtension;
    if (!IsRegular(GlobalPath(path))) return {};
    // An outdated copy still returns its path, flagged false, and is not touched, so its access
    // time does not advance. Cached 2 against requested 3 ends here.
    if (meta->fileVersion < version) return {path, false};
    if (meta->fileVersion > version) {
        Log::Warning("Cached resource for URL '" + url +
                     "' version is higher than required. It can cause unexpected error in future updates.");
    }
    // Records the use explicitly, since GetLastAccessTimeToFile reads this time and file systems
    // may be mounted so that plain reads do not update it.
    Touch(path);
    return {path, true};
}

bool Cache::MoveFile(const std::string& oldPath, const std::string& newPath) const {
    if (!IsConfinedRelativePath(oldPath) || !IsConfinedRelativePath(newPath)) return false;
    const fs::path oldData = GlobalPath(oldPath);
    const fs::path oldMeta = GlobalPath(oldPath + MetaExtension);
    // Both halves must exist before anything moves, so an incomplete entry stays where it is.
    if (!IsRegular(oldData) || !IsRegular(oldMeta)) return false;
    std::error_code ec;
    fs::create_directories(GlobalPath(newPath).parent_path(), ec);
    fs::rename(oldData, GlobalPath(newPath), ec);
    if (ec) return false;
    fs::rename(oldMeta, GlobalPath(newPath + MetaExtension), ec);
    return !ec;
}

// Metadata goes first: if the data file then cannot be removed, ContainsFile no longer reports it.
// When "x.png" has no metadata under its full name, the one beside its stem is removed instead,
// which is the layout of URL files. Errors are ignored, and a missing file is no error.
void Cache::DeleteFile(const std::string& path, bool deleteEmptyParentDirectories) const {
    if (!IsConfinedRelativePath(path)) return;
    std::error_code ec;
    const fs::path meta = GlobalPath(path + MetaExtension);
    if (fs::exists(meta, ec)) {
        fs::remove(meta, ec);
    } else if (const fs::path beside = GlobalPath(MetaBesideStem(path)); fs::exists(beside, ec)) {
        fs::remove(beside, ec);
    }
    fs::remove(GlobalPath(path), ec);
    if (deleteEmptyParentDirectories) RemoveEmptyParentDirectories(path);
}

// For "a/b/c.png" this tries "a/b", then "a", and stops at the first folder that still holds
// something.
void Cache::RemoveEmptyParentDirectories(const std::string& path) const {
    if (!IsConfinedRelativePath(path)) return;
    // Starts at the folder holding `path`; ends when the relative path is empty, so the root stays.
    for (fs::path relative = fs::path(path).parent_path(); !relative.empty(); relative = relative.parent_path()) {
        const fs::path folder = GlobalPath(relative.string());
        std::error_code ec;
        if (!fs::is_directory(folder, ec) || ec) return;
        if (!fs::is_empty(folder, ec) || ec) return;
        if (!fs::remove(folder, ec) || ec) return;
    }
}

// Walks the metadata files, not the data, and derives each data path from them: "Temp/ab.meta"
// storing ".png" yields "Temp/ab.png". Data without metadata is therefore not listed, and a listed
// path need not exist. Empty metadata files are skipped.
std::vector<std::string> Cache::GetFilesInDirectory(const std::string& dir) const {
    std::vector<std::string> files;
    if (!IsConfinedRelativePath(dir)) return files;
    const fs::path folder = GlobalPath(dir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != MetaExtension) continue;
        if (it->file_size(ec) == 0 || ec) continue;
        std::string relative = fs::relative(it->path(), root_, ec).string();
        if (ec) continue;
        const std::string metaPath = relative;
        // Every ".meta" goes, as in "a.meta.meta".
        for (auto at = relative.find(MetaExtension); at != std::string::npos; at = relative.find(MetaExtension)) {
            relative.erase(at, std::string_view(MetaExtension).size());
        }
        const auto meta = LoadFileMeta(metaPath);
        files.push_back(relative + (meta ? meta->fileExtension : std::string()));
    }
    return files;
}

// Finds leftovers by name alone, so it must not run while a download or metadata write is under
// way in this folder. Returns the removed paths relative to the cache root.
std::vector<std::string> Cache::RemoveStaleFiles(const std::string& dir) const {
    std::vector<std::string> removed;
    if (!IsConfinedRelativePath(dir)) return removed;
    std::error_code ec;
    // Collected first and deleted afterwards, because deleting also removes emptied folders that
    // the iterator might still be walking.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(GlobalPath(dir), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        const bool asideMeta = name.ends_with(std::string(MetaExtension) + ".tmp");
        if (asideMeta || engine::net::FileDownloader::IsPartialFileName(name)) stale.push_back(it->path());
    }
    for (const auto& path : stale) {
        const std::string relative = fs::relative(path, root_, ec).string();
        if (ec || !fs::remove(path, ec)) continue;
        removed.push_back(relative);
        RemoveEmptyParentDirectories(relative);
    }
    return removed;
}

std::optional<std::chrono::system_clock::time_point> Cache::GetLastAccessTimeToFile(const std::string& path) const {
    if (!IsConfinedRelativePath(path)) return std::nullopt;
    struct stat info {};
    // Uses stat because std::filesystem exposes only the last write time.
    if (::stat(GlobalPath(path).c_str(), &info) != 0) return std::nullopt;
    const auto since = std::chrono::seconds(info.st_atim.tv_sec) + std::chrono::nanoseconds(info.st_atim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

void Cache::Touch(const std::string& path) const {
    if (!IsConfinedRelativePath(path)) return;
    // The first entry is the access time, set to now; the second is the modification time, left as
    // it was.
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, GlobalPath(path).c_str(), times, 0);
}

}  // namespace Talvex::Assets
