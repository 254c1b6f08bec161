/*
 * Draws the game UI and the ImGui developer panels with one private ImGui context and a small
 * OpenGL renderer. Init must succeed once, with a GL context current, before a frame is drawn.
 * Each frame then runs BeginFrame, Paint and EndFrame in that order, with the pointer state set
 * beforehand. Paint turns UI items into triangles in ImGui's background list, flipping y from
 * bottom-up screen pixels to ImGui's top-down ones by means of size_. EndFrame has ImGui close its
 * lists, and RenderDrawData uploads and draws them into whichever framebuffer is bound.
 */
#include "engine/render/ImGuiLayer.h"

#include <imgui.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

// Clamping comes first because a channel above 1 would spill into its neighbour when packed.
// Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
ImU32 Colour(glm::vec4 c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return IM_COL32(int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f));
}

// Glyphs the game's texts use: Latin, punctuation, arrows, "∞" and shapes.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E, 0x2190, 0x21FF,
                                0x2200, 0x22FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0};

}  // namespace

// Makes no GL calls; those wait for Init. The context is made current explicitly because
// CreateContext leaves an already current one in place.
ImGuiLayer::ImGuiLayer() {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    io.BackendRendererName = "engine_render_gl3";
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().Alpha = 0.95f;
}

// The GL names stay 0 until Init creates them, so a layer that was never initialised makes no GL
// calls in this body. After Init, the GL context must still be current here.
ImGuiLayer::~ImGuiLayer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    ImGui::DestroyContext(context_);
}

// Keeps a plain pointer to the renderer, which must outlive this layer's painting. The shader is
// built first, so a failed build returns with no font or buffers made and font_ still null.
bool ImGuiLayer::Init(Renderer& renderer, std::string& error, std::string fontPath) {
    renderer_ = &renderer;
    ImGui::SetCurrentContext(context_);
    if (!program_.Build(shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    // Base-vertex draws are desktop GL and ES 3.2; without them ImGui keeps every list's offset at zero.
    if (epoxy_is_desktop_gl() || epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_OES_draw_elements_base_vertex"))
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    projection_ = program_.Uniform("uProjection");
    texture_ = program_.Uniform("uTexture");
    ImGuiIO& io = ImGui::GetIO();
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fontPath.empty() && std::filesystem::is_regular_file(fontPath, ec)) {
        // ImGui copies this config, so a local is enough, but it keeps only a pointer to the glyph
        // ranges until the atlas is built. That is why the ranges live in a static array.
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 2;
        // Baked large: UI text is drawn from 14 to 90 pixels and scaled down looks clean.
        font_ = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 56.0f, &config, kGlyphRanges);
    }
    if (!font_) {
        Log::Warning("UI font '{}' not found; using the built-in font", fontPath);
        font_ = io.Fonts->AddFontDefault();
        fallbackFont_ = true;
    }
    io.FontDefault = font_;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the atlas, which settles the font sizes read just below. With
    // the 56 pixel font the global scale becomes 18 / 56, about 0.32.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (font_->FontSize > 0)
        io.FontGlobalScale = 18.0f / font_->FontSize;  // developer panels at 18 px (known once built)
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The texture name travels through ImGui as an opaque id, and RenderDrawData casts it back. It
    // has to be set before the first NewFrame, which picks it up for text.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    // Frees ImGui's CPU copy, leaving pixels dangling; glTexImage2D has already copied the data.
    io.Fonts->ClearTexData();

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array records the attribute layout and the element buffer binding, so it must be
    // bound before both are set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes reach the shader as 0..1, undoing the packing done by Colour.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

// The wheel is added, not assigned, so several events before one frame add up. Position and button
// simply take the latest value.
void ImGuiLayer::SetMouse(glm::vec2 position, bool leftDown, float wheel) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(position.x, position.y);
    io.MouseDown[0] = leftDown;
    io.MouseWheel += wheel;
}

// ImGui works this out in NewFrame, so the answer dates from the last BeginFrame.
bool ImGuiLayer::wantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }

void ImGuiLayer::BeginFrame(glm::vec2 drawableSize, float deltaSeconds) {
    ImGui::SetCurrentContext(context_);
    // At least one pixel each way keeps the divisions by width and height in RenderDrawData
    // finite.
    size_ = glm::max(drawableSize, glm::vec2(1));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size_.x, size_.y);
    // ImGui requires a positive time step, so a zero delta is raised to 0.0001 s.
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    ImGui::NewFrame();
}

