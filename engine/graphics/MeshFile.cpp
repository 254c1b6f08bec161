/*
 * Reads and writes the text mesh format. The parser makes one pass, cutting lines off the text and
 * tokens off each line, and appends straight to the mesh, so a triangle can use just the vertices
 * above it. Parts are closed when the next one starts or the text ends; winding and bounds follow
 * once all the geometry is in.
 */
#include "engine/graphics/MeshFile.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Cuts the next token off the front of line and leaves the remainder there, so repeated calls walk
// through a record. An empty token means just blanks were left. The carriage return counts as a
// blank, so files with Windows line ends read the same.
std::string_view NextToken(std::string_view& line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view token = line.substr(start, end - start);
    line.remove_prefix(end);
    return token;
}

bool ReadFloat(std::string_view& line, float& out) {
    const std::string_view t = NextToken(line);
    if (t.empty()) return false;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The whole token must be used up, so "1.5x" fails; isfinite turns away "nan" and "inf", which
    // from_chars accepts.
    return ec == std::errc() && p == t.data() + t.size() && std::isfinite(out);
}

bool ReadIndex(std::string_view& line, std::uint32_t& out) {
    const std::string_view t = NextToken(line);
    if (t.empty()) return false;
    // With an unsigned target from_chars takes no minus sign, so "-1" fails, as does a value
    // beyond 32 bits.
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
}

}  // namespace

std::optional<MeshData> ParseMeshFile(std::string_view text, std::string& error, MeshFileLimits limits) {
    MeshData mesh;
    std::uint32_t partStart = 0;
    size_t lineNo = 0;
    bool sawHeader = false;
    auto fail = [&](std::string_view what) {
        error = fmt::format("line {}: {}", lineNo, what);
        return std::nullopt;
    };
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline has nl at npos and takes all that is left; otherwise the
        // newline goes too, so each round shortens the text and the loop ends.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        std::string_view rest = line;
        const std::string_view word = NextToken(rest);
        if (word.empty() || word.front() == '#') continue;
        if (!sawHeader) {
            if (word != "tpmesh") return fail("not a mesh file (expected 'tpmesh 1')");
            if (NextToken(rest) != "1") return fail("unsupported mesh file version");
            sawHeader = true;
            continue;
        }
        if (word == "v") {
            if (mesh.vertices.size() >= limits.maxVertices) return fail("too many vertices");
            MeshVertex v;
            float* f[8] = {&v.position.x, &v.position.y, &v.position.z, &v.normal.x,
                           &v.normal.y,   &v.normal.z,   &v.uv.x,       &v.uv.y};
            for (float* x : f)
                if (!ReadFloat(rest, *x)) return fail("a vertex needs eight numbers");
            // A normal of almost no length is kept as written, since normalising a zero vector
            // would divide by zero.
            if (glm::dot(v.normal, v.normal) > 1e-12f) v.normal = glm::normalize(v.normal);
            mesh.vertices.push_back(v);
        } else if (word == "t") {
            if (mesh.triangleCount() >= limits.maxTriangles) return fail("too many triangles");
            std::uint32_t idx[3];
            for (auto& i : idx) {
                if (!ReadIndex(rest, i)) return fail("a triangle needs three vertex indices");
                // Checking here is what lets OrientTriangles index the vertices freely later.
                if (i >= mesh.vertices.size()) return fail(fmt::format("vertex {} is not defined above", i));
            }
            mesh.indices.insert(mesh.indices.end(), {idx[0], idx[1], idx[2]});
        } else if (word == "part") {
            const auto end = static_cast<std::uint32_t>(mesh.indices.size());
            // An empty run adds no part, so a "part" line before the first triangle, or two in a
            // row, opens no extra slot. Example: two triangles, "part", one triangle give {0, 6}
            // and then {6, 3}.
            if (end > partStart) mesh.subMeshes.push_back({partStart, end - partStart});
            partStart = end;
            continue;
        } else {
            return fail(fmt::format("unknown record '{}'", word));
        }
        if (!NextToken(rest).empty()) return fail("unexpected text after the record");
    }
    if (!sawHeader) return fail("empty mesh file");
    const auto end = static_cast<std::uint32_t>(mesh.indices.size());
    // No line closes the last part, so its run is added here.
    if (end > partStart) mesh.subMeshes.push_back({partStart, end - partStart});
    if (mesh.indices.empty()) return fail("the mesh has no triangles");
    mesh.OrientTriangles();
    mesh.ComputeBounds();
    return mesh;
}

std::string WriteMeshFile(const MeshData& mesh) {
    std::string out = "tpmesh 1\n";
    for (const auto& v : mesh.vertices)
        out += fmt::format("v {} {} {} {} {} {} {} {}\n", v.position.x, v.position.y, v.position.z, v.normal.x,
                           v.normal.y, v.normal.z, v.uv.x, v.uv.y);
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        // The format's first part is implicit, so the separator goes just before later ones.
        if (s > 0) out += "part\n";
        const SubMesh& sm = mesh.subMeshes[s];
        for (std::uint32_t i = sm.firstIndex; i + 2 < sm.firstIndex + sm.indexCount; i += 3)
            out += fmt::format("t {} {} {}\n", mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return out;
}

}  // namespace engine
