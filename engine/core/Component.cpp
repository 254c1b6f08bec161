/*
 * Forwards a component's calls to its object and world, which handle the transform and the
 * routines, and marks the structure as changed when a component is switched or destroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() { GameObject::MarkStructureChanged(); }

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject::MarkStructureChanged();
    // The new state is stored before the world is told; a component being destroyed changes its
    // flag without that notice.
    if (!destroying_) world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

std::string Component::typeName() const { return ComponentRegistry::NameOf(*this); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutinesOf(this); }

}  // namespace engine