void ImGuiLayer::Paint(const ui::DrawList& items) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (const ui::UIDrawItem& item : items) {
        // Alpha below about 0.00196 would round to 0 of 255 anyway. Skipping happens before the
        // clip push, so pushes and pops stay paired.
        if (item.color.a <= 0.002f) continue;
        if (item.clipped) {  // a RectMask2D above: clip to its rectangle (screen y runs up, ImGui's down)
            const glm::vec2 lo = item.clipRect.min, hi = item.clipRect.max();
            // On a 600 pixel high screen a mask from y 100 to 300 becomes 300 to 500 here. The
            // last argument intersects it with the clip already in force.
            dl.PushClipRect(ImVec2(lo.x, size_.y - hi.y), ImVec2(hi.x, size_.y - lo.y), true);
        }
        if (item.kind == ui::UIDrawItem::Kind::Image)
            PaintPicture(dl, item);
        else
            PaintText(dl, item);
        // Popping here rather than in the painters covers their early returns too.
        if (item.clipped) dl.PopClipRect();
    }
}

// Compares width over height of picture and element. An unknown picture size or an empty element
// falls back to the whole rectangle.
glm::vec4 ImGuiLayer::FitInside(const ui::UIDrawItem& item) {
    if (!item.preserveAspect || item.picture.empty()) return {0, 0, 1, 1};
    const glm::ivec2 pixels = renderer_->TextureSize(item.picture);
    if (pixels.x <= 0 || pixels.y <= 0 || item.size.x <= 0 || item.size.y <= 0) return {0, 0, 1, 1};
    const float picture = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    const float rect = item.size.x / item.size.y;
    // The picture is relatively wider, so it spans the full width: a 2:1 picture in a square gets
    // h = 0.5 and fills t from 0.25 to 0.75.
    if (picture > rect) {
        const float h = rect / picture;
        return {0, 0.5f - h / 2, 1, 0.5f + h / 2};
    }
    const float w = picture / rect;
    return {0.5f - w / 2, 0, 0.5f + w / 2, 1};
}

