/*
 * Packs small glTF binaries in memory and feeds them to the parser, so no model files are needed.
 * The builder lays out vertex data and indices, describes them in JSON, lets a test edit that JSON
 * and then wraps both in the binary container. One test checks the mesh from an unedited file, one
 * leaves out normals and colours, and the last damages the JSON or cuts the bytes and expects a
 * refusal with a message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/graphics/GltfFile.h"

namespace {

// A glTF binary of one mesh with a primitive per material: `triangles` triangles
// each, with normals and vertex colours; `edit` changes the JSON before packing.
struct GlbBuilder {
    int materials = 2;
    bool normals = true, colours = true;
    // Runs on the finished JSON just before it is written out. The binary data is already laid
    // down by then, so an edit can make the two disagree.
    std::function<void(nlohmann::json&)> edit;

    // For each material it appends the data to one buffer and adds a view and an accessor for each
    // block. With normals and colours on, accessors 0 to 3 are the first primitive's positions,
    // normals, colours and indices, and the broken-file cases rely on that order.
    std::string Build() const {
        std::vector<unsigned char> bin;
        auto put = [&](const void* p, size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            bin.insert(bin.end(), b, b + n);
        };
        // In nlohmann's brace syntax a list of pairs that start with a string becomes an object,
        // and one more pair of braces makes an array of it. Dropping a level from "scenes" would
        // turn the array into an object.
        nlohmann::json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", {0}}}}}};
        nlohmann::json prims = nlohmann::json::array(), accessors = nlohmann::json::array(),
                       views = nlohmann::json::array(), mats = nlohmann::json::array();
        // Returns the index of the view it has just added, so it can be called in place while an
        // accessor is written.
        auto view = [&](size_t offset, size_t length) {
            views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}});
            return views.size() - 1;
        };
        for (int m = 0; m < materials; ++m) {
            // Materials sit two units apart: the first triangle covers x from 0 to 1, the second
            // from 2 to 3.
            const float x = static_cast<float>(m) * 2.0f;
            // A triangle lying flat, wound clockwise seen from above (against its normal, on purpose).
            const float pos[9] = {x, 0, 0, x, 0, 1, x + 1, 0, 0};
            // The offset must be taken before put appends, or the view would start after its own
            // data.
            size_t at = bin.size();
            put(pos, sizeof pos);
            nlohmann::json attributes;
            accessors.push_back({{"bufferView", view(at, sizeof pos)},
                                 {"componentType", 5126},
                                 {"count", 3},
                                 {"type", "VEC3"},
                                 {"min", {x, 0, 0}},
                                 {"max", {x + 1, 0, 1}}});
            attributes["POSITION"] = accessors.size() - 1;
            if (normals) {
                // As a normalized signed byte 127 reads as 1.0, so the first normal is (0, 1, 0).
                const signed char n[12] = {0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0};
                at = bin.size();
                put(n, sizeof n);
                accessors.push_back({{"bufferView", view(at, sizeof n)},
                                     {"componentType", 5120},
                                     {"normalized", true},
                                     {"count", 3},
                                     {"type", "VEC3"}});
                attributes["NORMAL"] = accessors.size() - 1;
            }
            if (colours) {
                // Three red corners, with the last one's alpha at 128 so that alpha can be told
                // apart from a constant 255.
                const unsigned char c[12] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 128};
                at = bin.size();
                put(c, sizeof c);
                accessors.push_back({{"bufferView", view(at, sizeof c)},
                                     {"componentType", 5121},
                                     {"normalized", true},
                                     {"count", 3},
                                     {"type", "VEC4"}});
                attributes["COLOR_0"] = accessors.size() - 1;
            }
            const std::uint16_t idx[4] = {0, 1, 2, 0};  // padded to four bytes
            at = bin.size();
            put(idx, sizeof idx);
            // The view covers the three real indices, 6 bytes, and leaves out the padding entry.
            // The padding keeps the next material's floats on a four-byte boundary.
            accessors.push_back(
                {{"bufferView", view(at, 6)}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
            prims.push_back({{"attributes", attributes}, {"indices", accessors.size() - 1}, {"material", m}});
            mats.push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 1.0, 1.0, 1.0}}}}});
        }
        doc["nodes"] = {{{"mesh", 0}, {"translation", {0, 2, 0}}}};
        doc["meshes"] = {{{"primitives", prims}}};
        doc["accessors"] = accessors;
        doc["bufferViews"] = views;
        doc["materials"] = mats;
        doc["buffers"] = {{{"byteLength", bin.size()}}};
        // The chunk lengths are worked out after this call, so an edit that changes the JSON's
        // size still gives a well-formed container.
        if (edit) edit(doc);
        std::string json = doc.dump();
        while (json.size() % 4) json += ' ';
        while (bin.size() % 4) bin.push_back(0);
        std::string out;
        // Copies the number in the machine's own byte order, which matches glTF's little-endian
        // fields on a little-endian host.
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        out += "glTF";
        u32(2);
        // The total counts the 12-byte header, two 8-byte chunk headers and both padded chunks.
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        out += "JSON";
        out += json;
        u32(static_cast<std::uint32_t>(bin.size()));
        // The length is given because the chunk type ends in a zero byte, which appending a plain
        // C string would lose.
        out.append("BIN\0", 4);
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
        return out;
    }
};

TEST(GltfTest, ReadsAPartPerMaterialWithColoursNormalsAndTheNodesPlacement) {
    std::string error;
    const auto mesh = engine::ParseGlb(GlbBuilder{}.Build(), error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    EXPECT_EQ(mesh->subMeshes[0].indexCount, 3u);
    EXPECT_EQ(mesh->subMeshes[1].firstIndex, 3u);
    ASSERT_EQ(mesh->vertices.size(), 6u);
    // Index 3 opens the second part. The file numbers each primitive's vertices from 0, so the
    // parser has to shift these past the first part's three vertices.
    const auto& v = mesh->vertices[mesh->indices[3]];
    EXPECT_FLOAT_EQ(v.position.y, 2.0f) << "the node's translation is applied";
    EXPECT_NEAR(v.normal.y, 1.0f, 1e-6);
    // COLOR_0 times the material's base colour factor.
    EXPECT_NEAR(v.colour.r, 0.5f, 1e-3);
    // Red (1, 0, 0) times the factor (0.5, 1, 1) gives (0.5, 0, 0).
    EXPECT_NEAR(v.colour.g, 0.0f, 1e-3);
    EXPECT_NEAR(mesh->vertices[2].colour.a, 128.0f / 255.0f, 1e-3);
    EXPECT_FLOAT_EQ(mesh->boundsMin.x, 0.0f);
    // The second triangle starts at x = 2 and is one unit wide.
    EXPECT_FLOAT_EQ(mesh->boundsMax.x, 3.0f);
    // Every triangle faces along its normals, whichever way the file wound it.
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        // The triangles lie flat, so the sign of the cross product's y tells whether one faces up.
        const auto& a = mesh->vertices[mesh->indices[t]].position;
        const auto& b = mesh->vertices[mesh->indices[t + 1]].position;
        const auto& c = mesh->vertices[mesh->indices[t + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

TEST(GltfTest, WithoutNormalsOrColoursTheModelIsFlatShadedAndWhite) {
    GlbBuilder b;
    b.normals = b.colours = false;
    b.materials = 1;
    // An empty material has no base colour factor, so nothing tints the result and white is
    // expected.
    b.edit = [](nlohmann::json& doc) { doc["materials"] = nlohmann::json::array({nlohmann::json::object()}); };
    std::string error;
    const auto mesh = engine::ParseGlb(b.Build(), error);
    ASSERT_TRUE(mesh) << error;
    // The absolute value accepts a normal pointing up or down, as the computed one follows the
    // triangle's winding.
    EXPECT_NEAR(std::abs(mesh->vertices[0].normal.y), 1.0f, 1e-6);
    EXPECT_EQ(mesh->vertices[0].colour, glm::vec4(1));
}

TEST(GltfTest, BrokenFilesYieldNoMeshAndSayWhy) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    };
    // The edits aim at the first primitive. Four indices need 8 bytes of a 6-byte view, 300
    // positions need 3600 bytes of a 36-byte one, and material 7 is asked for where there are just
    // 0 and 1. The cycle makes node 0 its own child.
    const Case cases[] = {
        {"index past the vertices", [](nlohmann::json& d) { d["accessors"][3]["count"] = 4; }, "past"},
        {"accessor past its view", [](nlohmann::json& d) { d["accessors"][0]["count"] = 300; }, "past"},
        {"missing material", [](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["material"] = 7; }, "material"},
        {"node cycle", [](nlohmann::json& d) { d["nodes"][0]["children"] = {0}; }, ""},
        {"positions as bytes", [](nlohmann::json& d) { d["accessors"][0]["componentType"] = 5121; }, ""},
    };
    for (const Case& c : cases) {
        GlbBuilder b;
        b.edit = c.edit;
        std::string error;
        EXPECT_FALSE(engine::ParseGlb(b.Build(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // An empty expected text is found in any string, so those cases ask just for some message.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(engine::ParseGlb("glTF but not really", error));
    EXPECT_FALSE(error.empty());
    const std::string good = GlbBuilder{}.Build();
    // The cuts leave the bare 12-byte header, half the file, and the file short of its last four
    // bytes, so the length in the header no longer fits.
    for (size_t cut : {size_t(12), good.size() / 2, good.size() - 4}) {
        EXPECT_FALSE(engine::ParseGlb(std::string_view(good).substr(0, cut), error)) << "cut at " << cut;
    }
}

}  // namespace
