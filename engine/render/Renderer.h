#pragma once
// Draws a World with OpenGL 3.3: every enabled camera (render-texture cameras
// first, then by depth) with its sky or clear colour, the MeshRenderers on
// the layers it sees, lit by the sun with a shadow map, fogged, then the
// world geometry (lines, particles) blended on top. Needs a current context.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/GlResources.h"
#include "engine/render/VideoTextures.h"
#include "engine/render/WorldGeometry.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class World;
struct Material;
struct MeshData;

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int cameras = 0;
    int triangles = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs; false (with error) when the driver refuses them.
    bool Init(std::string& error);

    // Draws the world's cameras into the default framebuffer of drawableSize
    // pixels (and their render textures).
    void Render(World& world, glm::ivec2 drawableSize);

    void AddGeometrySource(WorldGeometrySource source) { sources_.push_back(std::move(source)); }

    // GL texture of a picture, render texture or video player's texture by name (white when
    // unknown, and while a player has not shown its first picture yet).
    GLuint TextureFor(std::string_view name);
    // True when the picture has see-through pixels (its surfaces are drawn blended).
    bool TextureHasAlpha(std::string_view name);
    // Size in pixels of the picture behind TextureFor(name) (1x1 when unknown).
    glm::ivec2 TextureSize(std::string_view name);

    // Counted by everything that draws in the frame, the UI included.
    RenderStats& stats() { return stats_; }
    void CountDrawCall(int triangles) {
        ++stats_.drawCalls;
        stats_.triangles += triangles;
    }
    void ResetStats() { stats_ = {}; }

    // The textures video players draw into (uploaded at the start of each Render).
    const VideoTextures& videoTextures() const { return videos_; }

    int shadowMapSize = 2048;

private:
    struct Item {
        const MeshRenderer* renderer = nullptr;
        glm::mat4 model{1};
        glm::mat3 normalMatrix{1};
        std::shared_ptr<const MeshData> mesh;
        const gl::GpuMesh* gpu = nullptr;
        glm::vec3 boundsMin{0}, boundsMax{0};
        int layer = 0;
        bool mirrored = false;
        bool transparent = false;
        float sortDistance = 0;
    };
    struct GpuMeshEntry {
        std::weak_ptr<const MeshData> source;
        std::unique_ptr<gl::GpuMesh> gpu;
    };
    void CollectItems(World& world);
    const gl::GpuMesh* MeshFor(const std::shared_ptr<const MeshData>& mesh);
    glm::mat4 ShadowPass(const Light& sun, const Camera* viewCamera, glm::ivec2 drawableSize);
    void DrawCamera(const Camera& cam, glm::ivec2 drawableSize, const Light* sun, const glm::mat4& lightViewProj);
    void DrawItems(const Camera& cam, const glm::mat4& viewProj, bool transparent);
    void DrawGeometry(const Camera& cam, const glm::mat4& viewProj);
    void SetMaterial(const Material& m, bool receiveShadows);
    gl::RenderTarget& TargetFor(const Camera& cam);

    gl::Program lit_, shadow_, sky_, sprite_;
    std::unique_ptr<gl::ShadowMap> shadowMap_;
    GLuint emptyVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    std::vector<Item> items_;
    std::vector<const Item*> order_;
    std::map<const MeshData*, std::unique_ptr<GpuMeshEntry>> meshes_;
    std::map<std::string, std::unique_ptr<gl::Texture>, std::less<>> textures_;
    std::map<std::string, bool, std::less<>> textureAlpha_;
    std::map<std::string, std::unique_ptr<gl::RenderTarget>, std::less<>> targets_;
    std::uint64_t pictureRevision_ = 0;
    VideoTextures videos_;
    std::vector<WorldGeometrySource> sources_;
    WorldGeometry geometry_;
    RenderStats stats_;
    bool shadowsDrawn_ = false;
    struct LitUniforms;
    std::unique_ptr<LitUniforms> u_;
};

}  // namespace engine