// Draws a whole or cropped quad, or a fan for the radial fills. Positions are blended from the
// element's four corners, so a rotated element needs no special case.
void ImGuiLayer::PaintPicture(ImDrawList& dl, const ui::UIDrawItem& item) {
    const bool filled = item.imageType == ui::ImageType::Filled;
    const float amount = filled ? std::clamp(item.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0) return;
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer_->TextureFor(item.picture)));
    const ImU32 col = Colour(item.color);
    // (s, t) in the element's rectangle, 0..1 from its bottom-left, to screen
    // pixels (top-left origin). Corners run bottom-left, top-left, top-right, bottom-right.
    auto at = [&](float s, float t) {
        const glm::vec2 bottom = glm::mix(item.corners[0], item.corners[3], s);
        const glm::vec2 top = glm::mix(item.corners[1], item.corners[2], s);
        const glm::vec2 p = glm::mix(bottom, top, t);
        return ImVec2(p.x, size_.y - p.y);
    };
    // Flipped so that v = 0 lands on the element's top edge.
    auto uv = [](float s, float t) { return ImVec2(s, 1 - t); };
    // The place inside the rectangle: all of it, or the centred part of the picture's shape (its
    // shadow included).
    const glm::vec4 fit = FitInside(item);
    auto placed = [&](float s, float t) { return at(fit.x + s * (fit.z - fit.x), fit.y + t * (fit.w - fit.y)); };

    const bool radial =
        filled && item.fillMethod != ui::FillMethod::Horizontal && item.fillMethod != ui::FillMethod::Vertical;
    if (!radial && item.object && item.object->GetComponent<ui::Button>() && item.color.a > 0.5f) {
        // A button stands off the screen on a soft shadow below it.
        const float drop = std::clamp(item.size.y * 0.07f, 2.0f, 10.0f);
        // Screen y already runs down here, so adding drop lowers the shadow. A 100 pixel high
        // button gets 7 pixels. Drawing the button's own texture in a dark tint gives the shadow
        // the same silhouette.
        auto shadowAt = [&](float s, float t) {
            ImVec2 p = placed(s, t);
            return ImVec2(p.x, p.y + drop);
        };
        dl.AddImageQuad(texture, shadowAt(0, 0), shadowAt(1, 0), shadowAt(1, 1), shadowAt(0, 1), uv(0, 0), uv(1, 0),
                        uv(1, 1), uv(0, 1), Colour(glm::vec4(0.05f, 0.07f, 0.12f, 0.35f * item.color.a)));
    }
    if (!radial) {
        // The same limits crop both position and uv, so a partial fill reveals the picture instead
        // of squeezing it. Horizontal with amount 0.25 shows s from 0 to 0.25, or from 0.75 to 1
        // when fillOrigin is 1.
        float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
        if (filled && item.fillMethod == ui::FillMethod::Horizontal)
            (item.fillOrigin == 1 ? s0 : s1) = item.fillOrigin == 1 ? 1 - amount : amount;
        if (filled && item.fillMethod == ui::FillMethod::Vertical)
            (item.fillOrigin == 1 ? t0 : t1) = item.fillOrigin == 1 ? 1 - amount : amount;
        dl.AddImageQuad(texture, placed(s0, t0), placed(s1, t0), placed(s1, t1), placed(s0, t1), uv(s0, t0), uv(s1, t0),
                        uv(s1, t1), uv(s0, t1), col);
        return;
    }
    // Radial (quarter and half fills draw as full ones): a fan from the
    // centre sweeping amount x 360 degrees from the origin side.
    const float startAngle = glm::radians(-90.0f + 90.0f * static_cast<float>(item.fillOrigin % 4));  // 0 = bottom
    // Angles are measured with y up, so clockwise is negative: from the top (90 degrees), a
    // clockwise quarter ends at 0, the right side.
    const float sweep = glm::radians(360.0f * amount) * (item.fillClockwise ? -1.0f : 1.0f);
    const int steps = std::max(2, static_cast<int>(std::ceil(64 * amount)));
    dl.PushTextureID(texture);
    // The reservation must match the writes exactly: a centre plus steps + 1 rim points, and three
    // indices per triangle. A quarter fill has 16 steps, so 48 indices and 18 vertices.
    dl.PrimReserve(steps * 3, steps + 2);
    // Read after PrimReserve, which may restart the numbering at a new vertex offset, and before
    // the writes below advance it.
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    dl.PrimWriteVtx(at(0.5f, 0.5f), uv(0.5f, 0.5f), col);
    for (int i = 0; i <= steps; ++i) {
        const float a = startAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 d(std::cos(a), std::sin(a));
        // At 45 degrees k is about 0.707, which puts the point exactly on the corner (1, 1).
        const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));  // out to the square's edge
        const float s = 0.5f + d.x * k, t = 0.5f + d.y * k;
        dl.PrimWriteVtx(at(s, t), uv(s, t), col);
    }
    for (int i = 0; i < steps; ++i) {
        dl.PrimWriteIdx(base);
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    dl.PopTextureID();
}

