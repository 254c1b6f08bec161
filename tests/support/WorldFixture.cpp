/*
 * Registers a log sink that stores each line under a mutex, and answers queries from copies of
 * those lines.
 */
#include "tests/support/WorldFixture.h"

#include <mutex>

namespace testing_support {

struct LogCapture::Shared {
    std::mutex mutex;
    std::vector<Line> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
    // The sink holds its own reference to the shared state and does not touch `this`, so the mutex
    // and lines last as long as the sink does.
    auto shared = shared_;
    id_ = engine::Log::AddSink([shared](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(shared->mutex);
        shared->lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { engine::Log::RemoveSink(id_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

bool LogCapture::Contains(const std::string& fragment) const {
    // Searches a snapshot, with the mutex already released.
    for (const auto& l : lines())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(engine::LogLevel level) const {
    int n = 0;
    for (const auto& l : lines()) n += l.level == level;
    return n;
}

}  // namespace testing_support
