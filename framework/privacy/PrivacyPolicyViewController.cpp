#include "framework/privacy/PrivacyPolicyViewController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"

namespace Talvex::Privacy {
namespace {
const bool registered = engine::ui::RegisterAction<PrivacyPolicyViewController>(
    "NativePopupClosed", &PrivacyPolicyViewController::NativePopupClosed);
}  // namespace

void PrivacyPolicyViewController::NativePopupClosed(std::string /*message*/) { PopupClosed.Raise(); }

PrivacyPolicyViewController* PrivacyPolicyViewController::GetOrCreate(engine::World& world) {
    if (engine::GameObject* existing = world.Find(kObjectName))
        if (auto* controller = existing->GetComponent<PrivacyPolicyViewController>()) return controller;
    engine::GameObject* object = world.CreateObject(kObjectName);
    // A scene load while the popup is open must not take its answer away.
    object->DontDestroyOnLoad();
    return object->AddComponent<PrivacyPolicyViewController>();
}

}  // namespace Talvex::Privacy
