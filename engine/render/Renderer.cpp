/*
 * Draws a world with OpenGL: the sun's shadow map first, then for each enabled camera the sky, the
 * opaque meshes, the transparent meshes and last the lines and sprites. Init must succeed with a
 * current context before Render, as it builds the shaders, looks up their uniforms and makes the
 * buffers. Render gathers the meshes into items_ and the effects into geometry_ once a frame, and
 * the shadow and camera passes read those lists. GPU meshes and textures are made on first use and
 * cached, by mesh address and by picture name. The passes share GL state, so each one puts back
 * the culling, winding, blending and depth writes it changes.
 */
#include "engine/render/Renderer.h"

#include <stb_image.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Picture.h"
#include "engine/render/RendererPictures.h"
#include "engine/render/Shaders.h"

namespace engine {

// Uniform locations of all four programs, fetched once so that drawing needs no lookups by name.
// Init fills this by position, so the fields must stay in the same order as the list there; since
// they all have one type, a swapped pair would still compile and set the wrong uniform.
struct Renderer::LitUniforms {
    GLint model, normalMatrix, viewProj, lightViewProj, colour, texture, tiling, unlit, smoothness, receiveShadows,
        shadowMap, shadowsOn, shadowStrength, shadowTexel, lightDir, lightColour, ambient, groundAmbient, cameraPos,
        fog, fogColour, fogRange;
    GLint shadowModel, shadowViewProj;
    GLint skyInverse, skyTop, skyHorizon, skyGround, skySunDir, skySunColour;
    GLint spriteViewProj, spriteTexture;
};

namespace {

// One corner of a line or sprite quad. Init binds attributes 0, 1 and 2 to these fields with
// offsetof, so reordering them is harmless, but a field of another type also needs its component
// count changed there.
struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

// The six planes of a view-projection's frustum (Gribb and Hartmann).
struct Frustum {
    // For each plane xyz points into the frustum and w is the offset. They are not normalised, so
    // only the sign of a plane test means anything, not its size as a distance.
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so after the transpose t[i] is row i. Row 3 plus row 0, for
        // instance, states that clip x is at least -w.
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    }
    // Tests just the box corner that lies furthest along each plane's normal: if that one is
    // outside, the whole box is. For the plane x >= -5 a box from x = -9 to -6 picks -6, gets -6 +
    // 5 = -1 and is rejected. A box near a frustum corner may pass though it is out of view, which
    // costs a draw but loses nothing.
    bool Overlaps(const glm::vec3& mn, const glm::vec3& mx) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 far(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
            if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
        }
        return true;
    }
};

// Layers outside 0 to 31 have no bit in the mask and are seen by every camera; the range check
// also keeps the shift valid. With a mask of 5, layer 2 is seen (5 >> 2 = 1) and layer 1 is not (5
// >> 1 = 2, low bit clear).
bool SeesLayer(const Camera& cam, int layer) { return layer < 0 || layer > 31 || (cam.cullingMask >> layer) & 1; }

}  // namespace

Renderer::Renderer() = default;

// Needs the GL context to be current still, so the renderer has to be destroyed before the window.
Renderer::~Renderer() {
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool Renderer::Init(std::string& error) {
    if (!lit_.Build(shaders::kLitVertex, shaders::kLitFragment, error) ||
        !shadow_.Build(shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !sprite_.Build(shaders::kSpriteVertex, shaders::kSpriteFragment, error))
        return false;
    u_ = std::make_unique<LitUniforms>();
    auto L = [&](const char* n) { return lit_.Uniform(n); };
    *u_ = LitUniforms{L("uModel"),
                      L("uNormalMatrix"),
                      L("uViewProj"),
                      L("uLightViewProj"),
                      L("uColour"),
                      L("uTexture"),
                      L("uTiling"),
                      L("uUnlit"),
                      L("uSmoothness"),
                      L("uReceiveShadows"),
                      L("uShadowMap"),
                      L("uShadowsOn"),
                      L("uShadowStrength"),
                      L("uShadowTexel"),
                      L("uLightDir"),
                      L("uLightColour"),
                      L("uAmbient"),
                      L("uGroundAmbient"),
                      L("uCameraPos"),
                      L("uFog"),
                      L("uFogColour"),
                      L("uFogRange"),
                      shadow_.Uniform("uModel"),
                      shadow_.Uniform("uLightViewProj"),
                      sky_.Uniform("uInverseViewProj"),
                      sky_.Uniform("uTop"),
                      sky_.Uniform("uHorizon"),
                      sky_.Uniform("uGround"),
                      sky_.Uniform("uSunDir"),
                      sky_.Uniform("uSunColour"),
                      sprite_.Uniform("uViewProj"),
                      sprite_.Uniform("uTexture")};
    // Sized once here. The passes read the size back from the map, so the viewport, the texel
    // snapping and the shader's texel size agree.
    shadowMap_ = std::make_unique<gl::ShadowMap>(shadowMapSize);
    // A core profile context wants a vertex array bound for every draw, even the sky's, which
    // reads no attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    // glVertexAttribPointer records the buffer bound at that moment, so this bind must come before
    // the calls below.
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, colour)));
    glBindVertexArray(0);
    RegisterRendererPictures();
    return true;
}

