// Asset metadata files (the ".meta" beside every cached file) read from an untrusted cache.
//
// The input is the text of one metadata file. A file that reads must name a known extension (or
// none), write back to a file that reads as the same record, and make the cache see its data file;
// a file that does not read must leave the entry "not cached". Listing the cache never names a path
// outside it, whatever the metadata says.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/Cache.h"
#include "framework/assets/CachePaths.h"
#include "fuzz/FuzzSupport.h"

namespace {

fuzz::ScratchFolder* scratch = nullptr;

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    static fuzz::ScratchFolder folder;
    scratch = &folder;
    std::filesystem::create_directories(folder.path() / "Temp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Talvex::Assets;
    const std::string_view text = fuzz::AsText(data, size);
    const auto metadata = ParseAssetMetadata(text);
    if (metadata) {
        fuzz::Check(metadata->fileExtension.empty() || IsKnownExtension(metadata->fileExtension),
                    "a metadata file that reads names a known extension");
        fuzz::Check(ParseAssetMetadata(SerializeAssetMetadata(*metadata)) == metadata,
                    "a metadata record written back reads as the same record");
    }

    const Cache cache(scratch->path());
    const std::string base = "Temp/entry_1";
    std::error_code ec;
    std::filesystem::remove_all(scratch->path() / "Temp", ec);
    std::filesystem::create_directories(scratch->path() / "Temp");
    Write(scratch->path() / (base + ".meta"), text);
    Write(scratch->path() / base, "data");
    if (metadata && !metadata->fileExtension.empty()) Write(scratch->path() / (base + metadata->fileExtension), "data");

    fuzz::Check(cache.ContainsFile(base) == metadata.has_value(), "an entry is cached exactly when its metadata reads");
    fuzz::Check(cache.IsCachedVersionUpToDate(base, 0) == metadata.has_value(),
                "the version check agrees with the metadata");
    for (const auto& listed : cache.GetFilesInDirectory("Temp")) {
        fuzz::Check(IsConfinedRelativePath(listed), "a listed cache path stays inside the cache");
    }
    return 0;
}
