/*
 * Turns mesh names into shared, read-only geometry and keeps the results in one process-wide map.
 * Get holds the mutex through lookup, loading and insertion, so threads asking for the same name
 * together load it once; for that reason Load must not call back into Get. Register and Clear drop
 * the map's own reference, while holders of a shared pointer keep their mesh.
 */
#include "engine/graphics/MeshLibrary.h"

#include <map>
#include <mutex>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/graphics/GltfFile.h"
#include "engine/graphics/MeshFile.h"

namespace engine {
namespace {

struct Library {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes;
};

// Built on first use, so it is ready even for a call made during another file's static
// initialisation.
Library& Lib() {
    static Library lib;
    return lib;
}

std::shared_ptr<const MeshData> Load(std::string_view name) {
    constexpr std::string_view prefix = "primitive:";
    if (name.starts_with(prefix)) {
        const std::string_view kind = name.substr(prefix.size());
        // An entry equal to None is passed over, so asking for it by name ends at the warning
        // below.
        for (const auto& [n, value] : EnumEntries(PrimitiveType{}))
            if (kind == n && value != PrimitiveType::None) return std::make_shared<MeshData>(BuildPrimitive(value));
        Log::Warning("mesh '{}': no such primitive", name);
        return nullptr;
    }
    if (name.ends_with(".glb")) {
        const auto bytes = Content::ReadText(name);
        if (!bytes) {
            Log::Warning("model '{}': cannot read it", name);
            return nullptr;
        }
        std::string error;
        auto model = ParseGlb(*bytes, error);
        if (!model) {
            Log::Warning("model '{}': {}", name, error);
            return nullptr;
        }
        return std::make_shared<MeshData>(std::move(*model));
    }
    std::string file(name);
    // "meshes/truck_cab" and "meshes/truck_cab.mesh" read the same file, but Get stores them under
    // separate keys because it uses the name as given.
    if (!file.ends_with(".mesh")) file += ".mesh";
    const auto text = Content::ReadText(file);
    if (!text) {
        Log::Warning("mesh '{}': cannot read {}", name, file);
        return nullptr;
    }
    std::string error;
    auto mesh = ParseMeshFile(*text, error);
    if (!mesh) {
        Log::Warning("mesh '{}': {}", name, error);
        return nullptr;
    }
    return std::make_shared<MeshData>(std::move(*mesh));
}

}  // namespace

std::shared_ptr<const MeshData> MeshLibrary::Get(std::string_view name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.meshes.find(name); it != lib.meshes.end()) return it->second;
    auto mesh = Load(name);
    lib.meshes.emplace(std::string(name), mesh);  // failures are remembered too, so they log once
    return mesh;
}

std::string MeshLibrary::PrimitiveKey(PrimitiveType type) { return std::string("primitive:") + PrimitiveName(type); }

std::shared_ptr<const MeshData> MeshLibrary::Get(PrimitiveType type) {
    // Answered before the lookup, so None neither logs a warning nor takes up a map entry.
    if (type == PrimitiveType::None) return nullptr;
    return Get(PrimitiveKey(type));
}

void MeshLibrary::Register(std::string name, MeshData mesh) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Also overwrites a remembered failure, so a name that gave null before now resolves.
    lib.meshes[std::move(name)] = std::make_shared<MeshData>(std::move(mesh));
}

void MeshLibrary::Clear() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Remembered failures go as well, so the next Get tries those names again; meshes added by
    // Register must be registered anew.
    lib.meshes.clear();
}

}  // namespace engine
