#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "apps/game/WindowSession.h"

namespace app {
namespace {

// Beside the program's libraries (lib/ next to bin/), then wherever the loader looks.
void* OpenWindowModule(std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path file = self.parent_path().parent_path() / "lib" / kWindowModuleFile;
        if (std::filesystem::exists(file, ec))
            if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    if (void* handle = dlopen(kWindowModuleFile, RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* why = dlerror();
    error = why ? why : "not found";
    return nullptr;
}

}  // namespace

int RunInWindow(const WindowSession& session) {
    std::string error;
    void* module = OpenWindowModule(error);
    if (!module) {
        std::fprintf(stderr, "truckpark: cannot open a window (%s); use --headless\n", error.c_str());
        return 3;
    }
    auto run = reinterpret_cast<RunWindowFunction>(dlsym(module, kRunWindowSymbol));
    if (!run) {
        std::fprintf(stderr, "truckpark: cannot open a window (%s has no %s); use --headless\n", kWindowModuleFile,
                     kRunWindowSymbol);
        return 3;
    }
    // The module stays loaded to the end of the process: the renderer may leave work to its exit.
    return run(session);
}

}  // namespace app
