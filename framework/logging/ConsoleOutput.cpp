#include "framework/logging/ConsoleOutput.h"

#include <cstdio>

namespace Talvex::FilteredLogger {

void ConsoleOutput::Log(std::string_view message, std::uint32_t, Severity severity, const engine::Object*) {
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    // One locked write per line, so lines from several threads never interleave.
    flockfile(stdout);
    fwrite_unlocked(message.data(), 1, message.size(), stdout);
    fputc_unlocked('\n', stdout);
    funlockfile(stdout);
}

}  // namespace Talvex::FilteredLogger
