/*
 * Opens an SDL window with an OpenGL or OpenGL ES context and turns SDL events into calls on the
 * input system. After Open succeeds, the caller polls events and swaps each frame; PollEvents
 * drains the queue through HandleEvent and returns false once a quit has arrived. SDL positions
 * count from the top-left, in window units for the mouse, and become drawable pixels from the
 * bottom-left for the input system, while the ImGui layer keeps the top-left origin. mouseDown_
 * and fingers_ remember which presses were passed on, so that releases can be matched to them.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ImGuiLayer.h"

namespace engine {

// The three range checks need Key to list its letters, digits and function keys in unbroken runs,
// as SDL does: SDLK_c becomes Key::A + 2. Both Enter keys give Return, and an unmapped key gives
// None, which HandleEvent ignores.
Key KeyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        // Android's back button arrives as this key.
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            return Key::None;
    }
}

// The context goes before the window it was made for. The subsystem is released only if Open got
// as far as a window, because Open releases it itself when window creation fails.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    // A touch is a touch: do not also report it as the mouse, nor the mouse as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The comma expression stores the message and then returns false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = std::string("SDL video: ") + SDL_GetError(), false;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error = std::string("window: ") + SDL_GetError();
        // With window_ null the destructor will not release the subsystem, so it is done here. The
        // later failures leave the window and context to the destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string(options.gles ? "OpenGL ES 3.0 context: " : "OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy reports a version as ten times the major number plus the minor, so 3.3 is 33.
    const int needed = options.gles ? 30 : 33;
    // The second test refuses the wrong kind of context, such as desktop GL when ES was asked for,
    // even if its version number is high enough.
    if (epoxy_gl_version() < needed || epoxy_is_desktop_gl() == options.gles) {
        error = std::string(options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is required; the driver offers " +
                std::to_string(epoxy_gl_version());
        return false;
    }
    // vsync_ becomes true only if the driver accepts the interval, not merely because it was
    // requested.
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    if (options.fullscreen) SetFullscreen(true);
    Log::Info("window {}x{} ({}), OpenGL {}", options.width, options.height, vsync_ ? "vsync" : "no vsync",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    // The flag follows SDL's result, so a refused switch leaves it at the old state. The desktop
    // variant keeps the display's current mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::SetSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

glm::ivec2 Window::drawableSize() const {
    // Starting from 1 and clamping to 1 means callers can divide by these sizes even with no
    // window or an empty one.
    int w = 1, h = 1;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

glm::ivec2 Window::windowSize() const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

glm::vec2 Window::ToScreen(float x, float y) const {
    // On a high-density display the two sizes differ. With an 800x600 window and a 1600x1200
    // drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    const glm::vec2 scale = glm::vec2(drawableSize()) / glm::vec2(windowSize());
    return {x * scale.x, static_cast<float>(drawableSize().y) - y * scale.y};
}

// Maps SDL's finger ids, which can be any number, to small slots that stay fixed while the finger
// is down. With allocate false an unknown finger gives -1, which happens for moves and lifts after
// a focus loss has emptied the map.
int Window::FingerSlot(long long finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int slot = 0;  // the lowest id not in use, as phones number fingers
    // Tries slots from 0 upwards until no finger holds one: with 0 and 2 in use, 0 is taken, 1 is
    // free and the loop stops there. The break skips the increment, so slot is still the free one.
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (const auto& [f, s] : fingers_) taken = taken || s == slot;
        if (!taken) break;
    }
    fingers_[finger] = slot;
    return slot;
}

bool Window::PollEvents(InputSystem* input, ImGuiLayer* imgui) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, input, imgui);
    // The overlay gets the mouse state once, after the queue is drained, scaled to drawable pixels
    // but not flipped.
    if (imgui) {
        int x = 0, y = 0;
        const Uint32 buttons = SDL_GetMouseState(&x, &y);
        const glm::vec2 scale = glm::vec2(drawableSize()) / glm::vec2(windowSize());
        imgui->SetMouse({static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y},
                        (buttons & SDL_BUTTON_LMASK) != 0);
    }
    // Nothing here clears quit_, so later calls return false as well.
    return !quit_;
}

void Window::HandleEvent(const SDL_Event& e, InputSystem* input, ImGuiLayer* imgui) {
    const bool overlayHasMouse = imgui && imgui->wantsMouse();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus may never arrive, so
            // everything held is let go now. With mouseDown_ and fingers_ reset, a late left
            // release or finger lift is dropped instead of being reported twice.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input) {
                input->ReleaseAll();
                mouseDown_ = false;
                fingers_.clear();
            }
            break;
        case SDL_KEYDOWN: {
            // A held key repeats, but the game should see a single press.
            if (e.key.repeat) break;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // The fullscreen shortcuts end here, so neither the callback nor the input system gets
            // the press.
            if (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN)) {
                ToggleFullscreen();
                break;
            }
            const Key key = KeyFromSdl(e.key.keysym.sym);
            if (key == Key::None) break;
            // Runs even when there is no input system.
            if (onKeyPressed) onKeyPressed(key);
            if (input) input->KeyDown(key);
            break;
        }
        case SDL_KEYUP: {
            const Key key = KeyFromSdl(e.key.keysym.sym);
            if (key != Key::None && input) input->KeyUp(key);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from touches are skipped, since the finger cases already
            // report them.
            if (e.button.which == SDL_TOUCH_MOUSEID || !input) break;
            // The overlay takes only left presses; the other buttons still reach the game.
            // mouseDown_ stays false, which makes the matching release be dropped too.
            if (e.button.button == SDL_BUTTON_LEFT && overlayHasMouse) break;
            if (e.button.button <= 3) {
                // SDL counts left 1, middle 2, right 3, while the input system is given left 0,
                // right 1, middle 2.
                const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                input->MouseButtonDown(b, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (b == 0) mouseDown_ = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || !input) break;
            if (e.button.button <= 3) {
                const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                if (b == 0 && !mouseDown_) break;  // the press went to the overlay
                input->MouseButtonUp(b, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (b == 0) mouseDown_ = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !input) break;
            input->MouseMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!input) break;
            const glm::vec2 size(drawableSize());
            // Finger positions are fractions of the window from the top-left, so they scale
            // straight to drawable pixels: (0.25, 0.1) on 1600x1200 becomes (400, 1080).
            const glm::vec2 p(e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y);
            // Only a finger going down may claim a slot.
            const int slot = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN)
                input->TouchDown(slot, p);
            else if (e.type == SDL_FINGERMOTION)
                input->TouchMove(slot, p);
            else {
                input->TouchUp(slot, p);
                // The slot is freed only after TouchUp has used it, and the next finger can then
                // take it.
                fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
