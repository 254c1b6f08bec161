#pragma once
// Dear ImGui on OpenGL 3.3: one context, the DejaVu font, and a small renderer
// for ImDrawData of our own (so draw calls are counted with the rest). The UI
// is painted into the background draw list; developer panels are ordinary
// ImGui windows on top of it.
#include <functional>
#include <string>
#include <string_view>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/GlResources.h"
#include "engine/ui/DrawList.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine {

class Renderer;

class ImGuiLayer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Builds the font atlas (DejaVu, falling back to ImGui's own font when the
    // file is missing) and the GL objects.
    bool Init(Renderer& renderer, std::string& error, std::string fontPath = kDefaultFont);

    // Pointer state for the developer panels (window pixels, origin top-left).
    void SetMouse(glm::vec2 position, bool leftDown, float wheel = 0);
    bool wantsMouse() const;

    void BeginFrame(glm::vec2 drawableSize, float deltaSeconds);
    // Paints engine/ui's items (screen pixels, origin bottom-left) under the
    // panels, in order, each clipped to its mask rectangle when it has one.
    void Paint(const ui::DrawList& items);
    void EndFrame();  // renders everything into the current framebuffer

    ImFont* font() const { return font_; }
    bool usingFallbackFont() const { return fallbackFont_; }

private:
    void PaintPicture(ImDrawList& dl, const ui::UIDrawItem& item);
    // The part of the element (s0, t0, s1, t1 in 0..1) a picture keeping its shape fills.
    glm::vec4 FitInside(const ui::UIDrawItem& item);
    void PaintText(ImDrawList& dl, const ui::UIDrawItem& item);
    void RenderDrawData(ImDrawData& data);

    ImGuiContext* context_ = nullptr;
    Renderer* renderer_ = nullptr;
    ImFont* font_ = nullptr;
    bool fallbackFont_ = false;
    gl::Program program_;
    GLint projection_ = -1, texture_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
    glm::vec2 size_{1, 1};
};

}  // namespace engine
