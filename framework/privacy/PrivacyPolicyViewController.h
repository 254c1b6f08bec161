#pragma once
// The object the native popup calls back when it closes: "core_default_pp_tos_view", with the
// operation "NativePopupClosed" (one string, ignored), which raises PopupClosed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"

namespace engine {
class World;
}

namespace Talvex::Privacy {

class PrivacyPolicyViewController : public engine::Component {
public:
    static constexpr const char* kObjectName = "core_default_pp_tos_view";

    engine::Notification<> PopupClosed;

    void NativePopupClosed(std::string message);

    // The callback target of the running world, made (persistent) when there is none.
    static PrivacyPolicyViewController* GetOrCreate(engine::World& world);
};

}  // namespace Talvex::Privacy
