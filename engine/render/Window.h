#pragma once
// The desktop window: SDL2, resizable, high-DPI aware, with an OpenGL 3.3
// core context (or OpenGL ES 3.0 when asked) (entry points through libepoxy). Events feed the world's
// InputSystem: the mouse's left button as the single pointer, real touches
// as touches (never doubled as mouse events), keys by engine::Key; Escape is
// the back key. F11 and Alt+Enter toggle fullscreen.
#include <functional>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class ImGuiLayer;
class InputSystem;

struct WindowOptions {
    std::string title = "truckpark";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for tests and benchmarks that only read pixels back
    bool gles = false;    // an OpenGL ES 3.0 context (what phones offer) instead of desktop 3.3 core
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(const WindowOptions& options, std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // Handles every pending event; false once the user closed the window.
    bool PollEvents(InputSystem* input, ImGuiLayer* imgui);
    void Swap();

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    void SetSize(int width, int height);

    glm::ivec2 drawableSize() const;  // pixels of the framebuffer
    glm::ivec2 windowSize() const;    // the window manager's units
    bool vsync() const { return vsync_; }

    // Called for each key pressed (not repeats), before the input system sees it.
    std::function<void(Key)> onKeyPressed;

    SDL_Window* handle() const { return window_; }

private:
    void HandleEvent(const SDL_Event& e, InputSystem* input, ImGuiLayer* imgui);
    glm::vec2 ToScreen(float windowX, float windowY) const;
    int FingerSlot(long long sdlFinger, bool allocate);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
};

// SDL's key code to ours (Key::None when unmapped).
Key KeyFromSdl(int sdlKeycode);

}  // namespace engine
