#pragma once
// Vehicle unlocks: an ordered list of vehicles (truck skins in practice),
// each filled by plays counted under "<ID>.currentplays"; a full one is handed
// to the player as a gift skin. VehicleReference points at a vehicle by ID;
// the player's vehicle record (its type) is one.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/skins/SkinManager.h"

namespace game {

class VehicleUnlockManager : public engine::Component {
public:
    struct VehicleUnlock {
        std::string ID;
        bool isSkin = true;
        SkinManager::SkinReference skin;  // authored as a gift skin
        int playsToFill = 0;

        int currentPlays() const;
        void SetCurrentPlays(int plays) const;
        bool isUnlocked() const;  // the plays are full
        // Plays over plays needed (past 1 once over-filled; 1 when none are needed).
        float unlockDT() const;
        // Hands the vehicle over: gives its skin and raises ShopManager::onChangeSkin with it.
        void SetSkin() const;

        std::string PlaysKey() const { return ID + ".currentplays"; }
    };

    // A vehicle by ID ("NONE" when unset or empty). A failed lookup is tried
    // again on the next read; a found one is checked against the list each time.
    struct VehicleReference {
        std::string id = "NONE";

        VehicleReference() = default;
        explicit VehicleReference(std::string vehicleId) : id(std::move(vehicleId)) {}

        VehicleUnlock* data() const;

        friend bool operator==(const VehicleReference& a, const VehicleReference& b) { return a.id == b.id; }
        friend bool operator==(const VehicleReference& a, std::string_view other) { return a.id == other; }

    private:
        mutable engine::Ref<VehicleUnlockManager> cachedIn_;
        mutable std::size_t cachedIndex_ = 0;
    };

    static engine::Ref<VehicleUnlockManager> instance;

    std::vector<VehicleUnlock> vehicles;  // in unlock order

    // The first vehicle whose plays are not full, or nullptr.
    static VehicleUnlock* GetNextVehicle();
    // The first vehicle with that ID, or nullptr.
    static VehicleUnlock* GetData(std::string_view id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game

template <>
struct std::hash<game::VehicleUnlockManager::VehicleReference> {
    std::size_t operator()(const game::VehicleUnlockManager::VehicleReference& r) const noexcept {
        return std::hash<std::string>{}(r.id);
    }
};
