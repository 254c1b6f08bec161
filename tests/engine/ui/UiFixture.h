#pragma once
// A headless world with one canvas on a 1920x1080 screen, and helpers to build elements.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/WorldFixture.h"

class UiFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::InputSystem& input = world.GetOrAddSystem<engine::InputSystem>(world);
    engine::ui::UISystem& ui = engine::ui::UISystem::Of(world);
    engine::GameObject* canvas = MakeCanvas();

    engine::GameObject* MakeCanvas() {
        engine::GameObject* c = world.CreateObject("Canvas");
        c->AddComponent<engine::ui::Canvas>();
        return c;
    }

    // An element centred on its anchor point (the parent's centre unless told otherwise).
    engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size,
                                bool image = true) {
        engine::GameObject* g = world.CreateObject(name, &parent->transform());
        auto* r = g->AddComponent<engine::ui::RectTransform>();
        r->anchoredPosition = position;
        r->sizeDelta = size;
        if (image) g->AddComponent<engine::ui::Image>();
        return g;
    }

    void Frame() { world.Step(1.0 / 60); }
    void Tap(glm::vec2 p) {
        input.TouchDown(0, p);
        input.TouchUp(0, p);
        Frame();
        Frame();
    }
};
