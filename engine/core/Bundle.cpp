/*
 * Turns the bytes of a zip archive into a Bundle held wholly in memory, or into a refusal with its
 * reason. FromFile checks the size and reads the file, then hands over to FromMemory, which works
 * in stages: signature and raw name checks, opening with libzip, a pass over the entry list that
 * checks names and stated sizes, and only then the unpacking. The manifest is set aside during
 * unpacking and validated last. The Bundle leaves FromMemory only when every stage has passed, so
 * callers never see a half-filled one.
 */
#include "engine/core/Bundle.h"

#include "engine/core/Content.h"

#include <zip.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {
namespace {

constexpr std::size_t kMaxNameLength = 512;

std::uint32_t Read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// libzip hands names out as C strings, so a NUL inside a stored name would cut it short unseen.
// Looks at the stored names in the central directory itself; a directory it cannot walk is left to
// libzip to refuse.
bool StoredNamesHoldNul(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 22) return false;
    const std::size_t lowest = size > 22 + 65535 ? size - 22 - 65535 : 0;
    // The end record takes 22 bytes plus a comment whose length is a 16-bit field, so it must
    // start within the last 22 + 65535 bytes. The search runs backwards from the last possible
    // start: for 100 bytes of input it begins at 78 and goes down to 0.
    for (std::size_t at = size - 22 + 1; at-- > lowest;) {
        if (Read32(data + at) != 0x06054b50) continue;
        std::size_t entry = Read32(data + at + 16);
        const std::uint32_t count = Read16(data + at + 10);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The offset and lengths come from the input, so each header and name is checked to
            // lie inside the buffer before it is read.
            if (entry + 46 > size || Read32(data + entry) != 0x02014b50) return false;
            const std::size_t nameLength = Read16(data + entry + 28);
            const std::size_t extra = Read16(data + entry + 30);
            const std::size_t comment = Read16(data + entry + 32);
            if (entry + 46 + nameLength > size) return false;
            if (std::memchr(data + entry + 46, 0, nameLength) != nullptr) return true;
            entry += 46 + nameLength + extra + comment;
        }
        return false;
    }
    return false;
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Bundle::Opened Refuse(std::string error) { return {nullptr, std::move(error)}; }

std::optional<std::string> ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, std::string& error) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        error = std::string("an entry cannot be opened: ") + zip_strerror(archive);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_int64_t got = size == 0 ? 0 : zip_fread(file.get(), bytes.data(), size);
    if (got < 0 || static_cast<zip_uint64_t>(got) != size) {
        error = "an entry's data does not match its stated size";
        return std::nullopt;
    }
    // Nothing may follow the stated size.
    char extraByte = 0;
    // 0 means the end of the data. 1 means there is more than was stated and -1 is a read error,
    // and both are refused.
    if (zip_fread(file.get(), &extraByte, 1) != 0) {
        error = "an entry's data does not match its stated size";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

bool IsSafeBundleEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // A trailing slash leaves start equal to the size, and the <= then yields one last empty part,
    // so "a/" is refused just as "a//b" is. Only whole parts are compared with the dots, so "a..b"
    // passes.
    while (start <= name.size()) {
        const auto end = name.find('/', start);
        const auto part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

Bundle::Opened Bundle::FromMemory(std::string_view bytes, const BundleLimits& limits) {
    if (bytes.size() < 4 || bytes.substr(0, 4) != std::string_view("PK\x03\x04", 4)) {
        return Refuse("not a bundle: the archive's signature is missing");
    }
    if (StoredNamesHoldNul(bytes)) return Refuse("an entry name holds a NUL character");
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 keeps ownership with the caller: libzip reads straight from bytes, which must stay
    // alive until archive is closed at the end of this function.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (source == nullptr) {
        std::string text = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return Refuse("the archive cannot be read: " + text);
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
    if (!archive) {
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to this function and must be freed.
        zip_source_free(source);
        std::string text = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return Refuse("the archive cannot be read: " + text);
    }
    zip_error_fini(&zipError);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        return Refuse("the archive holds too many entries");

    struct Listed {
        zip_uint64_t index;
        std::string name;
        zip_uint64_t size;
    };
    std::vector<Listed> listed;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            return Refuse("an entry cannot be read");
        }
        std::string name = stat.name;
        if (name.ends_with('/')) {  // a folder: nothing to read
            // The slash goes first because the name check refuses an empty last part. The folder's
            // name is still checked, though nothing is kept of it.
            name.pop_back();
            if (!IsSafeBundleEntryName(name)) return Refuse("an entry name is refused: " + name);
            continue;
        }
        if (!IsSafeBundleEntryName(name)) return Refuse("an entry name is refused: " + name);
        // The single size is compared first, so that a huge stated size cannot make the sum wrap
        // around. With the default limit of 64 MiB, an entry of 5 MiB after 60 MiB is refused
        // before anything is unpacked.
        if (stat.size > limits.maxTotalBytes || total + stat.size > limits.maxTotalBytes) {
            return Refuse("the archive's content is larger than allowed");
        }
        total += stat.size;
        listed.push_back({static_cast<zip_uint64_t>(i), std::move(name), stat.size});
    }

    auto bundle = std::shared_ptr<Bundle>(new Bundle());
    std::optional<std::string> manifest;
    for (const auto& entry : listed) {
        std::string error;
        auto data = ReadEntry(archive.get(), entry.index, entry.size, error);
        if (!data) return Refuse(error + " (" + entry.name + ")");
        if (entry.name == kManifestName) {
            if (manifest) return Refuse("the archive holds two manifests");
            manifest = std::move(*data);
            continue;
        }
        // emplace leaves an existing entry alone and reports false, which is how a duplicate path
        // shows up.
        if (!bundle->entries_.emplace(entry.name, std::make_shared<const std::string>(std::move(*data))).second) {
            return Refuse("the archive holds two entries named " + entry.name);
        }
    }
    if (!manifest) return Refuse("the archive holds no manifest");
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const auto json = nlohmann::json::parse(*manifest, nullptr, false);
    if (!json.is_object()) return Refuse("the manifest is not a JSON object");
    const auto name = json.find("name");
    const auto version = json.find("formatVersion");
    if (name == json.end() || !name->is_string() || name->get<std::string>().empty()) {
        return Refuse("the manifest names no bundle");
    }
    if (version == json.end() || !version->is_number_integer()) return Refuse("the manifest gives no format version");
    if (version->get<std::int64_t>() != kFormatVersion) {
        return Refuse("the bundle's format version " + std::to_string(version->get<std::int64_t>()) +
                      " is not supported");
    }
    bundle->name_ = name->get<std::string>();
    bundle->formatVersion_ = kFormatVersion;
    return {std::move(bundle), {}};
}

Bundle::Opened Bundle::FromFile(const std::filesystem::path& path, const BundleLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Refuse("the bundle file cannot be read: " + ec.message());
    // The file itself may exceed the content limit by 1 MiB, which leaves room for headers and
    // names: 65 MiB by default. FromMemory still holds the unpacked content to maxTotalBytes.
    if (size > limits.maxTotalBytes + 1024 * 1024) return Refuse("the bundle file is larger than allowed");
    auto bytes = ReadRegularFile(path);
    if (!bytes) return Refuse("the bundle file cannot be read");
    return FromMemory(*bytes, limits);
}

std::shared_ptr<const std::string> Bundle::Entry(std::string_view path) const {
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : it->second;
}

// The names come out sorted, as the map keeps them.
std::vector<std::string> Bundle::EntryNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [name, data] : entries_) names.push_back(name);
    return names;
}

}  // namespace engine
