// The ".mesh" text format read from untrusted text.
//
// A mesh that parses is whole (its indices and parts check out, its bounds hold every vertex,
// its limits are kept), and writing it out and reading it back gives the same mesh: the same
// vertices bit for bit, the same parts, and the same triangles (each possibly turned round, as
// reading orients triangles along their normals).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/graphics/MeshFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::vec2& a, const glm::vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::array<std::uint32_t, 3> Corners(const engine::MeshData& mesh, std::size_t triangle) {
    std::array<std::uint32_t, 3> c{mesh.indices[3 * triangle], mesh.indices[3 * triangle + 1],
                                   mesh.indices[3 * triangle + 2]};
    std::sort(c.begin(), c.end());
    return c;
}

void CheckWhole(const engine::MeshData& mesh, const engine::MeshFileLimits& limits) {
    std::string error;
    if (!mesh.Validate(error)) fuzz::Fail("a parsed mesh validates", error);
    fuzz::Check(!mesh.subMeshes.empty() && mesh.triangleCount() > 0, "a parsed mesh has parts and triangles");
    fuzz::Check(mesh.vertices.size() <= limits.maxVertices && mesh.triangleCount() <= limits.maxTriangles,
                "a parsed mesh keeps its limits");
    for (const engine::MeshVertex& v : mesh.vertices)
        fuzz::Check(glm::all(glm::greaterThanEqual(v.position, mesh.boundsMin)) &&
                        glm::all(glm::lessThanEqual(v.position, mesh.boundsMax)),
                    "the bounds hold every vertex");
}

void CheckRoundTrip(const engine::MeshData& mesh) {
    const std::string written = engine::WriteMeshFile(mesh);
    std::string error;
    const auto again = engine::ParseMeshFile(written, error);
    if (!again) fuzz::Fail("a written mesh reads back", error + "\n" + written);
    fuzz::Check(again->vertices.size() == mesh.vertices.size(), "the vertices read back");
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        fuzz::Check(SameBits(again->vertices[i].position, mesh.vertices[i].position) &&
                        SameBits(again->vertices[i].uv, mesh.vertices[i].uv),
                    "a vertex reads back bit for bit");
    fuzz::Check(again->subMeshes.size() == mesh.subMeshes.size(), "the parts read back");
    for (std::size_t i = 0; i < mesh.subMeshes.size(); ++i)
        fuzz::Check(again->subMeshes[i].firstIndex == mesh.subMeshes[i].firstIndex &&
                        again->subMeshes[i].indexCount == mesh.subMeshes[i].indexCount,
                    "a part reads back");
    fuzz::Check(again->indices.size() == mesh.indices.size(), "the triangles read back");
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
        fuzz::Check(Corners(*again, t) == Corners(mesh, t), "a triangle reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    // The shipped limits, and limits small enough for the fuzzer's inputs to reach.
    for (const engine::MeshFileLimits limits : {engine::MeshFileLimits{}, engine::MeshFileLimits{4, 4}}) {
        std::string error;
        const auto mesh = engine::ParseMeshFile(text, error, limits);
        if (!mesh) {
            fuzz::Check(error.starts_with("line "), "a refused mesh file names the line");
            continue;
        }
        CheckWhole(*mesh, limits);
        CheckRoundTrip(*mesh);
    }
    return 0;
}
