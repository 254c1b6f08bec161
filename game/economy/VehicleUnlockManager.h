#pragma once
// Vehicle unlocks. For now only the reference record that a vehicle template
// carries: the vehicle's catalogue ID.
#include <string>
#include <string_view>

namespace game {

class VehicleUnlockManager {
public:
    // A vehicle by its catalogue ID ("NONE" when unset). Equal when the IDs
    // are equal, also to a plain string holding that ID.
    struct VehicleReference {
        std::string ID = "NONE";

        friend bool operator==(const VehicleReference& a, const VehicleReference& b) { return a.ID == b.ID; }
        friend bool operator==(const VehicleReference& a, std::string_view id) { return a.ID == id; }
    };
};

}  // namespace game
