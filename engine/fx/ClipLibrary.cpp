/*
 * Holds the process-wide table of named sound clips and converts clips between sample rates.
 * Registering stores either a finished clip or a function that makes it; Find runs that function
 * on first use and keeps the outcome. One mutex guards the table, and clips are handed out as
 * shared pointers to const data, so readers use them without the lock.
 */
#include "engine/fx/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Holds a clip, or a function still to be run, or neither once a deferred result has been refused.
struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::function<AudioClip()> make;  // set until a deferred clip is made
};

struct Library {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> clips;
    // Atomic, so revision() can be polled without taking the mutex.
    std::atomic<std::uint64_t> revision{1};
};

bool IsClip(std::string_view name, const AudioClip& clip) {
    if (!clip.samples.empty() && clip.sampleRate > 0) return true;
    Log::Warning("sound clip '{}': {} samples at {} Hz is not a clip", name, clip.samples.size(), clip.sampleRate);
    return false;
}

Library& Lib() {
    // Built on first use, so clips can be registered even during static initialisation.
    static Library lib;
    return lib;
}

}  // namespace

AudioClip AudioClip::Resampled(int rate) const {
    if (rate <= 0 || sampleRate <= 0 || rate == sampleRate || samples.empty())
        return {samples, rate > 0 ? rate : sampleRate};
    const double step = static_cast<double>(sampleRate) / rate;  // source samples per output sample
    // Rounds to the nearest sample count: 4 samples at 2 Hz taken to 4 Hz give step 0.5 and 8
    // samples.
    const auto count = static_cast<size_t>(std::llround(static_cast<double>(samples.size()) / step));
    AudioClip out{std::vector<float>(std::max<size_t>(count, 1)), rate};
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = std::min(static_cast<size_t>(at), last);
        const auto frac = static_cast<float>(at - static_cast<double>(k));
        // Past the last source sample both ends are that sample, so the tail holds its value
        // instead of reading beyond the vector.
        const float a = samples[k], b = samples[std::min(k + 1, last)];
        out.samples[i] = a + (b - a) * frac;
    }
    return out;
}

bool ClipLibrary::Register(std::string name, AudioClip clip) {
    if (!IsClip(name, clip)) return false;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.clips[std::move(name)] = {std::make_shared<const AudioClip>(std::move(clip)), nullptr};
    ++lib.revision;
    return true;
}

void ClipLibrary::RegisterDeferred(std::string name, std::function<AudioClip()> make) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.clips[std::move(name)] = {nullptr, std::move(make)};
    ++lib.revision;
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    std::unique_lock lock(lib.mutex);
    auto it = lib.clips.find(name);
    if (it == lib.clips.end()) return nullptr;
    if (!it->second.make) return it->second.clip;
    // Made outside the lock, which the audio output's thread may be waiting for.
    std::function<AudioClip()> make = it->second.make;
    lock.unlock();
    AudioClip made = make ? make() : AudioClip{};
    std::shared_ptr<const AudioClip> clip =
        IsClip(name, made) ? std::make_shared<const AudioClip>(std::move(made)) : nullptr;
    lock.lock();
    // The iterator is still valid: map nodes do not move and nothing here erases entries.
    Entry& e = it->second;
    // If two threads made the same clip, the first one back stores it and the second returns that
    // one. A refused result clears make as well, so later lookups answer null without trying
    // again.
    if (e.make) {  // not replaced meanwhile
        e.make = nullptr;
        e.clip = std::move(clip);
    }
    return e.clip;
}

std::vector<std::string> ClipLibrary::Names() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    out.reserve(lib.clips.size());
    // Names come out sorted, and include deferred clips that are not made yet or were refused.
    for (const auto& [name, clip] : lib.clips) out.push_back(name);
    return out;
}

std::uint64_t ClipLibrary::revision() { return Lib().revision.load(); }

}  // namespace engine
