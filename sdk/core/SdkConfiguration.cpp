#include "sdk/core/SdkConfiguration.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <plist/plist.h>

#include "framework/logging/Log.h"

namespace Zentari::HyperCasual {
namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

struct IterFree {
    void operator()(void* iter) const { free(iter); }  // NOLINT: libplist allocates its iterators with malloc
};

// Big-endian unsigned integer of `size` bytes at `at`; false when out of range.
bool ReadUnsigned(std::string_view bytes, uint64_t at, unsigned size, uint64_t& out) {
    if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size) return false;
    out = 0;
    for (unsigned i = 0; i < size; ++i) out = (out << 8) | static_cast<unsigned char>(bytes[at + i]);
    return true;
}

// Whether every text object of a binary property list is free of NUL characters. The library
// turns such a text into a C string and asserts on the length mismatch when the text is read as
// a dictionary key, ending the process; a file it cannot vouch for is refused as malformed.
bool BinaryTextsHoldNoNul(std::string_view bytes) {
    constexpr uint64_t kHeader = 8, kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer) return false;
    const uint64_t trailer = bytes.size() - kTrailer;
    const unsigned offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    uint64_t count = 0, table = 0;
    if (!ReadUnsigned(bytes, trailer + 8, 8, count) || !ReadUnsigned(bytes, trailer + 24, 8, table)) return false;
    if (offsetSize == 0 || offsetSize > 8 || table > trailer || count > (trailer - table) / offsetSize) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t at = 0;
        if (!ReadUnsigned(bytes, table + i * offsetSize, offsetSize, at) || at < kHeader || at >= table) return false;
        const auto marker = static_cast<unsigned char>(bytes[at]);
        const unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) continue;  // ASCII and UTF-16 texts
        uint64_t length = marker & 0x0F, start = at + 1;
        if (length == 0x0F) {
            if (start >= table) return false;
            const auto intMarker = static_cast<unsigned char>(bytes[start]);
            if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
            const unsigned size = 1u << (intMarker & 0x0F);
            if (!ReadUnsigned(bytes, start + 1, size, length)) return false;
            start += 1 + size;
        }
        const uint64_t unit = kind == 0x5 ? 1 : 2;
        if (length > (table - std::min(start, table)) / unit) return false;
        for (uint64_t c = 0; c < length; ++c) {
            const uint64_t p = start + c * unit;
            if (bytes[p] == '\0' && (unit == 1 || bytes[p + 1] == '\0')) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SdkConfigurationValues> SdkConfiguration::Parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxFileBytes) return std::nullopt;
    plist_t raw = nullptr;
    // The reader takes a pointer and a length; the bytes need no terminator.
    const char* data = bytes.data();  // NOLINT(bugprone-suspicious-stringview-data-usage)
    const auto length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(data, length)) {
        if (!BinaryTextsHoldNoNul(bytes)) return std::nullopt;
        plist_from_bin(data, length, &raw);
    } else {
        plist_from_xml(data, length, &raw);
    }
    PlistNode root(raw);
    if (!root || plist_get_node_type(raw) != PLIST_DICT) return std::nullopt;

    SdkConfigurationValues values;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(raw, &iter);
    std::unique_ptr<void, IterFree> iterOwner(iter);
    for (;;) {
        // The value first, then its key node checked before it is read: a damaged binary list can
        // hold a dictionary whose key slot is another kind of node, and the library's key reader
        // aborts the process on one.
        plist_t value = nullptr;
        plist_dict_next_item(raw, iter, nullptr, &value);
        if (!value) break;
        plist_t keyNode = plist_dict_item_get_key(value);
        if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY) return std::nullopt;
        char* key = nullptr;
        plist_get_key_val(keyNode, &key);
        if (!key) return std::nullopt;
        std::string name(key);
        free(key);  // NOLINT: returned by libplist with malloc
        if (plist_get_node_type(value) != PLIST_STRING) continue;
        uint64_t size = 0;
        const char* text = plist_get_string_ptr(value, &size);
        values.insert_or_assign(std::move(name), text ? std::string(text, static_cast<size_t>(size)) : std::string());
    }
    return values;
}

std::optional<SdkConfigurationValues> SdkConfiguration::ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        Talvex::Log::Warning(fmt::format("SDK configuration {} is too large or unreadable; ignored", file.string()));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        Talvex::Log::Warning(fmt::format("SDK configuration {} could not be read; ignored", file.string()));
        return std::nullopt;
    }
    auto values = Parse(bytes);
    if (!values)
        Talvex::Log::Warning(
            fmt::format("SDK configuration {} is not a property list dictionary; ignored", file.string()));
    return values;
}

SdkConfigurationValues SdkConfiguration::Load(const std::filesystem::path& packaged,
                                              const std::filesystem::path& override) {
    SdkConfigurationValues values = ReadFile(packaged).value_or(SdkConfigurationValues{});
    if (auto local = ReadFile(override))
        for (auto& [key, value] : *local) values.insert_or_assign(key, std::move(value));
    return values;
}

}  // namespace Zentari::HyperCasual
