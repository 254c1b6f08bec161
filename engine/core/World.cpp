/*
 * Owns the scene's objects and turns Step into guarded callbacks on their components, hooks on
 * systems and resumed coroutines. Attaching a component files it in components_ and normally leads
 * to Activate, which queues it for RunStarts; once started, ForEachUpdatable reaches it through
 * per-callback lists filtered from components_. Destruction has two stages: things are marked and
 * queued, then ProcessDestroys runs their last callbacks and expires their Refs before RemoveDead
 * frees the memory. Callbacks may create, enable or destroy things while a loop is running, so
 * much of the code walks moved-out queues, snapshots or indexes instead of live iterators.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The newest world; each world keeps the one it displaced in previous_. With A created and then B,
// Current gives B, and destroying B puts A back.
World* currentWorld = nullptr;
World::SceneLoader& SceneLoaderSlot() {
    // Built on first use, so a loader can be installed even from another file's static
    // initialiser. One loader serves all worlds.
    static World::SceneLoader loader;
    return loader;
}

// Game code logs and goes on: an exception in one callback must not stop the frame.
template <class F>
void Guarded(const Component& c, const char* what, F&& f) {
    // Activate and RunStarts set their flags before coming here, so a callback that throws still
    // counts as delivered: a failing Awake or Start is not run a second time.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{}.{} on '{}' threw: {}", c.typeName(), what, c.gameObject().name(), e.what());
    } catch (...) {
        Log::Error("{}.{} on '{}' threw an unknown exception", c.typeName(), what, c.gameObject().name());
    }
}

// Grows with each attach in any world, so components_ stays sorted by serial. The binary search in
// ForEachUpdatable depends on that order.
std::uint64_t g_attachSerial = 0;

// The per-frame callbacks found to be the base's, by concrete type, for the life of the process (a
// type's overrides never change). Keyed by type_info: a type seen through two libraries may take two
// records, which only means learning it twice.
std::atomic<std::uint8_t>& UnusedCallbacksOf(const std::type_info& type) {
    // The lock covers only the lookup. Each record has its own allocation and keeps its address
    // when the map rehashes, so components can hold a pointer to it and use it without the lock.
    static std::mutex mutex;
    static std::unordered_map<const std::type_info*, std::unique_ptr<std::atomic<std::uint8_t>>> byType;
    std::lock_guard lock(mutex);
    auto& slot = byType[&type];
    if (!slot) slot = std::make_unique<std::atomic<std::uint8_t>>(0);
    return *slot;
}

// Each of these three callables ties a guarded callback to its slot in CallbackLists (kPhase) and
// to the bit that says a type does without it (kBit). ForEachUpdatable reads both from the type,
// so phases must differ and stay below the array size of 3.
struct FixedUpdateCall {
    static constexpr int kPhase = 0;
    static constexpr std::uint8_t kBit = Component::kNoFixedUpdate;
    void operator()(Component& c) const {
        Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
    }
};
struct UpdateCall {
    static constexpr int kPhase = 1;
    static constexpr std::uint8_t kBit = Component::kNoUpdate;
    void operator()(Component& c) const {
        Guarded(c, "Update", [&] { c.Update(); });
    }
};
struct LateUpdateCall {
    static constexpr int kPhase = 2;
    static constexpr std::uint8_t kBit = Component::kNoLateUpdate;
    void operator()(Component& c) const {
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
    }
};

}  // namespace

World::World() : previous_(currentWorld) { currentWorld = this; }

World::~World() {
    shuttingDown_ = true;
    // Objects go first (their components may still talk to systems), then systems.
    for (GameObject* root : RootObjects()) Destroy(root);
    ProcessDestroys();
    // Routines without an owner are not stopped by destroying objects, so their coroutine frames
    // are freed here, while the objects list and the systems still exist.
    for (auto& t : routines_)
        if (t->root) t->root.destroy();
    routines_.clear();
    objects_.clear();
    // Systems that look others up while they go find none, rather than one already destroyed.
    systemKnown_.clear();
    systemsByType_.clear();
    // Moved to a local so that systems_ is already empty while the systems' destructors run; a
    // GetSystem from one of them then searches an empty list and gets null.
    auto systems = std::move(systems_);
    systems_.clear();
    systems.clear();
    if (currentWorld == this) currentWorld = previous_;
}

World* World::Current() { return currentWorld; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* g = objects_.back().get();
    if (parent) g->transform().SetParent(parent, false);
    return g;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& g : objects_)
        if (g && !g->transform().parent()) roots.push_back(g.get());
    return roots;
}

// Marks the whole subtree at once, long before its callbacks run. The flag keeps Activate,
// ForEachUpdatable and the lookups away from it in the meantime.
void World::MarkDestroying(GameObject& g) {
    GameObject::MarkStructureChanged();
    g.destroying_ = true;
    for (const auto& c : g.components()) c->destroying_ = true;
    for (Transform* child : g.transform().children()) MarkDestroying(child->gameObject());
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    MarkDestroying(*object);
    // Only the top object is queued, since DestroyNow walks down to the children itself.
    destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    GameObject::MarkStructureChanged();
    componentDestroyQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    MarkDestroying(*object);
    // DestroyNow leaves the memory in place but sets componentsDirty_, without which RemoveDead
    // would return early. The object is deleted by the time this method returns, and the raised
    // removal count tells a running ForEachUpdatable to rebuild its list.
    DestroyNow(*object);
    RemoveDead();
}

void World::DestroyComponentNow(Component& c) {
    // Refs expire last, so OnDisable and OnDestroy can still reach the component through them.
    // OnDestroy is skipped for a component that never had Awake.
    Deactivate(c);
    if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    StopRoutinesOf(&c);
    c.ExpireRefs();
}

void World::DestroyNow(GameObject& g) {
    if (!g.lifeToken()) return;  // already gone
    // Held as Refs because a callback of one child may destroy a sibling at once; the emptied Ref
    // is then skipped.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : g.transform().children()) children.emplace_back(&child->gameObject());
    for (auto& child : children)
        if (child) DestroyNow(*child);
    // Snapshot: callbacks may add components to objects being destroyed.
    std::vector<Component*> comps;
    for (const auto& c : g.components()) comps.push_back(c.get());
    // A separate loop, so every component in the snapshot has had its OnDisable before the first
    // OnDestroy runs.
    for (Component* c : comps) Deactivate(*c);
    for (Component* c : comps) {
        if (c->awoken_) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        StopRoutinesOf(c);
    }
    // Goes over the object's current list, not the snapshot, so that components added by the
    // callbacks above expire too.
    for (const auto& c : g.components()) {
        c->destroying_ = true;
        c->ExpireRefs();
    }
    g.ExpireRefs();
    GameObject::MarkStructureChanged();
    componentsDirty_ = true;
}

void World::ProcessDestroys() {
    // OnDisable and OnDestroy may ask for further destroys, so this repeats until both queues stay
    // empty. Each queue is moved out before it is walked; new requests land in the fresh one and
    // are handled in the next round.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps)
            if (c->lifeToken()) DestroyComponentNow(*c), componentsDirty_ = true;
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* g : objs)
            if (g->lifeToken()) DestroyNow(*g);
    }
    RemoveDead();
    FinishRoutines();
}

void World::RemoveDead() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    GameObject::MarkStructureChanged();
    callbackLists_.MarkDirty(true);
    // Must come before anything is freed: the test reads the life token through a raw pointer.
    // Erasing keeps the order, so the list remains sorted by attach serial.
    std::erase_if(components_, [](Component* c) { return !c || !c->lifeToken(); });
    // Components removed alone (object still alive).
    for (auto& g : objects_)
        if (g && g->lifeToken())
            std::erase_if(g->components_, [](const std::unique_ptr<Component>& c) { return !c->lifeToken(); });
    // Delete dead objects children first, so a child never outlives its parent's transform. Each
    // depth is counted once, before sorting: counting in the comparison walks the ancestors every time.
    std::vector<std::pair<int, std::unique_ptr<GameObject>>> dead;
    for (auto& g : objects_) {
        if (!g || g->lifeToken()) continue;
        // A root has depth 0, its child 1 and its grandchild 2, so the grandchild is deleted
        // first. The walk up is possible because no object has been deleted yet; moving the
        // unique_ptr does not move the object.
        int depth = 0;
        for (const Transform* t = g->transform().parent(); t; t = t->parent()) ++depth;
        dead.emplace_back(depth, std::move(g));
    }
    // The moved-out entries are null now. Dropping them before the deletions means destructors see
    // a list without holes.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g; });
    std::sort(dead.begin(), dead.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& entry : dead) entry.second.reset();  // deepest first
    dead.clear();
    std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
}

// ---------------------------------------------------------------- activation

void World::OnComponentAttached(Component& c) {
    c.attachSerial_ = ++g_attachSerial;
    // typeid gives the concrete type only once the component is fully constructed; called from a
    // base constructor, it would file the component under the base's record.
    c.typeUnused_ = &UnusedCallbacksOf(typeid(c));
    components_.push_back(&c);
    callbackLists_.MarkDirty(false);
    // During creation the component only waits in pendingActivation_; the flag makes Activate
    // refuse it until EndCreation clears it.
    if (creationDepth_ > 0) {
        c.pendingActivation_ = true;
        pendingActivation_.emplace_back(&c);
    } else {
        Activate(c);
    }
}

void World::Activate(Component& c) {
    // May be called repeatedly: each stage has its own flag, set before its callback, so a nested
    // or later call does not deliver Awake or OnEnable twice.
    if (c.pendingActivation_ || c.destroying_ || !c.gameObject().activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Everything is checked again because Awake may have disabled, destroyed or deactivated the
    // component, or enabled it and so already run OnEnable through a nested call. A disabled
    // component gets Awake but stops here.
    if (c.destroying_ || !c.enabled_ || c.enableCalled_ || !c.gameObject().activeInHierarchy()) return;
    c.enableCalled_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // startQueued_ keeps a component that is switched off and on again before RunStarts from
    // entering the queue twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
}

void World::Deactivate(Component& c) {
    if (!c.enableCalled_) return;
    // Cleared first, so an OnDisable that disables the component again does not call itself.
    // started_ is left alone, which is why enabling later brings OnEnable but no second Start.
    c.enableCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::OnEnabledChanged(Component& c) {
    if (c.enabled_)
        Activate(c);
    else
        Deactivate(c);
}

void World::OnObjectActiveChanged(GameObject& g, bool nowActive) {
    // Refs, since a callback may destroy other components of the object. Only deactivating the
    // object stops routines; disabling a single component goes through OnEnabledChanged and leaves
    // them running.
    std::vector<Ref<Component>> comps;
    for (const auto& c : g.components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (nowActive) {
            Activate(*c);
        } else {
            Deactivate(*c);
            StopRoutinesOf(c);
        }
    }
}

size_t World::BeginCreation() {
    ++creationDepth_;
    // The mark is where this scope's components begin, which lets scopes nest. If the outer scope
    // has 3 waiting, the inner mark is 3, and ending the inner scope activates entries 3 and up
    // while 0..2 go on waiting.
    return pendingActivation_.size();
}

void World::EndCreation(size_t mark) {
    --creationDepth_;
    // A copy, because the callbacks below may attach components while an outer scope is open, and
    // those are appended to pendingActivation_.
    std::vector<Ref<Component>> batch(pendingActivation_.begin() + static_cast<std::ptrdiff_t>(mark),
                                      pendingActivation_.end());
    pendingActivation_.resize(mark);
    // All flags are cleared before the first Awake, so an Awake that enables a later component of
    // the batch takes effect at once. When its own turn comes, Activate finds nothing left to do.
    for (auto& r : batch)
        if (Component* c = r.get()) c->pendingActivation_ = false;
    for (auto& r : batch)
        if (Component* c = r.get()) Activate(*c);
}

void World::RunStarts() {
    while (!startQueue_.empty()) {
        // Moved out so that a Start may enable other components: they join the fresh queue and the
        // outer loop picks them up.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& r : queue) {
            Component* c = r.get();
            if (!c || c->started_ || c->destroying_) continue;
            // Cleared before the enabled check; otherwise Activate would believe a component
            // disabled in the meantime was still queued, and its Start would never come.
            c->startQueued_ = false;
            if (!c->enableCalled_) continue;  // queued again when enabled
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

// Visits, in creation order, the components present when the pass began
// that are started, enabled and not being destroyed.
template <class F>
void World::ForEachUpdatable(F&& f) {
    using Call = std::decay_t<F>;
    CallbackLists& lists = callbackLists_;
    std::vector<Component*>& list = lists.list[Call::kPhase];
    auto rebuild = [&] {
        list.clear();
        for (Component* c : components_) {
            if (!c) continue;
            if (!(c->unusedCallbacks() & Call::kBit)) list.push_back(c);
        }
        lists.dirty[Call::kPhase] = false;
    };
    if (lists.dirty[Call::kPhase]) rebuild();
    if (list.empty()) return;
    // Marks the end of the pass. Attaching only sets the lists dirty, but a rebuild in mid-pass
    // can bring newcomers in, and their higher serials stop the loop.
    const std::uint64_t lastSerial = list.back()->attachSerial_;
    std::uint64_t removals = lists.removals;
    size_t i = 0;
    while (i < list.size()) {
        Component* c = list[i];
        if (c->attachSerial_ > lastSerial) break;  // attached during this pass
        if (c->started_ && c->enableCalled_ && !c->destroying_) {
            // Read before the call, because the callback may delete c. Say the list holds serials
            // 3, 5 and 8, and the callback of 5 destroys its own object and adds 9: the rebuilt
            // list is 3, 8, 9, the search for the first serial above 5 lands on 8, and 9 ends the
            // pass.
            const std::uint64_t serial = c->attachSerial_;
            f(*c);
            if (lists.removals != removals) {
                // A callback removed components at once: carry on over what is left.
                rebuild();
                i = static_cast<size_t>(
                    std::upper_bound(list.begin(), list.end(), serial,
                                     [](std::uint64_t s, const Component* x) { return s < x->attachSerial_; }) -
                    list.begin());
                removals = lists.removals;
                continue;
            }
            // The call showed that this type does without the callback. The list is only marked,
            // not changed under the loop; the next pass rebuilds it without the component.
            if (c->unusedCallbacks_ & Call::kBit) lists.dirty[Call::kPhase] = true;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- frame

void World::Step(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    TimeState& t = time_;
    ++t.frameCount;
    // Real time takes the full value while the frame deltas are capped. With a cap of 0.1, a stall
    // of 2 seconds moves this clock by 2 but unscaledTime by only 0.1.
    t.realtimeSinceStartup += realSeconds;
    t.unscaledDeltaTime = static_cast<float>(std::min<double>(realSeconds, t.maximumDeltaTime));
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;

    RunStarts();

    fixedAccumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // With a step of 0.02, an accumulated 0.05 gives two steps and carries 0.01 into the next
    // frame. The small tolerance lets a sum that rounding left just short count as a full step,
    // and a step of zero would otherwise loop forever.
    while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        ForEachUpdatable(FixedUpdateCall{});
        // The systems are walked by index with the size read anew each time, since a hook may add
        // a system and make the vector reallocate.
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = false;
        // Restored before routines and Starts run, so they see the frame's delta, not the fixed
        // one.
        t.deltaTime = frameDelta;
        ResumeRoutines(WaitKind::FixedStep);
        RunStarts();
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();
    RunStarts();
    ForEachUpdatable(UpdateCall{});
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostUpdate();
    ResumeRoutines(WaitKind::NextFrame);
    ForEachUpdatable(LateUpdateCall{});
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    ResumeRoutines(WaitKind::EndOfFrame);

    ProcessDestroys();
    if (!pendingScene_.empty()) {
        // Taken out before loading, so a LoadScene called while the new scene is being built is
        // kept for the end of the next Step.
        std::string scene = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(scene);
    }
}

void World::SetApplicationPaused(bool paused) {
    std::vector<Ref<Component>> comps;
    // Disabled components and those on inactive objects are told as well, provided they have had
    // Awake.
    for (Component* c : components_)
        if (c && c->awoken_ && !c->destroying_) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get()) Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

std::size_t detail::SystemTypeIndex(const std::type_info& type) {
    static std::mutex mutex;
    static std::map<std::string, std::size_t, std::less<>> byName;
    static std::map<const std::type_info*, std::size_t> byInfo;
    std::lock_guard lock(mutex);
    // Both maps share one numbering: with 3 names and 1 type_info recorded, the next new type gets
    // 4. An entry already present keeps its number and next goes unused.
    const std::size_t next = byName.size() + byInfo.size();
    // A name starting with '*' belongs to a type private to one file: two such types may share it.
    const char* name = type.name();
    if (name[0] == '*') return byInfo.try_emplace(&type, next).first->second;
    return byName.try_emplace(name, next).first->second;
}

WorldSystem* World::FindSystemSlow(std::size_t index, WorldSystem* (*cast)(WorldSystem*)) const {
    WorldSystem* found = nullptr;
    for (const auto& s : systems_)
        if ((found = cast(s.get()))) break;
    if (index >= systemKnown_.size()) {
        systemKnown_.resize(index + 1, false);
        systemsByType_.resize(index + 1, nullptr);
    }
    // A miss is remembered as well, so asking again for an absent system costs no further casts
    // until AddSystem clears the entry.
    systemKnown_[index] = true;
    systemsByType_[index] = found;
    return found;
}

WorldSystem& World::AddSystem(std::unique_ptr<WorldSystem> system) {
    WorldSystem& added = *system;
    systems_.push_back(std::move(system));
    // Lookups that found nothing may find this one now; the first system of a type keeps its place.
    for (std::size_t i = 0; i < systemKnown_.size(); ++i)
        if (systemKnown_[i] && !systemsByType_[i]) systemKnown_[i] = false;
    const std::size_t index = detail::SystemTypeIndex(typeid(added));
    if (index >= systemKnown_.size()) {
        systemKnown_.resize(index + 1, false);
        systemsByType_.resize(index + 1, nullptr);
    }
    // When a second system of the same type is added, GetSystem goes on returning the first; the
    // second still gets its frame hooks.
    if (!systemKnown_[index]) {
        systemKnown_[index] = true;
        systemsByType_[index] = &added;
    }
    return added;
}

// ---------------------------------------------------------------- scenes

void World::SetSceneLoader(SceneLoader loader) { SceneLoaderSlot() = std::move(loader); }

// A later call before the load happens replaces the earlier path.
void World::LoadScene(std::string scenePath) { pendingScene_ = std::move(scenePath); }

void World::LoadSceneNow(const std::string& scenePath) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnload();
    // Only the root's persistent flag counts: everything below a persistent root stays with it.
    for (GameObject* root : RootObjects())
        if (!root->persistent()) Destroy(root);
    ProcessDestroys();
    // Set after the old objects are gone and before the loader runs, so OnDestroy still sees the
    // old scene name and the new objects' Awake sees the new one.
    sceneName_ = scenePath;
    if (SceneLoaderSlot())
        SceneLoaderSlot()(*this, scenePath);
    else
        Log::Error("no scene loader is installed; cannot load '{}'", scenePath);
    if (onSceneLoaded) onSceneLoaded(*this);
}

// ---------------------------------------------------------------- lookups

GameObject* World::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    // A plain name matches an object at any depth, and the first in creation order wins.
    if (slash == std::string_view::npos) {
        for (const auto& g : objects_)
            if (g && !g->isDestroying() && g->activeInHierarchy() && g->name() == nameOrPath) return g.get();
        return nullptr;
    }
    // "Canvas/Panel/Title" looks for roots named "Canvas" and asks their transforms for
    // "Panel/Title". If one such root lacks the path, or the target is inactive, the next root of
    // that name is tried.
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& g : objects_) {
        if (!g || g->isDestroying() || g->transform().parent() || g->name() != rootName) continue;
        if (Transform* t = g->transform().Find(nameOrPath.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& g : objects_)
        if (g && !g->isDestroying() && g->activeInHierarchy() && g->CompareTag(tag)) return g.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& g : objects_)
        if (g && !g->isDestroying() && g->activeInHierarchy() && g->CompareTag(tag)) out.push_back(g.get());
    return out;
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    // Ids start at 1, so 0 can stand for a routine that was not started.
    if (!routine) return 0;
    if (owner && (owner->destroying_ || !owner->gameObject().activeInHierarchy())) {
        Log::Warning("routine not started: '{}' is inactive", owner->gameObject().name());
        return 0;
    }
    auto task = std::make_unique<RoutineTask>();
    task->world = this;
    // The Ref empties when the owner goes, while the raw pointer stays; together they tell a
    // routine whose owner is gone from one that never had any.
    task->owner = owner;
    task->ownerRaw = owner;
    task->id = nextRoutineId_++;
    task->root = routine.release();
    task->current = task->root;
    task->root.promise().task = task.get();
    RoutineTask& ref = *task;
    routines_.push_back(std::move(task));
    // Runs the routine up to its first suspension before StartRoutine returns, so the returned id
    // may belong to one that has already finished.
    ResumeTask(ref);
    return ref.id;
}

void World::ResumeTask(RoutineTask& task) {
    task.kind = WaitKind::None;
    task.predicate = nullptr;
    // While this is set, StopRoutine only marks the task: destroying a coroutine frame that is
    // executing would be undefined behaviour. A routine that stops itself is cleaned up below,
    // once resume has returned.
    task.running = true;
    task.current.resume();
    task.running = false;
    if (task.root.done()) {
        if (auto error = task.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("routine on '{}' failed: {}",
                           task.ownerRaw && task.owner ? task.ownerRaw->gameObject().name() : "?", e.what());
            } catch (...) {
                Log::Error("routine failed with an unknown exception");
            }
        }
        task.stopped = true;
    }
    if (task.stopped && task.root) {
        task.root.destroy();
        task.root = {};
    }
}

void World::StopRoutine(RoutineId id) {
    for (auto& t : routines_)
        if (t->id == id && !t->stopped) {
            // The entry itself stays in the list until FinishRoutines, so stopping a routine does
            // not disturb a loop over the list.
            t->stopped = true;
            if (!t->running && t->root) {
                t->root.destroy();
                t->root = {};
            }
        }
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& t : routines_)
        if (t->ownerRaw == owner && !t->stopped) StopRoutine(t->id);
}

void World::ResumeRoutines(WaitKind phase) {
    const std::uint64_t serial = ++phaseSerial_;
    resumingRoutines_ = true;
    const TimeState& t = time_;
    // Routines started during the pass are appended past n and wait for a later pass. Nothing is
    // erased while resumingRoutines_ is set, so the indexes below n stay valid.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& task = *routines_[i];
        if (task.stopped || task.running || !task.root) continue;
        if (task.ownerRaw && !task.owner) {  // owner destroyed without stopping us
            StopRoutine(task.id);
            continue;
        }
        bool ready = false;
        // A wait set in frame 10 can end in frame 11 at the earliest.
        const bool laterFrame = task.setFrame < t.frameCount;
        switch (task.kind) {
            case WaitKind::NextFrame:
                ready = phase == WaitKind::NextFrame && laterFrame;
                break;
            case WaitKind::Scaled:
                ready = phase == WaitKind::NextFrame && laterFrame && t.time + 1e-9 >= task.until;
                break;
            case WaitKind::Realtime:
                ready = phase == WaitKind::NextFrame && laterFrame && t.realtimeSinceStartup + 1e-9 >= task.until;
                break;
            case WaitKind::Until:
                // The predicate comes last, so it is not evaluated in the frame that set the wait
                // or in the other phases.
                ready = phase == WaitKind::NextFrame && laterFrame && task.predicate && task.predicate();
                break;
            case WaitKind::EndOfFrame:
                // This wait and the next compare pass numbers instead of frames, because one frame
                // can hold several fixed steps: a wait with setSerial 7 is refused by pass 7 and
                // may end in pass 8 of the same frame.
                ready = phase == WaitKind::EndOfFrame && task.setSerial < serial;
                break;
            case WaitKind::FixedStep:
                ready = phase == WaitKind::FixedStep && task.setSerial < serial;
                break;
            case WaitKind::None:
                break;
        }
        if (ready) ResumeTask(task);
    }
    resumingRoutines_ = false;
    FinishRoutines();
}

void World::FinishRoutines() {
    if (resumingRoutines_) return;  // indexes into the list are in use
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineTask>& t) { return t->stopped && !t->running && !t->root; });
}

}  // namespace engine
