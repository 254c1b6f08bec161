#include "RenderDemoRun.h"

#include <stb_image.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "tests/support/TempDir.h"

namespace render_test {
namespace {

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

const char* kXvfb = "xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' ";

}  // namespace

std::string XServerProblem() {
    static const std::string problem = [] {
        if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0) return std::string("xvfb-run is not installed");
        if (Shell(std::string(kXvfb) + "true >/dev/null 2>&1") != 0) return std::string("Xvfb cannot start here");
        return std::string();
    }();
    return problem;
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

int RunDemo(const std::string& arguments, const std::filesystem::path& log) {
    return RunProgram("render_demo", arguments, log);
}

int RunProgram(const std::string& name, const std::string& arguments, const std::filesystem::path& log) {
    const std::string program = testing_support::BuiltProgram(name).string();
    // The program runs from a small script that records its own exit status:
    // xvfb-run's exit code mixes in its own clean-up (a temporary folder it
    // could not remove exits 5 after a program that exited 1), which is not the
    // program's result.
    const std::filesystem::path script = log.string() + ".run.sh";
    const std::filesystem::path status = log.string() + ".status";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\n'" << program << "' " << arguments << "\necho $? >'" << status.string() << "'\n";
    }
    // The dummy audio driver exercises the mixer without a sound card. Under
    // AddressSanitizer the GL driver's and D-Bus's own allocations at exit would
    // read as leaks (no frames of ours), so leak checking is off for these
    // programs; the headless tests still check our code for leaks.
    const std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " +
                                std::string(kXvfb) + "sh '" + script.string() + "' >'" + log.string() + "' 2>&1";
    // On a loaded machine Xvfb now and then fails to come up in time; that is
    // not the program's result, so try again.
    int code = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ignored;
        std::filesystem::remove(status, ignored);
        code = Shell(command);
        if (ReadAll(log).find("Xvfb failed to start") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // The program ran when its status was written; otherwise report the
    // runner's own code (Xvfb never started, the shell failed).
    std::ifstream in(status);
    int programCode = 0;
    if (in >> programCode) return programCode;
    return code;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool LoadPng(const std::filesystem::path& file, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &out.width, &out.height, &n, 3);
    if (!data) return false;
    out.rgb.assign(data, data + size_t(out.width) * size_t(out.height) * 3);
    stbi_image_free(data);
    return true;
}

}  // namespace render_test
