#pragma once
// The mediation provider as a mechanism holds it: set once, read empty once its object is destroyed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

class ProviderRef {
public:
    // The first non-empty provider is kept; answers whether this one was taken.
    bool Set(IAdsProvider* provider) {
        if (!provider || taken_) return false;
        taken_ = true;
        provider_ = provider;
        // A provider that is a scene component goes with its object; any other lives as long as its owner says.
        if (auto* component = dynamic_cast<engine::Component*>(provider)) {
            component_ = component;
            bound_ = true;
        }
        return true;
    }
    IAdsProvider* get() const { return !taken_ || (bound_ && !component_) ? nullptr : provider_; }

private:
    IAdsProvider* provider_ = nullptr;
    engine::Ref<engine::Component> component_;
    bool taken_ = false;
    bool bound_ = false;
};

}  // namespace Zentari::HyperCasual
