#pragma once
// On an interface element that only store reviewers should see: once the
// remote configuration is ready (at start, or whenever it arrives later), the
// element is turned off unless the SDK runs in review mode.
#include "engine/core/Component.h"

namespace game {

class AndroidSpecificUI : public engine::Component {
public:
    void Start() override;
    void Refresh();
};

}  // namespace game
