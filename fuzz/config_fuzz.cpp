// Configuration nodes read from an untrusted file, and read into a typed record.
//
// The input is the text of a node file in the override folder; the shipped folder holds a valid
// node under the same key, so a refused override must fall back to it. The record has a field of
// every supported kind, nested records, arrays of arrays and arrays of records, and itself again
// in "children", so every shape of the input meets a reader.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/config/ConfigurationStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kKey = "node";

struct Leaf {
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint16_t port = 0;
    int count = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float ratio = 0;
    double precise = 0;
    std::string name;

    void Read(const Talvex::ConfigNodeReader& reader) {
        reader.Field("flag", flag);
        reader.Field("tiny", tiny);
        reader.Field("port", port);
        reader.Field("count", count);
        reader.Field("big", big);
        reader.Field("huge", huge);
        reader.Field("ratio", ratio);
        reader.Field("precise", precise);
        reader.Field("name", name);
    }
};

struct Node {
    Leaf leaf;
    std::vector<Leaf> leaves;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> names;
    std::vector<bool> switches;
    std::vector<Node> children;

    void Read(const Talvex::ConfigNodeReader& reader) {
        leaf.Read(reader);
        reader.Field("leaf", leaf);
        reader.Field("leaves", leaves);
        reader.Field("grid", grid);
        reader.Field("names", names);
        reader.Field("switches", switches);
        reader.Field("children", children);
    }
};

void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) fuzz::Fail("the node file is written", path.string());
}

struct Folders {
    fuzz::ScratchFolder scratch;
    std::filesystem::path shipped = scratch.path() / "shipped";
    std::filesystem::path overrides = scratch.path() / "override";
    nlohmann::json shippedNode = {{"shipped", true}};

    Folders() {
        std::filesystem::create_directories(shipped);
        std::filesystem::create_directories(overrides);
        WriteFile(shipped / "node.json", shippedNode.dump());
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folders folders;
    WriteFile(folders.overrides / "node.json", fuzz::AsText(data, size));

    Talvex::ConfigurationStore store(folders.shipped, folders.overrides);
    const std::optional<nlohmann::json> node = store.GetNode(kKey);
    fuzz::Check(node.has_value(), "a refused override falls back to the shipped node");
    if (!node->is_object()) fuzz::Fail("a node is a JSON object", node->dump());
    fuzz::Check(store.GetNode(kKey) == node, "a node read again is the same node");

    const std::optional<Node> record = store.GetDeserializedPropertyTree<Node>(kKey);
    fuzz::Check(record.has_value(), "a present node reads into a record");
    return 0;
}
