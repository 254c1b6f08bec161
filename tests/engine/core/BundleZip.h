#pragma once
// Writes zip archives byte by byte (entries stored, not compressed), so bundle tests can make both
// well-formed bundles and the damaged ones no zip tool would write: a stated size larger than the
// data, a NUL inside a name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bundle_test {

struct ZipEntry {
    std::string name;
    std::string data;
    // When set, the size stated in the headers instead of the data's own.
    std::uint32_t statedSize = 0;
    bool overrideSize = false;
};

inline std::uint32_t Crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string MakeZip(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string central;
    for (const auto& entry : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto size = entry.overrideSize ? entry.statedSize : static_cast<std::uint32_t>(entry.data.size());
        const auto crc = Crc32(entry.data);
        auto header = [&](std::string& to, bool isCentral) {
            Put32(to, isCentral ? 0x02014b50u : 0x04034b50u);
            if (isCentral) Put16(to, 20);  // made by
            Put16(to, 20);                 // needed
            Put16(to, 0);                  // flags
            Put16(to, 0);                  // stored
            Put16(to, 0);                  // time
            Put16(to, 0x21);               // date
            Put32(to, crc);
            Put32(to, size);
            Put32(to, size);
            Put16(to, static_cast<std::uint32_t>(entry.name.size()));
            Put16(to, 0);  // extra
            if (isCentral) {
                Put16(to, 0);  // comment
                Put16(to, 0);  // disk
                Put16(to, 0);  // internal attributes
                Put32(to, 0);  // external attributes
                Put32(to, offset);
            }
            to += entry.name;
        };
        header(out, false);
        out += entry.data;
        header(central, true);
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50u);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

inline std::string Manifest(std::string_view name, int version = 1) {
    return std::string(R"({"name": ")") + std::string(name) + R"(", "formatVersion": )" + std::to_string(version) + "}";
}

// A bundle with a manifest and the given content files.
inline std::string MakeBundle(std::string_view name, std::vector<ZipEntry> files = {}, int version = 1) {
    files.insert(files.begin(), ZipEntry{"manifest.json", Manifest(name, version)});
    return MakeZip(files);
}

}  // namespace bundle_test
