#pragma once
// The world: every game object of the running scene, the frame loop, time,
// routines, systems (physics, UI, rendering plug in here) and scene loading.
//
// Order of one frame, Step(realSeconds):
//   1. Time advances (frame time capped at maximumDeltaTime, then scaled).
//   2. Start runs for every component enabled since the last frame (also for
//      components created by those Starts, until none is left).
//   3. Fixed steps, as many as the accumulated scaled time holds (0..n), each:
//      FixedUpdate of every started component, then every system's FixedStep
//      (physics steps and delivers its contact and trigger callbacks), then
//      routines waiting for FixedStep().
//   4. Systems' PreUpdate (input, UI events), then Start again for anything
//      enabled during the fixed steps.
//   5. Update of every started, active and enabled component. Components
//      created during Update get their Start and first Update next frame.
//   6. Systems' PostUpdate (tweens, animators).
//   7. Routines waiting for NextFrame(), Wait(), WaitRealtime() or Until()
//      whose condition holds; a wait set this frame resumes next frame at
//      the earliest.
//   8. LateUpdate, then systems' LateUpdate.
//   9. Systems' EndOfFrame (drawing), then routines waiting for EndOfFrame().
//  10. Deferred destroys: OnDisable (if enabled) and OnDestroy (if awoken) for
//      every component of every destroyed object, children first; then the
//      objects are deleted and Refs to them read empty.
//  11. A scene load asked for during the frame: every non-persistent object
//      is destroyed as in 10, then the scene file is built anew.
//
// Creation: AddComponent on an active object runs Awake and OnEnable at once.
// Objects built from content files are created whole first (fields and
// references set), then Awake and OnEnable run for each component in file
// order. On an inactive object Awake waits for the first activation.
// Deactivating an object calls OnDisable and stops its routines; activating
// it calls OnEnable again. Destroying twice is harmless. Once Destroy is
// asked for, an object gets no further FixedUpdate, Update or LateUpdate.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class World;

namespace detail {
// A small number for each type of system, the same in every library of the process. Types are told
// apart by their mangled names (types private to one file by their type_info), once per type and
// library; after that a lookup is an index into the world's table, with no dynamic_cast.
std::size_t SystemTypeIndex(const std::type_info& type);
template <class T>
std::size_t SystemTypeIndexOf() {
    static const std::size_t index = SystemTypeIndex(typeid(T));
    return index;
}
}  // namespace detail

// A per-world service with hooks into the frame (physics, UI events, drawing).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void PreUpdate() {}
    virtual void PostUpdate() {}
    virtual void LateUpdate() {}
    virtual void EndOfFrame() {}
    // Called before the objects of the scene are destroyed for a scene load.
    virtual void OnSceneUnload() {}
};

struct RoutineTask {
    World* world = nullptr;
    Ref<Component> owner;
    Component* ownerRaw = nullptr;
    Routine::Handle root;
    Routine::Handle current;  // innermost running routine
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::int64_t setFrame = 0;
    std::uint64_t setSerial = 0;
    RoutineId id = 0;
    bool running = false;
    bool stopped = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently created world that still exists.
    static World* Current();

    // --- objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame; harmless on an object already going.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once (no deferral); for tools and shutdown.
    void DestroyImmediate(GameObject* object);

    // All objects, in creation order (including inactive and destroying ones).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;

    // --- lookups (active objects only unless stated)
    GameObject* Find(std::string_view nameOrPath) const;  // "Canvas/Panel" walks from a root
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // --- frame
    void Step(double realSeconds);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetApplicationPaused(bool paused);
    // Whether anything draws or plays this world. A headless run says no, and components then skip
    // work whose only result is what is seen (particles). Yes by default.
    bool presented() const { return presented_; }
    void SetPresented(bool presented) { presented_ = presented; }

    // --- systems
    template <class T>
    T* GetSystem() const;
    template <class T, class... A>
    T& GetOrAddSystem(A&&... args);
    WorldSystem& AddSystem(std::unique_ptr<WorldSystem> system);