// Returns the GPU copy of a mesh, uploading it on first use; mesh must not be null. The cache key
// is the bare address, and the entry holds only a weak pointer, so it does not keep the mesh
// alive. Once the old mesh has died, lock gives null, which differs from the new mesh at that
// address, and the entry is rebuilt.
const gl::GpuMesh* Renderer::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
    auto& entry = meshes_[mesh.get()];
    if (!entry || entry->source.lock() != mesh) {  // a new mesh at a reused address
        entry = std::make_unique<GpuMeshEntry>();
        entry->source = mesh;
        entry->gpu = std::make_unique<gl::GpuMesh>(*mesh);
    }
    return entry->gpu.get();
}

// Resolves a name in a fixed order: camera targets, videos, cached pictures, the picture library,
// then a PNG from the content. Whatever fails ends up as "white" through a call to itself, so that
// picture has to be registered before drawing starts.
GLuint Renderer::TextureFor(std::string_view name) {
    if (name.empty()) name = "white";
    if (auto t = targets_.find(name); t != targets_.end()) return t->second->colour();
    if (const GLuint video = videos_.Find(name)) return video;
    if (videos_.Targeted(name)) return TextureFor("white");  // its first picture is on the way
    // One changed picture drops all cached ones, PNG files included, and each is loaded again when
    // next asked for. Ids returned earlier should therefore be used at once and not kept.
    if (PictureLibrary::revision() != pictureRevision_) {    // pictures replaced by name: upload them again
        pictureRevision_ = PictureLibrary::revision();
        textures_.clear();
        textureAlpha_.clear();
    }
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second ? it->second->id() : TextureFor("white");
    std::unique_ptr<gl::Texture> tex;
    bool alpha = false;
    // One pixel is enough to count as see-through. The limit leaves room for nearly opaque pixels:
    // an alpha of 252 passes as opaque, 249 does not.
    auto seeThrough = [](const unsigned char* rgba, size_t pixels) {
        for (size_t i = 0; i < pixels; ++i)
            if (rgba[i * 4 + 3] < 250) return true;
        return false;
    };
    if (const Picture* p = PictureLibrary::Find(name)) {
        tex = std::make_unique<gl::Texture>(p->width, p->height, p->rgba.data(), p->repeat, true);
        alpha = seeThrough(p->rgba.data(), size_t(p->width) * size_t(p->height));
    } else if (auto bytes = Content::ReadText(name.ends_with(".png") ? std::string(name)
                                                                     : "pictures/" + std::string(name) + ".png")) {
        int w = 0, h = 0, n = 0;
        // The final 4 makes stb_image expand to four channels whatever the file holds; seeThrough
        // depends on that when it reads every fourth byte.
        unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &w, &h, &n, 4);
        if (rgba) {
            // The first true stands where library pictures pass their repeat flag, so pictures
            // from files tile.
            tex = std::make_unique<gl::Texture>(w, h, rgba, true, true);
            alpha = seeThrough(rgba, size_t(w) * size_t(h));
            stbi_image_free(rgba);
        } else {
            Log::Warning("picture '{}': not a readable PNG ({})", name, stbi_failure_reason());
        }
    } else {
        Log::Warning("picture '{}' is not known; drawing it white", name);
    }
    // Read before the move below, which leaves tex empty.
    GLuint id = tex ? tex->id() : 0;
    // A null texture is stored as well, so a missing or broken picture is tried and logged once,
    // not on every draw, until the next revision change.
    textures_.emplace(std::string(name), std::move(tex));
    textureAlpha_[std::string(name)] = alpha;
    return id ? id : TextureFor("white");
}

