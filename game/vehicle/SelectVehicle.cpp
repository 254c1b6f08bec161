/*
 * Hands the input to one of nine prototype vehicles by enabling its control components and
 * disabling the same kinds on the others. Start picks the first vehicle, and after that Update
 * picks by number key. The position in Vehicles(), the position in kKeys and kTelehandler are all
 * the same index, so reordering one means reordering the others. A second, independent component
 * reloads the scene.
 */
#include "game/vehicle/SelectVehicle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/level/LevelManager.h"
#include "game/vehicle/ForkController.h"
#include "game/vehicle/NewCarUserControl.h"
#include "game/vehicle/TelehandlerForkliftController.h"
#include "game/vehicle/VehicleBackDoors.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<SelectVehicle>("SelectVehicle")
                            .Field("ForkLift", &SelectVehicle::ForkLift)
                            .Field("Van", &SelectVehicle::Van)
                            .Field("Truck", &SelectVehicle::Truck)
                            .Field("TruckRef", &SelectVehicle::TruckRef)
                            .Field("TruckBoards", &SelectVehicle::TruckBoards)
                            .Field("Truck4x4", &SelectVehicle::Truck4x4)
                            .Field("HeavyTruck", &SelectVehicle::HeavyTruck)
                            .Field("TruckKenw", &SelectVehicle::TruckKenw)
                            .Field("TelehandlerForklift", &SelectVehicle::TelehandlerForklift)
                            .Field("Trailer", &SelectVehicle::Trailer)
                            .Field("TrailerRef", &SelectVehicle::TrailerRef)
                            .Field("TrailerBoards", &SelectVehicle::TrailerBoards)
                            .Field("uiText", &SelectVehicle::uiText)
                            .Field("UICurrentCar", &SelectVehicle::UICurrentCar)
                            .Done();
const bool resetRegistered = engine::RegisterComponent<Reset>("Reset").Done();

constexpr std::array<engine::Key, 9> kKeys{engine::Key::Alpha1, engine::Key::Alpha2, engine::Key::Alpha3,
                                           engine::Key::Alpha4, engine::Key::Alpha5, engine::Key::Alpha6,
                                           engine::Key::Alpha7, engine::Key::Alpha8, engine::Key::Alpha9};
// Index of the vehicle on key 9, the last entry of Vehicles().
constexpr int kTelehandler = 8;

template <class T>
void EnableAll(engine::GameObject& vehicle, bool enabled) {
    for (T* c : vehicle.GetComponentsInChildren<T>(true)) c->SetEnabled(enabled);
}
}  // namespace

std::array<engine::GameObject*, 9> SelectVehicle::Vehicles() const {
    return {ForkLift.get(), Van.get(),        Truck.get(),     TruckRef.get(),           TruckBoards.get(),
            Truck4x4.get(), HeavyTruck.get(), TruckKenw.get(), TelehandlerForklift.get()};
}

// The index is used on the array unchecked, so it must be 0 to 8. Calling it again with the same
// index sets the same states again, which is why Update may repeat it while a key is held.
void SelectVehicle::Select(int index) {
    const auto vehicles = Vehicles();
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
        engine::GameObject* v = vehicles[static_cast<size_t>(i)];
        // Empty slots are allowed: a scene need not contain all nine vehicles.
        if (!v) continue;
        // Only the chosen vehicle answers the keys: its input holder, its lift and its doors.
        const bool chosen = i == index;
        EnableAll<NewCarUserControl>(*v, chosen);
        EnableAll<ForkController>(*v, chosen);
        EnableAll<TelehandlerForkliftController>(*v, chosen);
        EnableAll<VehicleBackDoors>(*v, chosen);
    }
    // Choosing an empty slot still disables the controls of the other vehicles; currentVehicle
    // then becomes empty and the label keeps its previous text.
    currentVehicle = vehicles[static_cast<size_t>(index)];
    if (UICurrentCar && currentVehicle) UICurrentCar->SetText("Current vehicle: " + currentVehicle->name());
    if (uiText) uiText->SetActive(index == kTelehandler);
}

void SelectVehicle::Start() { Select(0); }

void SelectVehicle::Update() {
    // The scan does not stop at the first key found. With 2 and 5 held together both are selected
    // in turn, and index 4 stays chosen because it comes last.
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (engine::Input::GetKey(kKeys[i])) Select(static_cast<int>(i));
}

void Reset::Start() { startPosition = transform().position(); }

void Reset::Update() {
    // Reacts to the press rather than the hold, so keeping R down does not reload again each
    // frame.
    if (engine::Input::GetKeyDown(engine::Key::R)) LevelManager::LoadScene();
}

}  // namespace game