    // --- scenes
    // Deferred to the end of the frame. The loader builds the scene into the world.
    void LoadScene(std::string scenePath);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    using SceneLoader = std::function<void(World&, const std::string& scenePath)>;
    static void SetSceneLoader(SceneLoader loader);
    // Called after each scene is built (by LoadScene or LoadSceneNow).
    std::function<void(World&)> onSceneLoaded;
    void LoadSceneNow(const std::string& scenePath);

    // --- content creation (used by the content loader)
    // Between Begin and End, new components are created without callbacks;
    // EndCreation runs Awake and OnEnable for them in creation order.
    size_t BeginCreation();
    void EndCreation(size_t mark);

    // --- routines (use Component::StartCoroutine)
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    size_t routineCount() const { return routines_.size(); }
    std::uint64_t phaseSerial() const { return phaseSerial_; }

private:
    friend class GameObject;
    friend class Component;

    void Activate(Component& c);
    void Deactivate(Component& c);
    void OnComponentAttached(Component& c);
    void OnEnabledChanged(Component& c);
    void OnObjectActiveChanged(GameObject& g, bool nowActive);
    void RunStarts();
    void ResumeRoutines(WaitKind kind);
    void ResumeTask(RoutineTask& task);
    void FinishRoutines();
    void ProcessDestroys();
    void DestroyNow(GameObject& g);
    void DestroyComponentNow(Component& c);
    void RemoveDead();
    // Looks a system up by dynamic_cast (a type asked for through a base, or not present) and
    // remembers the answer until the next AddSystem.
    WorldSystem* FindSystemSlow(std::size_t index, WorldSystem* (*cast)(WorldSystem*)) const;
    static void MarkDestroying(GameObject& g);
    template <class F>
    void ForEachUpdatable(F&& f);

    // For each per-frame callback, the components (in creation order) not yet
    // found to do without it, so a frame visits only those. Rebuilt from the
    // component list when it grows, shrinks or a component drops out.
    struct CallbackLists {
        std::vector<Component*> list[3];
        bool dirty[3] = {true, true, true};
        std::uint64_t removals = 0;  // bumped whenever components leave the world's list
        void MarkDirty(bool removed) {
            for (bool& d : dirty) d = true;
            if (removed) ++removals;
        }
    };
    CallbackLists callbackLists_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; nullptr where removed
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingActivation_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // By system type index: the system, and whether the entry is known (a known null: not present).
    mutable std::vector<WorldSystem*> systemsByType_;
    mutable std::vector<bool> systemKnown_;
    std::vector<std::unique_ptr<RoutineTask>> routines_;
    TimeState time_;
    double fixedAccumulator_ = 0;
    std::uint64_t phaseSerial_ = 1;
    RoutineId nextRoutineId_ = 1;
    int creationDepth_ = 0;
    bool componentsDirty_ = false;
    bool shuttingDown_ = false;
    bool resumingRoutines_ = false;
    bool presented_ = true;
    std::string pendingScene_;
    std::string sceneName_;
    World* previous_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& g : objects_) {
        if (g->isDestroying() || (!includeInactive && !g->activeInHierarchy())) continue;
        if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& g : objects_) {
        if (g->isDestroying() || (!includeInactive && !g->activeInHierarchy())) continue;
        for (T* t : g->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* World::GetSystem() const {
    static_assert(std::is_base_of_v<WorldSystem, T>, "systems derive from WorldSystem");
    const std::size_t i = detail::SystemTypeIndexOf<T>();
    // Exact entries hold a system of type T itself; entries found through a base were cast on the way in.
    if (i < systemKnown_.size() && systemKnown_[i]) return static_cast<T*>(systemsByType_[i]);
    return static_cast<T*>(FindSystemSlow(i, [](WorldSystem* s) -> WorldSystem* {
        T* t = dynamic_cast<T*>(s);
        return t;
    }));
}

template <class T, class... A>
T& World::GetOrAddSystem(A&&... args) {
    if (T* t = GetSystem<T>()) return *t;
    return static_cast<T&>(AddSystem(std::make_unique<T>(std::forward<A>(args)...)));
}

}  // namespace engine
