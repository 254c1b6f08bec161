/*
 * Sets up the objects that level and vehicle tests act on and offers small queries for what came
 * of it. A test calls ResetProcessState, wraps its World in a GameTestScene and builds the
 * interface and the vehicle, together or one at a time when the order matters. The world owns the
 * objects and the scene only keeps pointers to them, which stay null until the matching build
 * call. The queries at the end read those pointers or the recorded analytics and haptics events.
 */
#pragma once
// A small game scene built in code for the level and vehicle tests: the UI
// registry with hearts and panels, the flow controller, the result screens,
// the tutorial, the reverse warning, the hit flash, the parking settings, and
// a player vehicle (root with body and controller, a child "Body" carrying the
// vehicle events and its collider). Process-wide state is reset first and
// the settings store is in memory.
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/fx/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelStartManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/vehicle/UIReverseParkingOnlyWarining.h"
#include "game/vehicle/VehicleParkingThresholdManager.h"
#include "game/vehicle/WinTrigger.h"
#include "game/world/Fade.h"
#include "sdk/core/ABTestManager.h"
#include "sdk/core/AnalyticsManager.h"
#include "tests/support/WorldFixture.h"

namespace game_test {

// Static values outlive a World, so one test's leftovers would reach the next in the same process.
// Call it before creating objects that read settings at their start, and add any new process-wide
// state here.
inline void ResetProcessState() {
    // Gives the test a store in memory, so keys written by a test do not end up in saved settings.
    engine::Settings::UseInMemory();
    game::TruckEvents::InPlay = false;
    game::TruckEvents::notCollidable = false;
    game::LevelManager::currentLevel = 0;
    game::WinTrigger::reverseParked = false;
    game::LevelStartManager::isCurrentLevelReverse = false;
    Zentari::HyperCasual::ABTestManager::ResetFlags();
    // LevelEvents counts everything recorded, so an old "Failed" would be added to the new test's
    // count.
    Zentari::HyperCasual::AnalyticsManager::ClearRecordedEvents();
    engine::vehicle::PlayerInput::Reset();
    // Chosen after the input reset, so the reset cannot undo it.
    engine::vehicle::PlayerInput::SetMobileController(engine::vehicle::MobileController::SteeringWheel);
}

// A null parent puts the object at the root of the world. The active flag is set last, once the
// transform component is in place, and the world keeps ownership of the returned object.
inline engine::GameObject* UiObject(engine::World& world, const std::string& name, engine::GameObject* parent,
                                    bool active = true) {
    engine::GameObject* g = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    g->AddComponent<engine::ui::RectTransform>();
    g->SetActive(active);
    return g;
}

struct GameTestScene {
    // The stars' colour before the level complete screen paints the awarded ones white.
    static constexpr glm::vec4 kAuthoredStarColour{0.3f, 0.3f, 0.3f, 1};

    // Borrowed, so the world has to outlive the scene.
    engine::World& world;
    engine::GameObject* canvas = nullptr;
    game::UIRefs* refs = nullptr;
    game::UIManager* ui = nullptr;
    game::UILevelComplete* complete = nullptr;
    game::UIFailScreen* fail = nullptr;
    engine::ui::Text* failText = nullptr;
    game::UIFirstTimeUserExperience* tutorial = nullptr;
    game::UIReverseParkingOnlyWarining* warning = nullptr;
    game::VehicleParkingThresholdManager* parking = nullptr;
    engine::GameObject* vehicleRoot = nullptr;
    engine::vehicle::VehicleController* controller = nullptr;
    engine::Rigidbody* body = nullptr;
    game::PlayerReferences* player = nullptr;
    game::TruckEvents* truck = nullptr;

    explicit GameTestScene(engine::World& w) : world(w) {}

