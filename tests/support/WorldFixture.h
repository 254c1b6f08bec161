#pragma once
// A headless world on a virtual clock, and a log capture, for tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

constexpr double kFrame = 1.0 / 60.0;

inline void StepFrames(engine::World& world, int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
}

inline void StepSeconds(engine::World& world, double seconds, double dt = kFrame) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    StepFrames(world, frames, dt);
}

// Collects engine log lines while alive (console output is kept).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    bool Contains(const std::string& fragment) const;
    int Count(engine::LogLevel level) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    int id_;
};

}  // namespace testing_support
