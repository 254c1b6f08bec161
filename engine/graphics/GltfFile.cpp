/*
 * Turns a binary glTF into one MeshData. tinygltf decodes the bytes, then Builder walks the node
 * tree from the scene's roots, bakes each node's transform into its vertices and gathers indices
 * by material. AccessorReader stands between the raw buffers and that code, checking an accessor's
 * layout before elements are read. ParseGlb then joins the index lists into one buffer with a
 * submesh for each, and validates, orients and bounds the result. A failure at any step stops the
 * walk and leaves its reason in error.
 */
#include "engine/graphics/GltfFile.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Bounds the recursion in Node. Roots are at depth 0, so 65 levels pass; a deeper tree gets the
// same error as a cycle.
constexpr int kMaxNodeDepth = 64;

// Pictures are named by the templates; an embedded one is accepted and ignored.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Reporting success matters: tinygltf would refuse the whole file if this returned false.
    return true;
}

// A checked view of one accessor's elements.
class AccessorReader {
public:
    // Follows accessor to buffer view to buffer and checks each index on the way. It must succeed
    // before the other methods are called. The reader keeps pointers into the model, so the model
    // must outlive it unchanged.
    bool Open(const tinygltf::Model& model, int index, std::string& error) {
        // The comma operator sets the message and then returns false; the same form is used
        // throughout. An absent attribute arrives as -1 and is stopped here.
        if (index < 0 || size_t(index) >= model.accessors.size()) return error = "an accessor is missing", false;
        a_ = &model.accessors[size_t(index)];
        // Sparse accessors replace some elements from a second place, which reading the base
        // buffer alone would miss.
        if (a_->sparse.isSparse) return error = "sparse accessors are not supported", false;
        if (a_->bufferView < 0 || size_t(a_->bufferView) >= model.bufferViews.size())
            return error = "an accessor has no buffer view", false;
        const tinygltf::BufferView& view = model.bufferViews[size_t(a_->bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size())
            return error = "a buffer view has no buffer", false;
        const auto& data = model.buffers[size_t(view.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a_->type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a_->componentType));
        // tinygltf returns -1 for a type it does not know, and that must not reach the size
        // arithmetic below.
        if (components_ <= 0 || componentSize_ <= 0) return error = "an accessor has an unknown type", false;
        const size_t element = size_t(components_) * size_t(componentSize_);
        // A stride of 0 means tightly packed. Three floats take 12 bytes; interleaved with two
        // more for a uv, the stride is 20.
        stride_ = view.byteStride ? view.byteStride : element;
        if (stride_ < element) return error = "a buffer view's stride is smaller than its elements", false;
        const size_t begin = view.byteOffset + a_->byteOffset;
        if (view.byteOffset + view.byteLength > data.size() || a_->byteOffset > view.byteLength)
            return error = "a buffer view runs past its buffer", false;
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 20 need 52, not 60. An empty accessor is skipped because count - 1 would wrap
        // around.
        if (a_->count > 0 && begin + stride_ * (a_->count - 1) + element > view.byteOffset + view.byteLength)
            return error = "an accessor runs past its buffer view", false;
        base_ = data.data() + begin;
        return true;
    }
    size_t count() const { return a_->count; }
    int components() const { return components_; }
    // Component c of element i as a float (normalised integers to 0..1).
    float Float(size_t i, int c) const {
        // Neither i nor c is checked here; callers stay below count() and components().
        const unsigned char* p = base_ + i * stride_ + size_t(c) * size_t(componentSize_);
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than cast, as the bytes may not be aligned for a float.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return a_->normalized ? float(*p) / 255.0f : float(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return a_->normalized ? float(v) / 65535.0f : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {  // normalised signed: -127..127 to -1..1
                std::int8_t v;
                std::memcpy(&v, p, 1);
                // -128 / 127 is just below -1, hence the clamp.
                return a_->normalized ? std::max(float(v) / 127.0f, -1.0f) : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                return a_->normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
            }
            default:
                return 0.0f;
        }
    }
    // Widens an index to 32 bits. Signed and float types return false, which the caller reports as
    // an error.
    bool Index(size_t i, std::uint32_t& out) const {
        const unsigned char* p = base_ + i * stride_;
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out = *p;
                return true;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                out = v;
                return true;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&out, p, 4);
                return true;
            default:
                return false;
        }
    }
    bool isFloat() const { return a_->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT; }

private:
    const tinygltf::Accessor* a_ = nullptr;
    const unsigned char* base_ = nullptr;
    size_t stride_ = 0;
    int components_ = 0, componentSize_ = 0;
};