    // Each screen component sits on a holder that stays active, while the panel it opens is a
    // child that gets hidden. Hiding the holder instead would deactivate the component together
    // with its panel. References are filled in by hand because no scene file supplies them.
    void BuildUi() {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();

        engine::GameObject* registry = world.CreateObject("UI");
        refs = registry->AddComponent<game::UIRefs>();
        // Hidden from the beginning, unlike the level start panel, so a test can see it appear
        // when play begins.
        refs->gamePlayPanel = UiObject(world, "GamePlay", canvas, false);
        refs->levelStartPanel = UiObject(world, "LevelStart", canvas);
        engine::GameObject* label = UiObject(world, "LevelText", canvas);
        refs->levelText = label->AddComponent<engine::ui::Text>();
        // Full and empty hearts are paired by index and start in opposite states, which reads as
        // full health with three hearts.
        for (int i = 0; i < 3; ++i) {
            refs->hearts.push_back(UiObject(world, "Heart" + std::to_string(i), canvas));
            refs->emptyHearts.push_back(UiObject(world, "Empty" + std::to_string(i), canvas, false));
        }
        // The wheel is a child of the hidden play panel, so it is not visible until that panel
        // opens.
        engine::GameObject* wheel = UiObject(world, "Wheel", refs->gamePlayPanel.get());
        refs->steeringWheelImage = wheel->AddComponent<engine::ui::Image>();

        engine::GameObject* flow = world.CreateObject("UIManager");
        ui = flow->AddComponent<game::UIManager>();
        ui->uiRefs = refs;

        engine::GameObject* completeHolder = UiObject(world, "LevelComplete", canvas);
        engine::GameObject* completePanel = UiObject(world, "Panel", completeHolder);
        complete = completeHolder->AddComponent<game::UILevelComplete>();
        complete->panel = completePanel;
        complete->reversePrompt = UiObject(world, "Reverse Prompt", completePanel, false);
        for (int i = 0; i < 3; ++i) {
            engine::ui::Image* star =
                UiObject(world, "Star" + std::to_string(i), completePanel)->AddComponent<engine::ui::Image>();
            // Any colour other than white would do; it keeps WhiteStars at 0 until the screen
            // paints one.
            star->color = kAuthoredStarColour;
            complete->stars.push_back(star);
        }
        // The panel is hidden only after its children are built and linked.
        completePanel->SetActive(false);

        engine::GameObject* failHolder = UiObject(world, "Fail", canvas);
        engine::GameObject* failPanel = UiObject(world, "Panel", failHolder);
        failText = UiObject(world, "Text", failPanel)->AddComponent<engine::ui::Text>();
        fail = failHolder->AddComponent<game::UIFailScreen>();
        fail->panel = failPanel;
        fail->failText = failText;
        fail->RVButton = UiObject(world, "Revive", failPanel)->AddComponent<engine::ui::Button>();
        failPanel->SetActive(false);

        engine::GameObject* tutorialHolder = UiObject(world, "Tutorial", canvas);
        engine::GameObject* tutorialPanel = UiObject(world, "Panel", tutorialHolder);
        tutorial = tutorialHolder->AddComponent<game::UIFirstTimeUserExperience>();
        tutorial->panel = tutorialPanel;
        tutorialPanel->SetActive(false);

        engine::GameObject* warningHolder = UiObject(world, "Warning", canvas);
        engine::GameObject* warningPanel = UiObject(world, "Panel", warningHolder);
        engine::GameObject* sign = UiObject(world, "Sign", warningPanel);
        warning = warningHolder->AddComponent<game::UIReverseParkingOnlyWarining>();
        warning->panel = warningPanel;
        warning->warningSign = sign;
        warningPanel->SetActive(false);

        engine::GameObject* flash = UiObject(world, "HitFlash", canvas);
        // No member keeps the flash; the tag is what marks it in the world.
        flash->SetTag("HitEffect");
        flash->AddComponent<engine::ui::Image>();
        flash->AddComponent<game::Fade>();

        parking = world.CreateObject("Parking")->AddComponent<game::VehicleParkingThresholdManager>();
    }

    // The player's vehicle at a position; the body is kinematic and weightless
    // unless `dynamic`, so tests place it by hand.
    void BuildVehicle(glm::vec3 position = {0, 0, 0}, bool dynamic = false) {
        vehicleRoot = world.CreateObject("Truck");
        vehicleRoot->transform().SetPosition(position);
        body = vehicleRoot->AddComponent<engine::Rigidbody>();
        body->mass = 1000;
        body->useGravity = false;
        // A dynamic vehicle is moved by forces but still has no weight, since gravity stays off in
        // both cases. It therefore does not fall in a scene without ground.
        body->isKinematic = !dynamic;
        engine::GameObject* cab = world.CreateObject("Body", &vehicleRoot->transform());
        // The collider goes on the child, the same object that later gets the vehicle events,
        // while the body and the controller stay on the root.
        cab->AddComponent<engine::BoxCollider>()->size = {2, 2, 4};
        controller = vehicleRoot->AddComponent<engine::vehicle::VehicleController>();
        player = vehicleRoot->AddComponent<game::PlayerReferences>();
        player->steeringWheel = engine::AssetName{"ui/wheel"};
        // Added last, when the body, the controller and the player references already exist on the
        // root.
        truck = cab->AddComponent<game::TruckEvents>();
    }

    // The interface comes first, so the registry and the panels are there when the vehicle's
    // components are created. Tests that need the opposite order call the two builders themselves.
    void BuildAll() {
        BuildUi();
        BuildVehicle();
    }

    // Valid for 0 to 2 and only after BuildUi. The index is not checked, and a negative one would
    // turn into a huge position through the cast.
    bool HeartShown(int i) const { return refs->hearts[static_cast<size_t>(i)]->activeSelf(); }
    bool EmptyShown(int i) const { return refs->emptyHearts[static_cast<size_t>(i)]->activeSelf(); }
    bool FailShown() const { return fail->panel->activeSelf(); }
    bool CompleteShown() const { return complete->panel->activeSelf(); }
    // Stars painted white by the level complete screen.
    int WhiteStars() const {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the count. It is exact, so a star counts
        // only if all four channels are 1.
        for (const auto& star : complete->stars) n += star->color == glm::vec4(1);
        return n;
    }
    // Analytics level events with this "State_" ("Start", "Complete", "Failed").
    static int LevelEvents(const std::string& state) {
        int n = 0;
        for (const auto& e : Zentari::HyperCasual::AnalyticsManager::RecordedEvents()) {
            const auto it = e.parameters.find("State_");
            // The end check comes before the access, so an event without this parameter counts as
            // 0.
            n += it != e.parameters.end() && it->second == state;
        }
        return n;
    }

    // Counts only this scene's world, whereas LevelEvents covers everything recorded since the
    // last reset.
    size_t Vibrations(engine::HapticPattern pattern) {
        size_t n = 0;
        for (const auto& e : engine::HapticsSystem::Of(world).events()) n += e.pattern == pattern;
        return n;
    }
};

}  // namespace game_test
