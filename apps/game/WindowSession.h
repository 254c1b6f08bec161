#pragma once
// What the game program hands its window module: the world to show and what the run reports. The
// window stack (SDL, GL, audio) lives in that module, which the program loads only to open a window,
// so a headless run never maps those libraries. Plain data and callbacks: the module needs no symbol
// of the program.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app {

struct WindowSession {
    engine::World* world = nullptr;
    bool autoplay = false;
    std::optional<int> frames;         // stop after this many frames
    std::string screenshot;            // write a PNG of the last frame here (then frames default to 240)
    std::optional<int> width, height;  // the window's size in pixels (the window's own default without)
    bool gles = false;                 // an OpenGL ES 3.0 context, as phones have
    std::function<bool()> autoplayDone;
    std::function<void()> printSummary;
    std::function<int()> exitCode;            // the run's own exit code (autoplay results)
    std::function<std::string()> statusText;  // the developer overlay's status line
    std::function<double()> physicsMs;        // physics time of the last frame
};

// The module's entry point, looked up by this name: runs the frame loop in a window and returns the
// program's exit code (3 when no window can be opened).
using RunWindowFunction = int (*)(const WindowSession& session);
inline constexpr const char* kRunWindowSymbol = "truckpark_run_window";
// The module's file, beside the program's libraries.
inline constexpr const char* kWindowModuleFile = "libtruckpark_window.so";

// Loads the window module and runs the session in it; 3 with a message on stderr when the module
// cannot be loaded.
int RunInWindow(const WindowSession& session);

}  // namespace app