// The node's local transform. A full matrix takes precedence over separate translation, rotation
// and scale. glTF and glm both store matrices by column, so the 16 numbers copy over in order.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[size_t(i)]);
        return m;
    }
    // Built as translation * rotation * scale, so a vertex is scaled first and moved last: scale 2
    // with translation (1, 0, 0) takes (1, 0, 0) to (3, 0, 0). A part that is absent leaves the
    // matrix as it was.
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF stores x, y, z, w, but glm's constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

// Collects the output of the whole walk. parts must already hold one list per material plus one
// before Primitive runs, since it indexes them directly. After a false return the contents may be
// half filled and must be dropped.
struct Builder {
    const tinygltf::Model& model;
    GltfLimits limits;
    // Shared by all parts, so the indices in parts count from the start of this list, not from a
    // primitive's own.
    std::vector<MeshVertex> vertices;
    std::vector<std::vector<std::uint32_t>> parts;  // per material, then one for primitives without
    std::string error;

    // Appends one primitive, placed by the world matrix. Only triangle lists add geometry; a mode
    // of -1 is tinygltf's unset value and counts as triangles, the glTF default.
    bool Primitive(const tinygltf::Primitive& prim, const glm::mat4& world) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        AccessorReader pos, nrm, uv, col, idx;
        if (!pos.Open(model, attr("POSITION"), error)) return error = "a primitive has no POSITION: " + error, false;
        if (pos.components() != 3 || !pos.isFloat()) return error = "POSITION must be three floats", false;
        const bool hasNormals = attr("NORMAL") >= 0, hasUv = attr("TEXCOORD_0") >= 0, hasColour = attr("COLOR_0") >= 0;
        // One vertex index reads all the attributes, so their counts must agree with POSITION.
        if (hasNormals &&
            (!nrm.Open(model, attr("NORMAL"), error) || nrm.components() != 3 || nrm.count() != pos.count()))
            return error = "NORMAL does not match POSITION" + (error.empty() ? "" : ": " + error), false;
        if (hasUv && (!uv.Open(model, attr("TEXCOORD_0"), error) || uv.components() != 2 || uv.count() != pos.count()))
            return error = "TEXCOORD_0 does not match POSITION" + (error.empty() ? "" : ": " + error), false;
        if (hasColour &&
            (!col.Open(model, attr("COLOR_0"), error) || col.components() < 3 || col.count() != pos.count()))
            return error = "COLOR_0 does not match POSITION" + (error.empty() ? "" : ": " + error), false;
        // Checked before anything is appended. A mesh used by two nodes is baked twice and counts
        // twice.
        if (vertices.size() + pos.count() > limits.maxVertices) return error = "too many vertices", false;

