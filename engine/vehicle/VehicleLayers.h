#pragma once
// The object layers the vehicle package gives a player's car: its body and
// parts, its wheels, and parts that can break off.
namespace engine::vehicle {

constexpr int kVehicleLayer = 10;
constexpr int kWheelLayer = 11;
constexpr int kDetachablePartLayer = 12;

constexpr bool IsVehicleLayer(int layer) {
    return layer == kVehicleLayer || layer == kWheelLayer || layer == kDetachablePartLayer;
}

}  // namespace engine::vehicle
