#pragma once
// Small owners of OpenGL objects. Need a current GL 3.3 core context.
#include <epoxy/gl.h>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/graphics/MeshData.h"

namespace engine::gl {

// A linked program; uniform locations are looked up by name and cached by the caller.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Returns false and sets error on a compile or link failure.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// A mesh uploaded once: interleaved position, normal, uv; 32-bit indices.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    GLuint vao() const { return vao_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
};

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, const unsigned char* rgba, bool repeat, bool mipmaps);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
};

// A colour texture with a depth buffer that cameras draw into.
class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    GLuint framebuffer() const { return fbo_; }
    GLuint colour() const { return colour_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_, height_;
};

// The sun's depth map, compared in the shader through a shadow sampler.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    GLuint framebuffer() const { return fbo_; }
    GLuint depth() const { return depth_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_;
};

}  // namespace engine::gl
