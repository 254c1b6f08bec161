/*
 * Keeps the state of one walk in a shared object that steps from target to target, either directly
 * or from the continuation of a target's future. With three targets answering false, an exception
 * and true, it runs Ask(0), Ask(1), Ask(2) and then Finish(true). Each way out goes through
 * Finish, which warns if nobody handled the event and then calls `done` if it is set.
 */
#include "framework/crosspromo/TargetChain.h"

#include <memory>

#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {
namespace {

struct Walk : std::enable_shared_from_this<Walk> {
    std::size_t count = 0;
    std::function<AsyncBool(std::size_t)> ask;
    ChainMessages messages{};
    std::function<void()> done;

    void Finish(bool handled) {
        if (!handled) Log::Warning(messages.noTarget);
        if (done) done();
    }

    void Ask(std::size_t index) {
        // Also covers an empty chain: with a count of 0, Ask(0) ends the walk as unhandled without
        // calling `ask`.
        if (index >= count) {
            Finish(false);
            return;
        }
        AsyncBool answer;
        try {
            answer = ask(index);
        } catch (...) {
            Log::WarningFormat(LocatedFormat(messages.targetError), DescribeError(std::current_exception()));
            Ask(index + 1);
            return;
        }
        // A future with no state behind it could never call back, so it counts as not handled,
        // without a warning.
        if (!answer.Valid()) {
            Ask(index + 1);
            return;
        }
        // The captured pointer keeps the walk alive while an answer is pending, since
        // WalkTargetChain drops its own on return.
        answer.Then([self = shared_from_this(), index](const AsyncBool& result) {
            if (result.IsFaulted()) {
                Log::WarningFormat(LocatedFormat(self->messages.targetError), DescribeError(result.Exception()));
                self->Ask(index + 1);
            } else if (result.Result()) {
                self->Finish(true);
            } else {
                self->Ask(index + 1);
            }
        });
    }
};

}  // namespace

void WalkTargetChain(std::size_t count, std::function<AsyncBool(std::size_t)> ask, ChainMessages messages,
                     std::function<void()> done) {
    auto walk = std::make_shared<Walk>();
    walk->count = count;
    walk->ask = std::move(ask);
    walk->messages = messages;
    walk->done = std::move(done);
    walk->Ask(0);
}

std::string DescribeError(const std::exception_ptr& error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace Talvex::CrossPromo
