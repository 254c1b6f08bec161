#include "engine/fx/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Library {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::atomic<std::uint64_t> revision{1};
};

Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

AudioClip AudioClip::Resampled(int rate) const {
    if (rate <= 0 || sampleRate <= 0 || rate == sampleRate || samples.empty())
        return {samples, rate > 0 ? rate : sampleRate};
    const double step = static_cast<double>(sampleRate) / rate;  // source samples per output sample
    const auto count = static_cast<size_t>(std::llround(static_cast<double>(samples.size()) / step));
    AudioClip out{std::vector<float>(std::max<size_t>(count, 1)), rate};
    const size_t last = samples.size() - 1;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = std::min(static_cast<size_t>(at), last);
        const auto frac = static_cast<float>(at - static_cast<double>(k));
        const float a = samples[k], b = samples[std::min(k + 1, last)];
        out.samples[i] = a + (b - a) * frac;
    }
    return out;
}

bool ClipLibrary::Register(std::string name, AudioClip clip) {
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        Log::Warning("sound clip '{}': {} samples at {} Hz is not a clip", name, clip.samples.size(), clip.sampleRate);
        return false;
    }
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.clips[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
    ++lib.revision;
    return true;
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.clips.find(name);
    return it == lib.clips.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::Names() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    out.reserve(lib.clips.size());
    for (const auto& [name, clip] : lib.clips) out.push_back(name);
    return out;
}

std::uint64_t ClipLibrary::revision() { return Lib().revision.load(); }

}  // namespace engine