void ImGuiLayer::PaintText(ImDrawList& dl, const ui::UIDrawItem& item) {
    if (item.text.empty() || item.fontSize <= 0.5f) return;
    // Text is laid out upright in the bounding box of the corners, even when the element is
    // rotated.
    glm::vec2 mn = item.corners[0], mx = item.corners[0];
    for (const auto& c : item.corners) {
        mn = glm::min(mn, c);
        mx = glm::max(mx, c);
    }
    // TextAnchor runs upper, middle, lower rows of left, centre, right.
    const int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    // ImGui reads 0 as no wrapping, so a wrapped box of no width still gets 1.
    const float wrapWidth = item.wrap ? std::max(1.0f, mx.x - mn.x) : 0.0f;
    const ImVec2 size = font_->CalcTextSizeA(item.fontSize, FLT_MAX, wrapWidth, item.text.c_str());
    float x = mn.x;
    if (column == 1) x = (mn.x + mx.x - size.x) * 0.5f;
    if (column == 2) x = mx.x - size.x;
    float top = mx.y;  // screen y of the text's top edge (y up)
    // For a box from y 100 to 200 and text 40 high, top is 170, leaving 30 pixels above and below.
    if (row == 1) top = (mn.y + mx.y + size.y) * 0.5f;
    if (row == 2) top = mn.y + size.y;
    // Whole pixels keep the glyphs from blurring.
    const ImVec2 at(std::round(x), std::round(size_.y - top));
    // Light captions get a dark outline and a drop shadow so they read over pale asphalt, sky or
    // a bright card alike; dark captions sit on light cards and get a soft shadow only.
    const float luminance = 0.299f * item.color.r + 0.587f * item.color.g + 0.114f * item.color.b;
    // One sixteenth of the font size: 32 pixel text gets a 2 pixel edge.
    const float edge = std::clamp(item.fontSize / 16.0f, 1.0f, 4.0f);
    const float alpha = item.color.a;
    if (luminance > 0.55f) {
        const ImU32 outline = Colour(glm::vec4(0.08f, 0.11f, 0.18f, 0.85f * alpha));
        dl.AddText(font_, item.fontSize, ImVec2(at.x, at.y + edge * 1.6f), Colour(glm::vec4(0, 0, 0, 0.35f * alpha)),
                   item.text.c_str(), nullptr, wrapWidth);
        // Four diagonal copies close the ring at these widths for half the fill of eight.
        for (const ImVec2 d : {ImVec2(1, 1), ImVec2(-1, 1), ImVec2(1, -1), ImVec2(-1, -1)})
            dl.AddText(font_, item.fontSize, ImVec2(at.x + d.x * edge, at.y + d.y * edge), outline, item.text.c_str(),
                       nullptr, wrapWidth);
    } else {
        dl.AddText(font_, item.fontSize, ImVec2(at.x, at.y + edge), Colour(glm::vec4(1, 1, 1, 0.3f * alpha)),
                   item.text.c_str(), nullptr, wrapWidth);
    }
    // Drawn last so the caption covers its shadow and outline; all copies share wrapWidth and so
    // break lines alike.
    dl.AddText(font_, item.fontSize, at, Colour(item.color), item.text.c_str(), nullptr, wrapWidth);
}

void ImGuiLayer::EndFrame() {
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    if (ImDrawData* data = ImGui::GetDrawData()) RenderDrawData(*data);
}

void ImGuiLayer::RenderDrawData(ImDrawData& data) {
    if (data.CmdListsCount == 0) return;
    const float W = data.DisplaySize.x, H = data.DisplaySize.y;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that it accumulates as coverage: half-transparent UI over an
    // opaque pixel leaves alpha at 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(W), static_cast<GLsizei>(H));
    const float L = data.DisplayPos.x, T = data.DisplayPos.y;
    // Column-major, mapping the top-left of the display to (-1, 1) and the bottom-right to (1,
    // -1).
    const float ortho[16] = {2.0f / W,        0, 0, 0, 0, -2.0f / H, 0, 0, 0, 0, -1, 0, -(2 * L + W) / W,
                             (2 * T + H) / H, 0, 1};
    glUseProgram(program_.id());
    glUniformMatrix4fv(projection_, 1, GL_FALSE, ortho);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Each list replaces the whole buffer, so its offsets count from zero.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            const ImVec2 clipMin(cmd.ClipRect.x - L, cmd.ClipRect.y - T),
                clipMax(cmd.ClipRect.z - L, cmd.ClipRect.w - T);
            // An empty clip draws nothing, and a negative scissor size would be a GL error.
            if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
            // GL measures the scissor from the bottom: with H = 600, a clip from 100 to 200 starts
            // at 400.
            glScissor(static_cast<GLint>(clipMin.x), static_cast<GLint>(H - clipMax.y),
                      static_cast<GLsizei>(clipMax.x - clipMin.x), static_cast<GLsizei>(clipMax.y - clipMin.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            void* first = reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            // Offsets other than zero arise only when Init has set the VtxOffset flag, so contexts
            // without base-vertex draws stay on the plain call.
            if (cmd.VtxOffset == 0)
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, first);
            else
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, first,
                                         static_cast<GLint>(cmd.VtxOffset));
            renderer_->CountDrawCall(static_cast<int>(cmd.ElemCount / 3));
        }
    }
    // Scissoring must end here or it would also limit later clears. Blending, culling and the
    // viewport keep the values set above, so later passes have to set their own.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