// Tells CollectItems whether a picture needs blending. Camera targets and videos count as opaque.
// For pictures, TextureFor is called just to get them loaded, because loading is what fills
// textureAlpha_.
bool Renderer::TextureHasAlpha(std::string_view name) {
    if (name.empty() || targets_.count(name) || videos_.Find(name) || videos_.Targeted(name)) return false;
    TextureFor(name);
    auto it = textureAlpha_.find(name);
    return it != textureAlpha_.end() && it->second;
}

// Gives 1 by 1 when there is no size to report: a video still waiting for its first picture, or a
// picture that failed to load. An empty name does too, since it draws as "white" but is not a key
// in textures_.
glm::ivec2 Renderer::TextureSize(std::string_view name) {
    if (auto t = targets_.find(name); t != targets_.end()) return {t->second->width(), t->second->height()};
    if (videos_.Find(name)) return videos_.Size(name);
    if (videos_.Targeted(name)) return {1, 1};
    TextureFor(name);
    if (auto it = textures_.find(name); it != textures_.end() && it->second)
        return {it->second->width(), it->second->height()};
    return {1, 1};
}

// Finds or makes the render target for the camera's texture name; cameras using the same name
// share it. The size is clamped because GL cannot attach an empty texture, so 0 by 5000 becomes 1
// by 4096. A changed size replaces the target, and its old contents are lost.
gl::RenderTarget& Renderer::TargetFor(const Camera& cam) {
    const int w = std::clamp(static_cast<int>(cam.targetTextureSize.x), 1, 4096);
    const int h = std::clamp(static_cast<int>(cam.targetTextureSize.y), 1, 4096);
    auto& t = targets_[cam.targetTexture];
    if (!t || t->width() != w || t->height() != h) t = std::make_unique<gl::RenderTarget>(w, h);
    return *t;
}

// Builds the list that ShadowPass and DrawItems cull from. Items point straight at their
// renderers, so the list is good only while the world stays unchanged and is rebuilt on every
// Render.
void Renderer::CollectItems(World& world) {
    items_.clear();
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        auto mesh = r->sharedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Item it;
        it.renderer = r;
        it.model = r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // where the model stretches x by 2, the normal's x is scaled by 0.5.
        it.normalMatrix = glm::transpose(glm::inverse(glm::mat3(it.model)));
        // A negative determinant, as from a scale of (-1, 1, 1), turns the triangles' winding
        // round; DrawItems makes up for it.
        it.mirrored = glm::determinant(glm::mat3(it.model)) < 0;
        it.gpu = MeshFor(mesh);
        it.mesh = std::move(mesh);
        r->WorldBounds(it.boundsMin, it.boundsMax);
        it.layer = r->gameObject().layer();
        // One see-through material makes the whole mesh transparent: all its parts go to the
        // blended pass and it casts no shadow.
        for (const auto& m : r->materials)
            it.transparent = it.transparent || m.colour.a < 0.999f || TextureHasAlpha(m.texture.name);
        items_.push_back(std::move(it));
    }
}

void Renderer::Render(World& world, glm::ivec2 drawableSize) {
    videos_.Upload(world);  // before anything samples them this frame
    CollectItems(world);
    geometry_.Clear();
    for (auto& source : sources_) source(world, geometry_);

    std::vector<Camera*> cams;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cams.push_back(c);
    // Cameras that draw to a texture go first, so screen cameras can show this frame's result.
    // Within each group lower depth is drawn earlier, and equal depths keep the order they were
    // found in. Screen 0, texture 5, screen -1 becomes texture 5, screen -1, screen 0.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (a->drawsToTexture() != b->drawsToTexture()) return a->drawsToTexture();
        return a->depth < b->depth;
    });

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const Light* sun = Light::Sun(world);
    glm::mat4 lightViewProj(1);
    shadowsDrawn_ = false;
    if (sun && sun->shadows && !cams.empty()) {
        // One shadow map serves all cameras, placed for the main one, or for the last to be drawn
        // if there is no main camera.
        const Camera* focus = Camera::MainOf(world);
        lightViewProj = ShadowPass(*sun, focus ? focus : cams.back(), drawableSize);
        shadowsDrawn_ = true;
    }
    // With no camera nothing else would clear the window, and the UI would be painted over an old
    // picture.
    if (cams.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableSize.x, drawableSize.y);
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* c : cams) DrawCamera(*c, drawableSize, sun, lightViewProj);
    // The last camera may have left a texture target or a partial viewport bound; the UI is
    // painted next and needs the whole window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
}

