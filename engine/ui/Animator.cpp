/*
 * Plays keyframe clips over a GameObject's scale, position, alpha, rotation, colour or fill, one
 * clip at a time per layer. Play picks a state and applies its pose at once; Advance then moves
 * each running layer's time, has Sample choose and evaluate the tracks, and FireEvents invoke the
 * actions whose time was passed. Those actions and onStateEnd listeners may call Play again, so
 * each Play stamps its layer with a new serial, and Advance compares serials before it touches the
 * layer further. Awake must record rest poses before anything plays, because relative tracks build
 * on them. Layer 0 is the base; layers[i] plays in playback_[i + 1].
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// The clip lasts until the latest of the set length, the last track end and the last event. With
// length 0, a track of delay 0.25 and duration 0.5, and an event at 1, the result is 1. Events
// with a negative time mean the end itself, so they can't lengthen the clip.
float AnimatorState::Length() const {
    float end = std::max(0.0f, length);
    for (const AnimationTrack& t : tracks) end = std::max(end, std::max(0.0f, t.delay) + std::max(0.0f, t.duration));
    for (const AnimationEventSpec& e : events) end = std::max(end, e.time);
    return end;
}

// With duplicate names the first state wins. The pointer and index refer into states, so they hold
// only while that vector is unchanged.
const AnimatorState* Animator::Find(const std::string& name, int* index) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            if (index) *index = static_cast<int>(i);
            return &states[i];
        }
    return nullptr;
}

bool Animator::HasState(const std::string& state) const { return Find(state) != nullptr; }

void Animator::Awake() {
    playback_.assign(1 + layers.size(), {});
    // Rest poses are taken before the first Play below, since Play writes a pose immediately and a
    // relative track would otherwise start from an animated value.
    for (const AnimatorState& st : states)
        for (const AnimationTrack& tr : st.tracks)
            if (GameObject* g = tr.target ? tr.target.get() : &gameObject()) RestOf(*g);
    if (!defaultState.empty()) Play(defaultState, 0);
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        std::string start = layer.defaultState;
        // A driven layer without a default state starts on the side that matches its parameter's
        // current value; an undeclared parameter reads as false.
        if (start.empty() && !layer.parameter.empty())
            start = GetBool(layer.parameter) ? layer.whenTrue : layer.whenFalse;
        if (!start.empty()) Play(start, static_cast<int>(l) + 1);
    }
}

void Animator::OnEnable() { UISystem::Of(world()).AddAnimator(this); }

void Animator::OnDisable() {
    // Does nothing when the world has no UISystem.
    if (UISystem* ui = world().GetSystem<UISystem>()) ui->RemoveAnimator(this);
}

bool Animator::Play(const std::string& name, int layer, float normalizedTime) {
    int index = -1;
    const AnimatorState* s = Find(name, &index);
    if (!s) {
        Log::Warning("Animator on '{}': no state '{}'", gameObject().name(), name);
        return false;
    }
    if (layer < 0) layer = 0;
    // Layers may have been added since Awake, so the playback list grows to match. This can move
    // its elements, which is why Advance goes back to playback_[l] after handlers have run.
    if (playback_.size() < 1 + layers.size()) playback_.resize(1 + layers.size());
    if (static_cast<size_t>(layer) >= playback_.size()) return false;
    Playback& p = playback_[static_cast<size_t>(layer)];
    p.state = index;
    // NaN counts as the start, and other values are clamped to 0..1: 0.5 on a 2 second state
    // starts it at 1 second.
    p.time = std::clamp(std::isnan(normalizedTime) ? 0.0f : normalizedTime, 0.0f, 1.0f) * s->Length();
    p.running = true;
    // A fresh number even when the same state is replayed, so code in the middle of an Advance can
    // tell a restart from an undisturbed layer.
    p.serial = nextSerial_++;
    Sample(*s, p.time, index);
    return true;
}

// Keeps naming the last state after it has ended; IsPlaying tells whether it still runs. The
// static empty string gives the returned reference something to refer to when there is no state.
const std::string& Animator::currentState(int layer) const {
    static const std::string none;
    if (layer < 0 || static_cast<size_t>(layer) >= playback_.size()) return none;
    const int s = playback_[static_cast<size_t>(layer)].state;
    return s >= 0 && static_cast<size_t>(s) < states.size() ? states[static_cast<size_t>(s)].name : none;
}

float Animator::stateTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= playback_.size()) return 0;
    return playback_[static_cast<size_t>(layer)].time;
}

bool Animator::IsPlaying(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < playback_.size() && playback_[static_cast<size_t>(layer)].running;
}

void Animator::SetBool(const std::string& name, bool value) {
    auto it =
        std::find_if(parameters.begin(), parameters.end(), [&](const AnimatorParameter& p) { return p.name == name; });
    if (it == parameters.end()) {
        // A parameter first seen here counts as changed, even when set to false, so its layers
        // start their whenFalse state.
        parameters.push_back({name, value});
    } else {
        // Setting the same value again must not restart the layers' states.
        if (it->value == value) return;
        it->value = value;
    }
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        if (layer.parameter != name) continue;
        const std::string& state = value ? layer.whenTrue : layer.whenFalse;
        // An empty name for this side leaves the layer playing what it had.
        if (!state.empty()) Play(state, static_cast<int>(l) + 1);
    }
}

bool Animator::GetBool(const std::string& name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

// Captures an object's pose on the first request and returns that same record afterwards. Awake
// asks for every track target; one assigned later is captured when first animated. The reference
// is valid only until another object is added to rests_.
Animator::Rest& Animator::RestOf(GameObject& g) {
    for (auto& [object, rest] : rests_)
        if (object == g.instanceId()) return rest;
    Rest rest;
    RectTransform* rt = g.GetComponent<RectTransform>();
    rest.scale = g.transform().localScale();
    // Uses the same kind of position that Apply writes: anchored for UI objects, local for the
    // others.
    rest.position = rt ? glm::vec3(rt->anchoredPosition, 0) : g.transform().localPosition();
    rest.rotation = rt ? rt->rotation() : 0;
    rest.captured = true;
    rests_.emplace_back(g.instanceId(), rest);
    return rests_.back().second;
}

// Writes one evaluated value to the track's target. The relative flag matters for three
// properties: scale is multiplied by the rest pose, position and rotation are added to it. A rest
// x of 10 with a value of -300 gives -290. Because the base is the rest pose and not the current
// one, repeated calls don't accumulate.
void Animator::Apply(const AnimationTrack& track, glm::vec4 v) {
    GameObject* g = track.target ? track.target.get() : &gameObject();
    if (!g || g->isDestroying()) return;
    Transform& t = g->transform();
    RectTransform* rt = g->GetComponent<RectTransform>();
    const Rest rest = RestOf(*g);
    switch (track.property) {
        case AnimProperty::Scale: {
            glm::vec3 s(v);
            if (track.relative) s *= rest.scale;
            t.SetLocalScale(s);
            break;
        }
        case AnimProperty::Position: {
            glm::vec3 p(v);
            if (track.relative) p += rest.position;
            if (rt)
                rt->anchoredPosition = glm::vec2(p);
            else
                t.SetLocalPosition(p);
            break;
        }
        // A CanvasGroup takes precedence, fading the whole subtree; the Graphic's own alpha is
        // used only without one.
        case AnimProperty::Alpha:
            if (CanvasGroup* group = g->GetComponent<CanvasGroup>())
                group->alpha = std::clamp(v.x, 0.0f, 1.0f);
            else if (Graphic* gr = g->GetComponent<Graphic>())
                gr->color.a = std::clamp(v.x, 0.0f, 1.0f);
            break;
        case AnimProperty::Rotation: {
            const float deg = track.relative ? rest.rotation + v.x : v.x;
            t.SetLocalRotation(glm::angleAxis(glm::radians(deg), glm::vec3(0, 0, 1)));
            break;
        }
        // Sets all four channels, alpha included. Sample treats Alpha and Color as separate
        // properties, so both can write to one Graphic in the same pass.
        case AnimProperty::Color:
            if (Graphic* gr = g->GetComponent<Graphic>()) gr->color = v;
            break;
        case AnimProperty::Fill:
            if (Image* image = g->GetComponent<Image>()) image->SetFillAmount(v.x);
            break;
    }
}

void Animator::Sample(const AnimatorState& s, float time, int) {
    // Per target and property, the latest track that has begun wins; before
    // the first one begins, the first one holds its starting value.
    std::vector<size_t> order(s.tracks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Equal delays keep their listed order. Walking backwards below then favours the later listed
    // track once they have begun, and the first listed one before that.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return s.tracks[a].delay < s.tracks[b].delay; });
    std::vector<std::pair<const GameObject*, AnimProperty>> done;
    std::vector<size_t> chosen;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const AnimationTrack& tr = s.tracks[*it];
        // An empty target resolves to the animator's own object, so it shares a key with a track
        // that names that object explicitly.
        const std::pair<const GameObject*, AnimProperty> key{tr.target ? tr.target.get() : &gameObject(), tr.property};
        if (std::find(done.begin(), done.end(), key) != done.end()) continue;
        // Is an earlier track of the same key the one to use?
        if (time < tr.delay) {
            // Take two Alpha tracks with delays 0 and 1. At time 0.5 the second is passed over
            // because the first exists; at 1.2 the second is chosen and the first is skipped as
            // already done.
            bool earlierExists = false;
            for (auto jt = std::next(it); jt != order.rend(); ++jt) {
                const AnimationTrack& o = s.tracks[*jt];
                if ((o.target ? o.target.get() : &gameObject()) == key.first && o.property == key.second)
                    earlierExists = true;
            }
            if (earlierExists) continue;
        }
        done.push_back(key);
        chosen.push_back(*it);
    }
    for (size_t i : chosen) {
        const AnimationTrack& tr = s.tracks[i];
        float p = 0;
        // A track without duration is a step: it holds from until its delay and to afterwards,
        // which also avoids dividing by zero.
        if (tr.duration <= 0)
            p = time >= tr.delay ? 1.0f : 0.0f;
        else
            p = std::clamp((time - tr.delay) / tr.duration, 0.0f, 1.0f);
        // Only p is clamped. The eased value may leave 0..1, which lets an easing such as OutBack
        // overshoot the target value.
        const float e = tr.curve.empty() ? Evaluate(tr.ease, p) : tr.curve.Evaluate(p);
        Apply(tr, tr.from + (tr.to - tr.from) * e);
    }
}

// The interval is open at from and closed at to, so an event on the boundary between two advances
// fires in the first of them only. Events run in time order, ties in listed order.
bool Animator::FireEvents(int layer, const AnimatorState& s, float from, float to) {
    const float length = s.Length();
    std::vector<const AnimationEventSpec*> due;
    for (const AnimationEventSpec& e : s.events) {
        const float at = e.time < 0 ? length : e.time;
        if (at > from && at <= to) due.push_back(&e);
    }
    std::stable_sort(due.begin(), due.end(), [length](const AnimationEventSpec* a, const AnimationEventSpec* b) {
        return (a->time < 0 ? length : a->time) < (b->time < 0 ? length : b->time);
    });
    const std::uint64_t serial = playback_[static_cast<size_t>(layer)].serial;
    const std::string stateName = s.name;  // the state list may not change, but be safe with copies
    for (const AnimationEventSpec* e : due) {
        // Copied so that the action outlives any change its own handler makes to the events.
        const AnimationEventSpec copy = *e;
        copy.action.Invoke(&gameObject());
        // The handler started something on this layer, so the remaining events belong to a clip
        // that is no longer playing.
        if (playback_.size() <= static_cast<size_t>(layer) || playback_[static_cast<size_t>(layer)].serial != serial)
            return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    // Rejects NaN as well as negative steps.
    if (!(dt >= 0)) return;
    for (size_t l = 0; l < playback_.size(); ++l) {
        Playback& p = playback_[l];
        if (!p.running || p.state < 0 || static_cast<size_t>(p.state) >= states.size()) continue;
        const std::uint64_t serial = p.serial;
        const int stateIndex = p.state;
        const AnimatorState& s = states[static_cast<size_t>(stateIndex)];
        const float length = s.Length();
        // Events at time 0 belong to the first advance after Play.
        const float from = p.time == 0 ? -1.0f : p.time;
        float to = p.time + dt * std::max(0.0f, s.speed);
        // A looping state with zero length has nothing to wrap around and ends like a one-shot
        // below.
        if (s.loop && length > 0) {
            int guard = 1000;
            float start = from;
            // Each pass finishes one round. With length 1, time 0.9 and a step of 0.3, events in
            // (0.9, 1] fire, then to becomes 0.2 and those from 0 to 0.2 fire. The guard limits
            // one advance to 1000 rounds when the step is huge compared with the clip.
            while (to >= length && guard-- > 0) {
                Sample(s, length, stateIndex);
                if (!FireEvents(static_cast<int>(l), s, start, length)) break;
                to -= length;
                start = -1;
            }
            // A handler's Play has already set the new time, which must not be overwritten.
            if (playback_[l].serial != serial) continue;
            playback_[l].time = to;
            Sample(s, to, stateIndex);
            if (!FireEvents(static_cast<int>(l), s, start, to)) continue;
            continue;
        }
        if (to < length) {
            // Stored before the events fire, so a Play from a handler has the last word.
            p.time = to;
            Sample(s, to, stateIndex);
            FireEvents(static_cast<int>(l), s, from, to);
            continue;
        }
        p.time = length;
        Sample(s, length, stateIndex);
        if (!FireEvents(static_cast<int>(l), s, from, length)) continue;
        if (playback_[l].serial != serial) continue;
        // Cleared before listeners are told, so IsPlaying is already false for them.
        playback_[l].running = false;
        // Copied because a listener may change the state list.
        const std::string name = s.name, next = s.next;
        onStateEnd.Raise(name);
        // A listener that started a state on this layer overrides next.
        if (playback_[l].serial == serial && !next.empty()) Play(next, static_cast<int>(l));
    }
}

namespace {
// Initialising this constant performs the registration. The strings are the names content uses,
// and AnimationEventSpec appears there as "AnimationEvent".
const bool registered = RegisterStruct<AnimationTrack>("AnimationTrack")
                            .Field("target", &AnimationTrack::target)
                            .Field("property", &AnimationTrack::property)
                            .Field("from", &AnimationTrack::from)
                            .Field("to", &AnimationTrack::to)
                            .Field("relative", &AnimationTrack::relative)
                            .Field("delay", &AnimationTrack::delay)
                            .Field("duration", &AnimationTrack::duration)
                            .Field("ease", &AnimationTrack::ease)
                            .Field("curve", &AnimationTrack::curve)
                            .Done() &&
                        RegisterStruct<AnimationEventSpec>("AnimationEvent")
                            .Field("time", &AnimationEventSpec::time)
                            .Field("action", &AnimationEventSpec::action)
                            .Done() &&
                        RegisterStruct<AnimatorState>("AnimatorState")
                            .Field("name", &AnimatorState::name)
                            .Field("tracks", &AnimatorState::tracks)
                            .Field("events", &AnimatorState::events)
                            .Field("length", &AnimatorState::length)
                            .Field("loop", &AnimatorState::loop)
                            .Field("speed", &AnimatorState::speed)
                            .Field("next", &AnimatorState::next)
                            .Done() &&
                        RegisterStruct<AnimatorParameter>("AnimatorParameter")
                            .Field("name", &AnimatorParameter::name)
                            .Field("value", &AnimatorParameter::value)
                            .Done() &&
                        RegisterStruct<AnimatorLayer>("AnimatorLayer")
                            .Field("name", &AnimatorLayer::name)
                            .Field("parameter", &AnimatorLayer::parameter)
                            .Field("whenTrue", &AnimatorLayer::whenTrue)
                            .Field("whenFalse", &AnimatorLayer::whenFalse)
                            .Field("defaultState", &AnimatorLayer::defaultState)
                            .Done() &&
                        RegisterComponent<Animator>("Animator")
                            .Field("states", &Animator::states)
                            .Field("defaultState", &Animator::defaultState)
                            .Field("layers", &Animator::layers)
                            .Field("parameters", &Animator::parameters)
                            .Field("ignoreTimeScale", &Animator::ignoreTimeScale)
                            .Done() &&
                        RegisterActionFn<Animator>("Play", [](Animator& a, const ActionArgument& arg) {
                            // Starts the state on the base layer; an argument that isn't a string
                            // is ignored.
                            if (auto* s = std::get_if<std::string>(&arg)) a.Play(*s);
                        });
}  // namespace

}  // namespace engine::ui
