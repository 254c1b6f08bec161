#pragma once
// Sound clips by name: mono float samples in [-1, 1] with the rate they were
// made at. Whoever owns a clip registers it (the game synthesises its own at
// start); an audio output reads them here, converting to its device's rate,
// and picks up clips registered or replaced after it opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::vector<float> samples;
    int sampleRate = 44100;

    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
    }
    // The same sound at another rate (linear interpolation; the length in
    // seconds is kept to the nearest sample).
    AudioClip Resampled(int rate) const;
};

class ClipLibrary {
public:
    // Adds or replaces the clip under the name. A clip without samples or
    // with a rate that is not positive is refused (false, logged).
    static bool Register(std::string name, AudioClip clip);
    // Adds or replaces a clip that is made when it is first looked up, so a run that plays nothing
    // (headless) never pays for it. A result that is not a clip is refused then (logged; Find
    // answers null).
    static void RegisterDeferred(std::string name, std::function<AudioClip()> make);
    // Null for an unknown name. A clip replaced later stays alive for whoever
    // still holds the old one.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    static std::vector<std::string> Names();
    // Bumped on every Register (and RegisterDeferred).
    static std::uint64_t revision();
};

}  // namespace engine