// Fits an orthographic box along the sun's direction around a point ahead of the camera, draws the
// casters' depth into it and returns the matrix the lit shader needs to read it. With
// shadowDistance 50 the radius is 30, the centre lies 22.5 ahead, the light's eye sits 60 back
// from that and the depth range ends at 150.
glm::mat4 Renderer::ShadowPass(const Light& sun, const Camera* viewCamera, glm::ivec2 drawableSize) {
    const glm::vec3 dir = glm::normalize(sun.direction());
    const float radius = std::max(5.0f, sun.shadowDistance * 0.6f);
    glm::vec3 centre =
        viewCamera->transform().position() + viewCamera->transform().forward() * (sun.shadowDistance * 0.45f);
    // The up vector must not be parallel to the view direction. Within about 8 degrees of
    // vertical, z takes over from y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
    const float texel = 2 * radius / static_cast<float>(shadowMap_->size());
    // The world origin serves as the fixed point whose light-space position is rounded down. With
    // radius 30 and a 2048 map a texel is about 0.0293, so an origin at x = 1 moves to 34 texels,
    // about 0.996. The view shifts by less than a texel each way.
    glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * view;
    const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 5.0f);
    const glm::mat4 lightViewProj = proj * view;
    (void)drawableSize;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->framebuffer());
    glViewport(0, 0, shadowMap_->size(), shadowMap_->size());
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadow_.id());
    glUniformMatrix4fv(u_->shadowViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glDisable(GL_CULL_FACE);  // thin parts (planes, flat marks) still cast
    const Frustum frustum(lightViewProj);
    for (const Item& it : items_) {
        if (!it.renderer->castShadows || it.transparent || !frustum.Overlaps(it.boundsMin, it.boundsMax)) continue;
        glUniformMatrix4fv(u_->shadowModel, 1, GL_FALSE, glm::value_ptr(it.model));
        glBindVertexArray(it.gpu->vao());
        // Depth needs no materials, so all sub-meshes go in a single call.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        CountDrawCall(static_cast<int>(it.mesh->triangleCount()));
    }
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    return lightViewProj;
}

