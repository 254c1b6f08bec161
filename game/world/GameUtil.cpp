/*
 * Measures objects by merging the world bounds of their mesh renderers, then moves or scales them
 * through their transform. The sizing methods only choose an axis and a target; ScaleToAxis
 * measures again, applies the ratio and handles null objects and missing bounds. The pointer test
 * stands apart and asks the current world's UI system.
 */
#include "game/world/GameUtil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace game {
namespace {

// Scales by target / measured size along one axis of the bounds.
void ScaleToAxis(engine::GameObject* obj, int axis, float target, const char* what) {
    if (!obj) return;
    const auto bounds = GameUtil::RenderBounds(*obj);
    const float size = bounds ? bounds->size()[axis] : 0.0f;
    // Missing bounds were turned into size 0 above, so this one test covers both cases and keeps
    // the division below from dividing by zero.
    if (size <= 0) {
        engine::Log::Warning("{}: '{}' draws nothing measurable; its scale is kept", what, obj->name());
        return;
    }
    engine::Transform& t = obj->transform();
    // One ratio multiplies all three axes, so proportions are kept: size 4 and target 2 turn a
    // local scale of (1, 2, 1) into (0.5, 1, 0.5).
    t.SetLocalScale(t.localScale() * (target / size));
}

}  // namespace

bool GameUtil::IsPointerOverUiElement() {
    engine::World* world = engine::World::Current();
    if (!world) return false;
    auto* ui = world->GetSystem<engine::ui::UISystem>();
    if (!ui) return false;
    if (ui->IsPointerOverGameObject()) return true;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // Only the first touch is looked up by finger id, and only in the frame it begins.
        if (touch.phase == engine::TouchPhase::Began && ui->IsPointerOverGameObject(touch.fingerId)) return true;
    }
    return false;
}

std::optional<WorldBounds> GameUtil::RenderBounds(const engine::GameObject& obj) {
    std::optional<WorldBounds> out;
    for (const engine::MeshRenderer* renderer : obj.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!renderer->enabled() || !renderer->sharedMesh()) continue;
        WorldBounds b;
        renderer->WorldBounds(b.min, b.max);
        // The first drawn mesh seeds the box; merging it into a default box would stretch the
        // result to the world origin.
        if (!out) {
            out = b;
        } else {
            out->min = glm::min(out->min, b.min);
            out->max = glm::max(out->max, b.max);
        }
    }
    return out;
}

void GameUtil::PositionObjectOnFloor(engine::GameObject* obj, glm::vec3 floorPos) {
    if (!obj) return;
    engine::Transform& t = obj->transform();
    // The object is moved first so that its bounds are measured at the destination.
    t.SetPosition(floorPos);
    const auto bounds = RenderBounds(*obj);
    if (!bounds) {
        engine::Log::Warning("PositionObjectOnFloor: '{}' draws nothing; placed at the point", obj->name());
        return;
    }
    // The correction is the gap between the wanted and the measured centre, so an off-centre pivot
    // is evened out on x and z too. With the floor at y 0, height 2 and a measured centre at y
    // 0.5, the wanted centre is y 1 and the object ends at y 0.5.
    const glm::vec3 restingCenter = floorPos + glm::vec3(0, bounds->size().y * 0.5f, 0);
    t.SetPosition(floorPos + (restingCenter - bounds->center()));
}

int GameUtil::LargestAxis(glm::vec3 s) {
    // Ties go to the earlier axis: with strict comparisons only, two equal
    // largest extents would fall through to a smaller depth and oversize the object.
    if (s.x >= s.y && s.x >= s.z) return 0;
    if (s.y >= s.z) return 1;
    return 2;
}

void GameUtil::SizeObjectToFixedWorldSize(engine::GameObject* obj, float maxWorldSize) {
    if (!obj) return;
    const auto bounds = RenderBounds(*obj);
    ScaleToAxis(obj, bounds ? LargestAxis(bounds->size()) : 0, maxWorldSize, "SizeObjectToFixedWorldSize");
}

void GameUtil::SizeObjectToFixedWorldSize(engine::GameObject* obj, glm::vec3 maxWorldSize) {
    if (!obj) return;
    const auto bounds = RenderBounds(*obj);
    const int axis = bounds ? LargestAxis(bounds->size()) : 0;
    // Bounds of (2, 6, 3) against (4, 3, 5) pick y and scale by 3 / 6 = 0.5; the other two limits
    // are not checked.
    ScaleToAxis(obj, axis, maxWorldSize[axis], "SizeObjectToFixedWorldSize");
}

void GameUtil::SizeObjectToFixedWorldSizeXZ(engine::GameObject* obj, float maxWorldSize) {
    if (!obj) return;
    const auto bounds = RenderBounds(*obj);
    // Height is ignored, and x is used on a tie or without bounds.
    const int axis = bounds && bounds->size().z > bounds->size().x ? 2 : 0;
    ScaleToAxis(obj, axis, maxWorldSize, "SizeObjectToFixedWorldSizeXZ");
}

void GameUtil::SizeObjectToFixedWorldSizeX(engine::GameObject* obj, float maxWorldSize) {
    ScaleToAxis(obj, 0, maxWorldSize, "SizeObjectToFixedWorldSizeX");
}
void GameUtil::SizeObjectToFixedWorldSizeY(engine::GameObject* obj, float maxWorldSize) {
    ScaleToAxis(obj, 1, maxWorldSize, "SizeObjectToFixedWorldSizeY");
}
void GameUtil::SizeObjectToFixedWorldSizeZ(engine::GameObject* obj, float maxWorldSize) {
    ScaleToAxis(obj, 2, maxWorldSize, "SizeObjectToFixedWorldSizeZ");
}

}  // namespace game
