/*
 * Keeps the active state of an object tree and its component list in step with the World. A change
 * of an object's own flag or parent recomputes its effective state, and a real change is told to
 * the World before it spreads to the children. Structural changes bump one shared counter that
 * caches compare against.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::uint64_t g_structureVersion = 0;
}  // namespace

std::uint64_t GameObject::structureVersion() { return g_structureVersion; }
void GameObject::MarkStructureChanged() { ++g_structureVersion; }

GameObject::GameObject(World& world, std::string name) : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() { MarkStructureChanged(); }

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer and list entry are set before the World hears of the component, so its
    // handler sees it attached.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    MarkStructureChanged();
    if (destroying_) c->destroying_ = true;
    world_->OnComponentAttached(*c);
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return nullptr;
    return Attach(type->create());
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    const Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this flag, so an unchanged value ends the
    // walk.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    MarkStructureChanged();
    // The World call may destroy this object or move its children, hence the guard here, the
    // snapshot of children and the parent check before each one is refreshed.
    const Ref<GameObject> self(this);
    world_->OnObjectActiveChanged(*this, now);
    if (!self) return;
    std::vector<Ref<GameObject>> children;
    for (Transform* c : transform_.children()) children.emplace_back(&c->gameObject());
    for (auto& c : children)
        if (c && c->transform().parent() == &transform_) c->RefreshActive(activeInHierarchy_);
}

void GameObject::DontDestroyOnLoad() {
    Transform& root = transform_.root();
    root.gameObject().persistent_ = true;
}

}  // namespace engine
