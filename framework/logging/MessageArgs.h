#pragma once
#include "framework/logging/FormatArg.h"

#include <cstdint>
#include <string_view>

namespace Talvex::FilteredLogger {

// A format call's text and arguments, kept unformatted until an output accepts the message.
struct MessageArgs {
    // argsCount value that selects `parameters`.
    static constexpr std::uint16_t kParametersCount = 32767;

    std::string_view format;
    FormatArg arg1, arg2, arg3;
    // 0 (the format is the text, unformatted), 1, 2, 3, or kParametersCount.
    std::uint16_t argsCount = 0;
    ArgumentArray parameters;

    // The text of the message into out (appended).
    void FormatTo(FormatBuffer& out) const;
};

// Composite formatting: {index[,alignment][:specifier]}, {{ and }} for literal braces. A format
// that does not parse, or names an argument that was not given, is written unformatted rather
// than lose the message.
bool FormatComposite(std::string_view format, ArgumentArray args, FormatBuffer& out);

}  // namespace Talvex::FilteredLogger
