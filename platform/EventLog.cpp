/*
 * Keeps the newest platform events in memory and, when a path is set, appends each one to that
 * file as it arrives. Record builds the event, writes it through Append and then moves it into the
 * queue, while the readers return copies. The queue, path, descriptor and failure flag live in one
 * Store guarded by its mutex. A failed write stops file output until WriteTo or Reset clears the
 * flag.
 */
#include "platform/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace platform {
namespace {

struct Store {
    std::mutex mutex;
    std::deque<PlatformEvent> events;
    std::filesystem::path file;
    int fd = -1;
    bool failed = false;  // the file could not be written: reported once, memory only from then on

    // Also clears the failure flag, so a newly set path gets its own attempt. Callers hold the
    // mutex.
    void CloseFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        failed = false;
    }
};

Store& Shared() {
    static Store store;
    return store;
}

const engine::ProcessState::Entry kReset{"platform.event-log", [] { EventLog::Reset(); }};

// Appends one line; false when the file cannot be opened or written.
bool Append(Store& s, const std::string& line, std::string& error) {
    // Opened on the first event and then kept open; O_APPEND puts new lines after whatever the
    // file already holds.
    if (s.fd < 0) {
        s.fd = ::open(s.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (s.fd < 0) {
            error = std::strerror(errno);
            return false;
        }
    }
    const char* data = line.data();
    std::size_t left = line.size();
    // write may take only part of the line: if 60 of 100 bytes go out, the loop goes on with the
    // other 40. An interrupted call is tried again.
    while (left > 0) {
        const ssize_t n = ::write(s.fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string PlatformEvent::ToJsonLine() const {
    const nlohmann::ordered_json line{{"standIn", standIn}, {"call", call}, {"details", details}};
    // Replace, not throw, on text that is not UTF-8: the log must never take a stand-in down.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void EventLog::Record(std::string_view standIn, std::string_view call, nlohmann::json details) {
    // Keeps details an object for readers: a bare 5 becomes {"value": 5}.
    if (!details.is_object()) details = nlohmann::json{{"value", std::move(details)}};
    PlatformEvent event{std::string(standIn), std::string(call), std::move(details)};
    std::string failure;
    std::filesystem::path failedFile;
    {
        Store& s = Shared();
        std::lock_guard lock(s.mutex);
        if (!s.file.empty() && !s.failed) {
            std::string error;
            if (!Append(s, event.ToJsonLine(), error)) {
                s.failed = true;
                failure = error;
                failedFile = s.file;
            }
        }
        // Must follow the write, since the event is moved away here. The 1025th event pushes out
        // the oldest.
        s.events.push_back(std::move(event));
        while (s.events.size() > kMemoryWindow) s.events.pop_front();
    }
    // Logged after the lock is released: a log handler that recorded an event would otherwise
    // block on the same mutex.
    if (!failure.empty())
        engine::Log::Warning("platform event log: cannot write {} ({}); events stay in memory only",
                             failedFile.string(), failure);
}

std::vector<PlatformEvent> EventLog::Events() {
    Store& s = Shared();
    std::lock_guard lock(s.mutex);
    return {s.events.begin(), s.events.end()};
}

std::vector<PlatformEvent> EventLog::EventsOf(std::string_view standIn) {
    std::vector<PlatformEvent> out;
    // Events returns a copy, so moving out of it leaves the store intact.
    for (PlatformEvent& e : Events())
        if (e.standIn == standIn) out.push_back(std::move(e));
    return out;
}

std::vector<PlatformEvent> EventLog::EventsOf(std::string_view standIn, std::string_view call) {
    std::vector<PlatformEvent> out;
    for (PlatformEvent& e : Events())
        if (e.standIn == standIn && e.call == call) out.push_back(std::move(e));
    return out;
}

void EventLog::WriteTo(std::filesystem::path file) {
    Store& s = Shared();
    std::lock_guard lock(s.mutex);
    s.CloseFile();
    s.file = std::move(file);
}

std::filesystem::path EventLog::File() {
    Store& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.file;
}

void EventLog::Reset() {
    Store& s = Shared();
    std::lock_guard lock(s.mutex);
    s.CloseFile();
    s.file.clear();
    s.events.clear();
}

}  // namespace platform
