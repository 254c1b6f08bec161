#pragma once
// Walks a chain of targets: asks each in turn and stops at the first that answers true. A target
// that throws or answers with an error is logged as a warning and the next one is asked.
#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

struct ChainMessages {
    const char* targetError;  // a format with the error as {0}
    const char* noTarget;
};

// `ask(i)` asks target i of `count`; `done` runs once the walk has ended, however it ended.
void WalkTargetChain(std::size_t count, std::function<AsyncBool(std::size_t)> ask, ChainMessages messages,
                     std::function<void()> done);

// The text of an error: its what() for a standard exception.
std::string DescribeError(const std::exception_ptr& error);

}  // namespace Talvex::CrossPromo
