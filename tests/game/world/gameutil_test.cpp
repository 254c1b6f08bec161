/*
 * Checks the helpers that scale an object to a world size, rest it on a floor point and tell
 * whether the pointer is over UI. The sizing table and the floor test build a box with Prop, call
 * a helper and measure the outcome with RenderBounds, so they judge what is drawn and not the
 * transform alone. Every test and table case has its own World, so no object carries over. The
 * pointer test drives input instead and steps frames between its checks.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/world/GameUtil.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using game::GameUtil;

namespace {

// The tolerance holds for each component separately. A NaN component fails as well, because no
// comparison with NaN is true.
void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A unit box scaled to `size`, with an optional child box beside it.
GameObject* Prop(World& world, glm::vec3 size) {
    GameObject* g = world.CreateObject("Prop");
    g->AddComponent<MeshRenderer>()->primitive = PrimitiveType::Box;
    g->transform().SetLocalScale(size);
    return g;
}

TEST(GameUtil, PositionOnFloorRestsTheDrawnBoundsOnThePoint) {
    World world;
    GameObject* prop = Prop(world, {2, 1, 4});
    GameObject* lamp = world.CreateObject("Lamp", &prop->transform());
    lamp->AddComponent<MeshRenderer>()->primitive = PrimitiveType::Box;
    // The offset is scaled by the parent's {2, 1, 4}, so the lamp sits at {2, 2, 0} in the world.
    // The joint bounds are then centred off the prop's own origin, and placing that origin on the
    // point would fail the checks below.
    lamp->transform().SetLocalPosition({1, 2, 0});  // sticks out to the right and up

    GameUtil::PositionObjectOnFloor(prop, {5, 1, -3});
    const auto b = GameUtil::RenderBounds(*prop);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->min.y, 1, 1e-4f) << "rests on the floor point";
    EXPECT_NEAR(b->center().x, 5, 1e-4f);
    EXPECT_NEAR(b->center().z, -3, 1e-4f);
}

// A fit keeps the proportions, so expectedSize is size times one common factor.
struct FitCase {
    const char* name;
    glm::vec3 size;
    void (*fit)(GameObject*);
    glm::vec3 expectedSize;
};

TEST(GameUtil, SizeToFixedWorldSizeMeasuresTheRightExtent) {
    // The factor is the target over the measured extent: depth 4 fitted to 2 gives 0.5, so {2, 1,
    // 4} becomes {1, 0.5, 2}. In the vector form the axes would allow 5, 10 and 2, and the result
    // follows 2. The XZ case has height 9 as its largest extent, yet the factor is 2 / 4, so
    // height is left out of the measuring.
    const FitCase cases[] = {
        {"largest is depth",
         {2, 1, 4},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSize(g, 2.0f); },
         {1, 0.5f, 2}},
        {"largest is width",
         {4, 1, 2},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSize(g, 1.0f); },
         {1, 0.25f, 0.5f}},
        {"largest is height",
         {1, 5, 2},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSize(g, 10.0f); },
         {2, 10, 4}},
        // Two equal largest extents: the fit uses that extent, not the smaller third one.
        {"width ties height",
         {2, 2, 1},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSize(g, 1.0f); },
         {1, 1, 0.5f}},
        {"vector form",
         {2, 1, 4},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSize(g, glm::vec3(10, 10, 8)); },
         {4, 2, 8}},
        {"XZ takes the larger",
         {2, 9, 4},
         [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSizeXZ(g, 2.0f); },
         {1, 4.5f, 2}},
        {"X", {2, 1, 4}, [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSizeX(g, 1.0f); }, {1, 0.5f, 2}},
        {"Y", {2, 1, 4}, [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSizeY(g, 3.0f); }, {6, 3, 12}},
        {"Z", {2, 1, 4}, [](GameObject* g) { GameUtil::SizeObjectToFixedWorldSizeZ(g, 1.0f); }, {0.5f, 0.25f, 1}},
    };
    for (const FitCase& c : cases) {
        World world;
        GameObject* prop = Prop(world, c.size);
        c.fit(prop);
        const auto b = GameUtil::RenderBounds(*prop);
        ASSERT_TRUE(b) << c.name;
        ExpectNear(b->size(), c.expectedSize, c.name);
    }
}

// Without bounds there is no extent to divide by, so sizing leaves the scale alone and positioning
// puts the origin itself on the point. The two calls together log two warnings.
TEST(GameUtil, AnObjectThatDrawsNothingKeepsItsScale) {
    World world;
    GameObject* empty = world.CreateObject("Empty");
    empty->transform().SetLocalScale({3, 3, 3});
    testing_support::LogCapture log;
    GameUtil::SizeObjectToFixedWorldSize(empty, 2.0f);
    GameUtil::PositionObjectOnFloor(empty, {1, 2, 3});
    EXPECT_EQ(empty->transform().localScale(), glm::vec3(3));
    EXPECT_EQ(empty->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(GameUtil, PointerOverUiElement) {
    World world;
    EXPECT_FALSE(GameUtil::IsPointerOverUiElement()) << "no UI at all";

    auto& input = world.GetOrAddSystem<InputSystem>(world);
    ui::UISystem::Of(world);
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* button = world.CreateObject("Button", &canvas->transform());
    auto* rect = button->AddComponent<ui::RectTransform>();
    rect->sizeDelta = {200, 200};
    button->AddComponent<ui::Image>();
    world.Step(1.0 / 60);

    input.MouseMove({100, 100});  // a corner of the screen, away from the button
    world.Step(1.0 / 60);
    EXPECT_FALSE(GameUtil::IsPointerOverUiElement());
    input.MouseMove({960, 540});
    world.Step(1.0 / 60);
    EXPECT_TRUE(GameUtil::IsPointerOverUiElement());

    // The mouse leaves the button first, so only the touch can make the next check true. That
    // check comes before a step because the touch counts only in the frame it began.
    input.MouseMove({100, 100});
    world.Step(1.0 / 60);
    input.TouchDown(3, {960, 540});
    EXPECT_TRUE(GameUtil::IsPointerOverUiElement()) << "a touch that just began over the button";
    world.Step(1.0 / 60);
    EXPECT_FALSE(GameUtil::IsPointerOverUiElement()) << "a held touch no longer counts";
}

}  // namespace
