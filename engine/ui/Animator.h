#pragma once
// Named animation states played from their start, with clips described in
// content: tracks that scale, slide, fade, rotate or tint an element between
// two values after a delay and over a duration, and events that call a
// component operation at a time of the clip (the end by default).
//
//   { "type": "Animator", "defaultState": "Idle",
//     "states": [
//       { "name": "Show", "next": "Idle",
//         "tracks": [ { "property": "Scale", "from": [0, 0, 1, 0], "to": [1, 1, 1, 0],
//                       "delay": 0.25, "duration": 0.5, "ease": "OutBack" },
//                     { "target": "Panel/Title", "property": "Alpha", "from": [0,0,0,0], "to": [1,0,0,0] } ],
//         "events": [ { "action": { "method": "OnShowAnimationFinished" } } ] },
//       { "name": "Hide", "tracks": [ ... ], "events": [ ... ] },
//       { "name": "Idle" } ] }
//
// Play(name) always starts the state at time 0 on its layer, so a second call
// restarts it; its first pose is applied at once. Layers beyond the base one
// may follow a bool parameter, playing one state when it turns true and
// another when it turns false. The animator writes only while a state runs
// (and its last pose when it ends), and makes no progress while its object is
// inactive or it is disabled.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/fx/Easing.h"
#include "engine/ui/ComponentAction.h"

namespace engine::ui {

enum class AnimProperty {
    Scale,     // local scale (x, y, z)
    Position,  // anchored position (x, y); local position for non-UI objects (x, y, z)
    Alpha,     // x: the CanvasGroup's alpha, else the Graphic's colour alpha
    Rotation,  // x: degrees about the screen normal (Z)
    Color,     // the Graphic's colour (r, g, b, a)
    Fill,      // x: the Image's fill amount
};
constexpr auto EnumEntries(AnimProperty) {
    using P = std::pair<const char*, AnimProperty>;
    return std::array{P{"Scale", AnimProperty::Scale},     P{"Position", AnimProperty::Position},
                      P{"Slide", AnimProperty::Position},  P{"Alpha", AnimProperty::Alpha},
                      P{"Fade", AnimProperty::Alpha},      P{"Rotation", AnimProperty::Rotation},
                      P{"Rotate", AnimProperty::Rotation}, P{"Color", AnimProperty::Color},
                      P{"Fill", AnimProperty::Fill}};
}

struct AnimationTrack {
    Ref<GameObject> target;  // the animator's own object when empty
    AnimProperty property = AnimProperty::Scale;
    glm::vec4 from{0};
    glm::vec4 to{1};
    // from/to are offsets from (Position, Rotation) or factors of (Scale) the
    // pose the target had when the animator woke.
    bool relative = false;
    float delay = 0;
    float duration = 0.5f;
    Ease ease = Ease::Linear;
    AnimationCurve curve;  // replaces the easing when it has keys
};

struct AnimationEventSpec {
    float time = -1;  // seconds into the clip; negative = its end
    ComponentAction action;
};

struct AnimatorState {
    std::string name;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventSpec> events;
    float length = 0;  // at least the end of the last track
    bool loop = false;
    float speed = 1;
    std::string next;  // played when this state ends (not for loops)

    float Length() const;
};

struct AnimatorParameter {
    std::string name;
    bool value = false;
};

struct AnimatorLayer {
    std::string name;
    std::string parameter;  // a bool parameter driving this layer, or none
    std::string whenTrue;
    std::string whenFalse;
    std::string defaultState;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;           // played on the base layer when the animator wakes
    std::vector<AnimatorLayer> layers;  // beyond the base layer (index 0)
    std::vector<AnimatorParameter> parameters;
    bool ignoreTimeScale = false;

    // Plays a state from normalizedTime (0 = its start). False when unknown.
    bool Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    bool HasState(const std::string& state) const;
    const std::string& currentState(int layer = 0) const;
    float stateTime(int layer = 0) const;
    bool IsPlaying(int layer = 0) const;
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;

    // Raised with the state's name when a non-looping state reaches its end.
    Notification<const std::string&> onStateEnd;

    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Rest {
        glm::vec3 scale{1};
        glm::vec3 position{0};
        float rotation = 0;
        bool captured = false;
    };
    struct Playback {
        int state = -1;
        float time = 0;
        bool running = false;
        std::uint64_t serial = 0;
    };
    const AnimatorState* Find(const std::string& name, int* index = nullptr) const;
    void Sample(const AnimatorState& s, float time, int stateIndex);
    void Apply(const AnimationTrack& track, glm::vec4 value);
    Rest& RestOf(GameObject& g);
    // Fires events in (from, to]; false when a handler changed what the layer plays.
    bool FireEvents(int layer, const AnimatorState& s, float from, float to);

    std::vector<Playback> playback_;                     // one per layer
    std::vector<std::pair<std::uint64_t, Rest>> rests_;  // pose of each animated object when the animator woke
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine::ui