// Draws one camera's view into its texture or the window. sun may be null, in which case fixed
// light values are used; lightViewProj is then the identity and goes unused because uShadowsOn is
// 0.
void Renderer::DrawCamera(const Camera& cam, glm::ivec2 drawableSize, const Light* sun,
                          const glm::mat4& lightViewProj) {
    ++stats_.cameras;
    glm::vec2 size(drawableSize);
    if (cam.drawsToTexture()) {
        gl::RenderTarget& target = TargetFor(cam);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        size = {target.width(), target.height()};
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const glm::vec4 r = cam.pixelRect(size);
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.z), static_cast<GLsizei>(r.w));
    // glClear ignores the viewport but obeys the scissor, so without this a camera covering half
    // the window would wipe the other half too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.z), static_cast<GLsizei>(r.w));
    const glm::mat4 viewProj = cam.projectionMatrix(r.z / r.w) * cam.worldToCameraMatrix();
    // A depth clear has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::Sky:
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColour.r, cam.backgroundColour.g, cam.backgroundColour.b,
                         cam.backgroundColour.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);
    if (cam.clearFlags == CameraClearFlags::Sky) {
        // Neither tested nor written to depth, the sky fills the background and every mesh drawn
        // later lands on top of it.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(sky_.id());
        glUniformMatrix4fv(u_->skyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
        glUniform3fv(u_->skyTop, 1, glm::value_ptr(glm::vec3(cam.skyTopColour)));
        glUniform3fv(u_->skyHorizon, 1, glm::value_ptr(glm::vec3(cam.skyHorizonColour)));
        glUniform3fv(u_->skyGround, 1, glm::value_ptr(glm::vec3(cam.skyGroundColour)));
        const glm::vec3 toSun = sun ? -glm::normalize(sun->direction()) : glm::normalize(glm::vec3(-0.3f, 0.6f, -0.5f));
        // A sun high overhead is out of the chase view: show it low in the sky the light comes from.
        glm::vec3 sunDir = glm::normalize(glm::vec3(toSun.x, 0, toSun.z) + glm::vec3(0, 0.35f, 0));
        // A direction to the sun of (0.6, 0.8, 0) becomes (0.6, 0.35, 0), about 30 degrees up
        // instead of 53. One exactly overhead leaves (0, 0.35, 0), which still normalises; this
        // check catches a sun direction that could not be normalised, such as a zero vector.
        if (!std::isfinite(sunDir.x)) sunDir = glm::vec3(0, 1, 0);
        glUniform3fv(u_->skySunDir, 1, glm::value_ptr(sunDir));
        glUniform3fv(u_->skySunColour, 1, glm::value_ptr(glm::vec3(1.0f, 0.96f, 0.82f)));
        glBindVertexArray(emptyVao_);
        // One triangle without any vertex data, so its corners have to come from the vertex index
        // in the shader.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        CountDrawCall(1);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    glUseProgram(lit_.id());
    glUniformMatrix4fv(u_->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u_->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(u_->texture, 0);
    glUniform1i(u_->shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->depth());
    // Back to unit 0, because SetMaterial and DrawGeometry bind their pictures without choosing a
    // unit; otherwise they would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_->shadowsOn, shadowsDrawn_ ? 1 : 0);
    glUniform1f(u_->shadowTexel, 1.0f / static_cast<float>(shadowMap_->size()));
    // Without a sun the scene gets a fixed slanting light and a grey ambient, so it does not turn
    // black.
    const glm::vec3 lightDir = sun ? glm::normalize(sun->direction()) : glm::normalize(glm::vec3(0.3f, -1, 0.4f));
    const glm::vec3 lightColour = sun ? glm::vec3(sun->colour) * sun->intensity : glm::vec3(0.9f);
    const glm::vec3 ambient = sun ? glm::vec3(sun->ambientColour) : glm::vec3(0.5f);
    glUniform1f(u_->shadowStrength, sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform3fv(u_->lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(u_->lightColour, 1, glm::value_ptr(lightColour));
    glUniform3fv(u_->ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(u_->groundAmbient, 1, glm::value_ptr(ambient * 0.55f));
    glUniform3fv(u_->cameraPos, 1, glm::value_ptr(cam.transform().position()));
    glUniform1i(u_->fog, cam.fog ? 1 : 0);
    glUniform3fv(u_->fogColour, 1, glm::value_ptr(glm::vec3(cam.fogColour)));
    glUniform2f(u_->fogRange, cam.fogStart, cam.fogEnd);

    DrawItems(cam, viewProj, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones in front, but write no depth themselves, so
    // they cannot cut holes in others drawn after them.
    glDepthMask(GL_FALSE);
    DrawItems(cam, viewProj, true);
    DrawGeometry(cam, viewProj);
    // The next ShadowPass clears its depth map without setting the mask, so writes must be on
    // again by then.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Sets the uniforms that vary by material. The lit program must be in use and texture unit 0
// active.
void Renderer::SetMaterial(const Material& m, bool receiveShadows) {
    glUniform4fv(u_->colour, 1, glm::value_ptr(m.colour));
    // TextureFor runs before the bind, so an upload it makes cannot disturb the texture bound
    // here.
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture.name));
    glUniform2fv(u_->tiling, 1, glm::value_ptr(m.tiling));
    glUniform1i(u_->unlit, m.unlit ? 1 : 0);
    glUniform1f(u_->smoothness, std::clamp(m.smoothness, 0.0f, 1.0f));
    glUniform1i(u_->receiveShadows, receiveShadows ? 1 : 0);
}

// Draws either the opaque or the transparent items this camera can see. DrawCamera calls it once
// for each kind and sets blending and depth writes beforehand. order_ is scratch space refilled on
// every call.
void Renderer::DrawItems(const Camera& cam, const glm::mat4& viewProj, bool transparent) {
    const Frustum frustum(viewProj);
    const glm::vec3 eye = cam.transform().position();
    order_.clear();
    for (Item& it : items_) {
        if (it.transparent != transparent || !SeesLayer(cam, it.layer)) continue;
        if (!frustum.Overlaps(it.boundsMin, it.boundsMax)) {
            ++stats_.meshesCulled;
            continue;
        }
        // Measured from the eye to the middle of the bounds, so sorting is by whole mesh and not
        // by triangle. Far ones must come first, as blending mixes with what is already drawn.
        it.sortDistance = glm::length((it.boundsMin + it.boundsMax) * 0.5f - eye);
        order_.push_back(&it);
    }
    if (transparent)
        std::sort(order_.begin(), order_.end(),
                  [](const Item* a, const Item* b) { return a->sortDistance > b->sortDistance; });
    else  // group by mesh so the vertex array changes rarely
        std::sort(order_.begin(), order_.end(), [](const Item* a, const Item* b) { return a->gpu < b->gpu; });
    const gl::GpuMesh* bound = nullptr;
    for (const Item* it : order_) {
        ++stats_.meshesDrawn;
        if (it->gpu != bound) {
            glBindVertexArray(it->gpu->vao());
            bound = it->gpu;
        }
        // Front faces are clockwise. A mirrored model shows them anticlockwise, and without the
        // switch culling would remove the outside and leave the inside.
        glFrontFace(it->mirrored ? GL_CCW : GL_CW);
        glUniformMatrix4fv(u_->model, 1, GL_FALSE, glm::value_ptr(it->model));
        glUniformMatrix3fv(u_->normalMatrix, 1, GL_FALSE, glm::value_ptr(it->normalMatrix));
        const auto& parts = it->mesh->subMeshes;
        // A mesh without sub-meshes counts as one part that uses material 0 and the full index
        // range.
        const size_t partCount = std::max<size_t>(1, parts.size());
        for (size_t p = 0; p < partCount; ++p) {
            const Material& m = it->renderer->MaterialFor(p);
            if (m.colour.a <= 0.001f) continue;
            SetMaterial(m, it->renderer->receiveShadows);
            const std::uint32_t first = parts.empty() ? 0 : parts[p].firstIndex;
            const std::uint32_t count =
                parts.empty() ? static_cast<std::uint32_t>(it->mesh->indices.size()) : parts[p].indexCount;
            if (count == 0) continue;
            // The last argument is a byte offset into the index buffer: firstIndex 300 means 1200,
            // at 4 bytes an index.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(std::uint32_t)));
            CountDrawCall(static_cast<int>(count / 3));
        }
    }
    // If the last item was mirrored, the reversed winding would otherwise carry over to later
    // draws.
    glFrontFace(GL_CW);
}

// Turns lines and sprites into quads on the CPU and draws them from one buffer. The quads are
// turned towards the eye, so this is redone for each camera. It expects the blending on and depth
// writes off that DrawCamera has set.
void Renderer::DrawGeometry(const Camera& cam, const glm::mat4& viewProj) {
    if (geometry_.lines().empty() && geometry_.spriteBatches().empty()) return;
    const glm::vec3 eye = cam.transform().position();
    const glm::vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
    struct Batch {
        std::string picture;
        bool additive;
        size_t first, count;
    };
    std::vector<SpriteVertex> verts;
    std::vector<Batch> batches;
    // Adds two triangles, a b c and a c d. The picture's u runs from the edge a b to the edge d c,
    // and so does the colour, from ca to cb.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 ca,
                    glm::vec4 cb) {
        verts.push_back({a, {uv0.x, uv0.y}, ca});
        verts.push_back({b, {uv0.x, uv1.y}, ca});
        verts.push_back({c, {uv1.x, uv1.y}, cb});
        verts.push_back({a, {uv0.x, uv0.y}, ca});
        verts.push_back({c, {uv1.x, uv1.y}, cb});
        verts.push_back({d, {uv1.x, uv0.y}, cb});
    };
    for (const WorldLine& line : geometry_.lines()) {
        if (line.points.size() < 2) continue;
        const size_t first = verts.size();
        float run = 0;
        const size_t n = line.points.size();
        // Uses one colour per point if the counts match, the first colour for any other count, and
        // white if there are none.
        auto colourAt = [&](size_t i) {
            if (line.colours.empty()) return glm::vec4(1);
            return line.colours.size() == n ? line.colours[i] : line.colours.front();
        };
        auto sideAt = [&](size_t i) {
            const glm::vec3 p = line.points[i];
            // Taken from the previous point to the next, so two segments meeting at a point get
            // the same offset there and join without a gap. The tiny addition keeps coinciding
            // points from normalising a zero vector.
            const glm::vec3 d = glm::normalize(line.points[std::min(i + 1, n - 1)] - line.points[i == 0 ? 0 : i - 1] +
                                               glm::vec3(1e-6f));
            // Across the line, either level with the ground or facing the eye. The cross product
            // vanishes when a flat line runs straight up or another points at the eye, and
            // camRight stands in.
            glm::vec3 s = line.flatOnGround ? glm::cross(glm::vec3(0, 1, 0), d) : glm::cross(d, eye - p);
            const float len = glm::length(s);
            s = len > 1e-6f ? s / len : camRight;
            // The width changes by point index, not by length: over three points from 0.2 to 0.6
            // the middle is 0.4 wide, an offset of 0.2 to each side. n is at least 2 here, so the
            // division is valid.
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            return s * (0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t));
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            const glm::vec3 a = line.points[i], b = line.points[i + 1];
            const float seg = glm::length(b - a);
            // u follows the length covered so far, so the picture runs on across joints. With
            // pictureLength 2, segments of 3 and 1 get u from 0 to 1.5 and from 1.5 to 2.
            const float u0 = run / std::max(line.pictureLength, 1e-3f);
            run += seg;
            const float u1 = run / std::max(line.pictureLength, 1e-3f);
            const glm::vec3 sa = sideAt(i), sb = sideAt(i + 1);
            quad(a - sa, a + sa, b + sb, b - sb, {u0, 0}, {u1, 1}, colourAt(i), colourAt(i + 1));
        }
        batches.push_back({line.picture.empty() ? "white" : line.picture, false, first, verts.size() - first});
    }
    for (const WorldSpriteBatch& b : geometry_.spriteBatches()) {
        const size_t first = verts.size();
        for (const WorldSprite& s : b.sprites) {
            const float a = glm::radians(s.rotation);
            // Half-size axes of the sprite, turned by degrees within the camera's plane. At 90
            // degrees r points along camUp and u against camRight, a quarter turn anticlockwise on
            // screen.
            const glm::vec3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * (s.size.x * 0.5f);
            const glm::vec3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * (s.size.y * 0.5f);
            quad(s.position - r - u, s.position - r + u, s.position + r + u, s.position + r - u, {0, 0}, {1, 1},
                 s.colour, s.colour);
        }
        batches.push_back({b.picture, b.additive, first, verts.size() - first});
    }
    if (verts.empty()) return;
    // These quads can show either side to the camera, so culling would drop some of them.
    glDisable(GL_CULL_FACE);
    glUseProgram(sprite_.id());
    glUniformMatrix4fv(u_->spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(u_->spriteTexture, 0);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(),
                 GL_STREAM_DRAW);
    // Consecutive batches with the same picture and blend go in one call.
    for (size_t i = 0; i < batches.size();) {
        // Only neighbours are merged, which keeps the drawing order. Two "star" batches of 6 and
        // 12 vertices starting at 0 and 6 become one call of 18, but a different picture between
        // them would keep them apart.
        size_t j = i + 1;
        size_t count = batches[i].count;
        while (j < batches.size() && batches[j].picture == batches[i].picture &&
               batches[j].additive == batches[i].additive && batches[j].first == batches[i].first + count) {
            count += batches[j].count;
            ++j;
        }
        if (count > 0) {
            // Additive batches add their light to what is behind them; the others cover it
            // according to their alpha.
            glBlendFunc(GL_SRC_ALPHA, batches[i].additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, TextureFor(batches[i].picture));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches[i].first), static_cast<GLsizei>(count));
            CountDrawCall(static_cast<int>(count / 3));
        }
        i = j;
    }
    // The last batch may have been additive, so the usual blending is put back.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
