#pragma once
// The forklift prototype's lift: Page Up raises the fork and Page Down lowers
// it, each physics step; above the mast's top height the inner mast rises and
// falls with the fork. Heights are world heights; only the y of the limit
// points is used.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class ForkController : public engine::Component {
public:
    engine::Ref<engine::GameObject> fork, mast;
    float speedTranslate = 0.5f;  // units per second
    glm::vec3 maxY{0, 3, 0}, minY{0};
    glm::vec3 maxYmast{0, 2, 0}, minYmast{0};
    bool mastMoveTrue = false;

    // One physics step of `dt` seconds with the lifting keys held as given.
    void Step(float dt, bool up, bool down);

    void FixedUpdate() override;

private:
    bool unboundLogged_ = false;
};

}  // namespace game