        glm::vec4 factor(1);
        // The slot after the last material, for primitives that name none.
        size_t part = model.materials.size();
        if (prim.material >= 0) {
            if (size_t(prim.material) >= model.materials.size())
                return error = "a primitive's material is missing", false;
            part = size_t(prim.material);
            const auto& f = model.materials[part].pbrMetallicRoughness.baseColorFactor;
            // The material's base colour is multiplied into the vertex colours below.
            if (f.size() == 4) factor = glm::vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
        }
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // with scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        // Taken before the loop adds vertices: if 100 are there already, the primitive's index 2
        // becomes 102.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (size_t i = 0; i < pos.count(); ++i) {
            MeshVertex v;
            v.position = glm::vec3(world * glm::vec4(pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2), 1));
            if (hasNormals) {
                const glm::vec3 n = normalMatrix * glm::vec3(nrm.Float(i, 0), nrm.Float(i, 1), nrm.Float(i, 2));
                // A normal shorter than about 1e-6 has no usable direction and normalising it
                // could give NaN, so it points up instead.
                v.normal = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
            }
            if (hasUv) v.uv = glm::vec2(uv.Float(i, 0), uv.Float(i, 1));
            if (hasColour)
                v.colour = glm::vec4(col.Float(i, 0), col.Float(i, 1), col.Float(i, 2),
                                     col.components() == 4 ? col.Float(i, 3) : 1.0f);
            v.colour *= factor;
            vertices.push_back(v);
        }
        std::vector<std::uint32_t> tri;
        if (prim.indices >= 0) {
            if (!idx.Open(model, prim.indices, error)) return false;
            if (idx.components() != 1) return error = "indices must be scalars", false;
            tri.reserve(idx.count());
            for (size_t i = 0; i < idx.count(); ++i) {
                std::uint32_t k = 0;
                if (!idx.Index(i, k)) return error = "indices must be unsigned integers", false;
                // Tested before first is added, so an index cannot reach into another primitive's
                // vertices.
                if (k >= pos.count())
                    return error = fmt::format("index {} points past {} vertices", k, pos.count()), false;
                tri.push_back(first + k);
            }
        } else {
            // Without indices, each three vertices in order make a triangle.
            for (size_t i = 0; i < pos.count(); ++i) tri.push_back(first + static_cast<std::uint32_t>(i));
        }
        if (tri.size() % 3 != 0) return error = "a primitive's index count is not a multiple of three", false;
        size_t triangles = tri.size() / 3;
        // The limit covers the model so far plus this primitive, and is tested before the indices
        // are stored.
        for (const auto& p : parts) triangles += p.size() / 3;
        if (triangles > limits.maxTriangles) return error = "too many triangles", false;
        auto& out = parts[part];
        out.insert(out.end(), tri.begin(), tri.end());
        // Needs the indices already in out; the second argument is where this primitive's own
        // begin, so earlier ones are left alone.
        if (!hasNormals) FlatNormals(out, out.size() - tri.size());
        return true;
    }

    // glTF says: without normals, flat shading.
    void FlatNormals(const std::vector<std::uint32_t>& tri, size_t from) {
        for (size_t t = from; t + 2 < tri.size(); t += 3) {
            MeshVertex &a = vertices[tri[t]], &b = vertices[tri[t + 1]], &c = vertices[tri[t + 2]];
            // The positions are already transformed, so this normal needs no normal matrix.
            glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            n = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
            a.normal = b.normal = c.normal = n;
        }
    }

    // Visits a node and its children depth first. path holds the nodes from the root down to here,
    // so meeting one of them again means a cycle.
    bool Node(int index, const glm::mat4& parent, int depth, std::set<int>& path) {
        if (index < 0 || size_t(index) >= model.nodes.size()) return error = "a node is missing", false;
        if (depth > kMaxNodeDepth || !path.insert(index).second) return error = "the node tree has a cycle", false;
        const tinygltf::Node& n = model.nodes[size_t(index)];
        // The parent goes on the left: a vertex passes through the node's own transform first.
        const glm::mat4 world = parent * NodeMatrix(n);
        if (n.mesh >= 0) {
            if (size_t(n.mesh) >= model.meshes.size()) return error = "a node's mesh is missing", false;
            for (const auto& prim : model.meshes[size_t(n.mesh)].primitives)
                if (!Primitive(prim, world)) return false;
        }
        for (int child : n.children)
            if (!Node(child, world, depth + 1, path)) return false;
        // Taken off again on the way up, so the same node may be reached through another branch
        // without counting as a cycle.
        path.erase(index);
        return true;
    }
};

}  // namespace

std::optional<MeshData> ParseGlb(std::string_view bytes, std::string& error, GltfLimits limits) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        // Some loader messages end in line breaks, which are trimmed so the text fits into a log
        // line.
        error = err.empty() ? "not a glTF binary" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return std::nullopt;
    }
    Builder b{model, limits, {}, {}, {}};
    b.parts.resize(model.materials.size() + 1);
    std::vector<int> roots;
    // Uses the default scene if it is valid, else the first. With no scene there are no roots, and
    // the check for triangles below reports it.
    if (model.defaultScene >= 0 && size_t(model.defaultScene) < model.scenes.size())
        roots = model.scenes[size_t(model.defaultScene)].nodes;
    else if (!model.scenes.empty())
        roots = model.scenes.front().nodes;
    for (int r : roots) {
        std::set<int> path;
        if (!b.Node(r, glm::mat4(1), 0, path)) {
            error = b.error;
            return std::nullopt;
        }
    }
    MeshData mesh;
    mesh.vertices = std::move(b.vertices);
    // Only the list without a material is dropped when empty. Empty material lists stay, so that
    // submesh i still belongs to material i.
    if (b.parts.back().empty()) b.parts.pop_back();
    for (const auto& p : b.parts) {
        // The offset is read before the indices are added. Lists of 6, 0 and 9 indices give (0,
        // 6), (6, 0) and (6, 9).
        mesh.subMeshes.push_back(
            {static_cast<std::uint32_t>(mesh.indices.size()), static_cast<std::uint32_t>(p.size())});
        mesh.indices.insert(mesh.indices.end(), p.begin(), p.end());
    }
    if (mesh.indices.empty()) return error = "the model has no triangles", std::nullopt;
    if (!mesh.Validate(error)) return std::nullopt;
    mesh.OrientTriangles();  // the renderer's winding, from the normals
    mesh.ComputeBounds();
    return mesh;
}

}  // namespace engine
