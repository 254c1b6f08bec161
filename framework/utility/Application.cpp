/*
 * Holds a process-wide snapshot of the application's facts, guarded by one mutex.
 * CacheRuntimeValues replaces the whole snapshot from the configured source or the defaults, and
 * the accessors read or overwrite single fields through the Get and Set templates. Until the first
 * caching or setter call, the fields hold the struct's initial values: empty paths and false
 * flags.
 */
#include "framework/utility/Application.h"

#include "framework/config/BuildKind.h"

#include <mutex>

namespace Talvex {
namespace {

struct State {
    std::mutex mutex;
    ApplicationRuntimeValues values;
    Application::RuntimeSource source;
};

State& TheState() {
    static State state;
    return state;
}

template <class T>
using Field = T ApplicationRuntimeValues::*;

// Returns a copy made while the lock is held, so the caller's value can't change under a later
// Set.
template <class T>
T Get(Field<T> field) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.values.*field;
}

// T is deduced from both arguments, so the value must have exactly the field's type: a string
// literal passed for a std::string field would not compile.
template <class T>
void Set(Field<T> field, T value) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.values.*field = std::move(value);
}

}  // namespace

// The persistent and cache paths are left empty, and streaming assets share the content folder.
ApplicationRuntimeValues Application::DefaultRuntimeValues() {
    ApplicationRuntimeValues values;
    values.dataPath = TP_DEFAULT_CONTENT_DIR;
    values.streamingAssetsPath = values.dataPath;
    values.isBatchMode = false;
    values.applicationIsPlaying = true;
    values.isDevelopmentBuild = CurrentBuildKind() != BuildKind::Release;
    return values;
}

// Storing a source doesn't refresh the snapshot; the new values appear only after
// CacheRuntimeValues runs.
void Application::SetRuntimeSource(RuntimeSource source) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

// The source is copied under the lock but called outside it: the mutex is not recursive, so a
// source that reads Application::DataPath() would otherwise deadlock. The result replaces every
// field, including those changed by setters: after SetIsBatchMode(true), caching from the defaults
// makes it false again.
void Application::CacheRuntimeValues() {
    RuntimeSource source;
    {
        auto& s = TheState();
        std::lock_guard lock(s.mutex);
        source = s.source;
    }
    auto values = source ? source() : DefaultRuntimeValues();
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.values = std::move(values);
}

bool Application::IsBatchMode() { return Get(&ApplicationRuntimeValues::isBatchMode); }
void Application::SetIsBatchMode(bool value) { Set(&ApplicationRuntimeValues::isBatchMode, value); }
std::string Application::DataPath() { return Get(&ApplicationRuntimeValues::dataPath); }
void Application::SetDataPath(std::string value) { Set(&ApplicationRuntimeValues::dataPath, std::move(value)); }
std::string Application::PersistentDataPath() { return Get(&ApplicationRuntimeValues::persistentDataPath); }
void Application::SetPersistentDataPath(std::string value) {
    Set(&ApplicationRuntimeValues::persistentDataPath, std::move(value));
}
std::string Application::TemporaryCachePath() { return Get(&ApplicationRuntimeValues::temporaryCachePath); }
void Application::SetTemporaryCachePath(std::string value) {
    Set(&ApplicationRuntimeValues::temporaryCachePath, std::move(value));
}
std::string Application::StreamingAssetsPath() { return Get(&ApplicationRuntimeValues::streamingAssetsPath); }
void Application::SetStreamingAssetsPath(std::string value) {
    Set(&ApplicationRuntimeValues::streamingAssetsPath, std::move(value));
}
bool Application::ApplicationIsPlaying() { return Get(&ApplicationRuntimeValues::applicationIsPlaying); }
void Application::SetApplicationIsPlaying(bool value) { Set(&ApplicationRuntimeValues::applicationIsPlaying, value); }
bool Application::IsDevelopmentBuild() { return Get(&ApplicationRuntimeValues::isDevelopmentBuild); }
void Application::SetIsDevelopmentBuild(bool value) { Set(&ApplicationRuntimeValues::isDevelopmentBuild, value); }

}  // namespace Talvex
