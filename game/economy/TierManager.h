#pragma once
// Tiers: an ordered list, each filled by level completions ("plays", under
// "<ID>.Plays"). A completed level adds a play to the first locked tier; a
// full tier unlocks ("<ID>.unlocked") when the unlock step runs for it, and
// gives its gift skins.
#include <optional>
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/skins/SkinManager.h"

namespace game {

class TierManager : public engine::Component {
public:
    struct Tier {
        std::string ID;
        std::vector<SkinManager::SkinReference> gifts;  // the first marks whether the reward was handed out
        int playsNeeded = 0;                            // 0: unlocked from the start
        float meterDTTarget = 0;                        // the meter when this tier is full
        float meterDTFrom = 0;                          // the meter when this tier has no plays

        bool isUnlocked() const;
        void SetIsUnlocked(bool unlocked) const;
        int currentPlays() const;
        void SetCurrentPlays(int plays) const;

        // The start-up step: unlocks a tier needing no plays; the gifts of a
        // locked tier are marked pending and hidden from the shop.
        void Init() const;
        // Marks the tier unlocked and gives its gifts.
        void UnlockTier() const;
        void ProgressCurrentPlays() const;
        // Plays over plays needed (0 with no plays; past 1 once over-filled). Logged.
        float progressDT() const;
        // The meter's position for the tier's progress (clamped to the tier's range).
        float MeterValue() const;

        std::string PlaysKey() const { return ID + ".Plays"; }
        std::string UnlockedKey() const { return ID + ".unlocked"; }
    };

    // What the unlock step did.
    struct UnlockResult {
        bool unlocked = false;  // this step unlocked the tier
        // The gift to show: the tier's first gift, only when it was still pending.
        std::optional<SkinManager::SkinReference> gift;
        // Where the meter goes next: the new next tier's start (1 when none is
        // left) after an unlock, else the tier's own progress.
        float meter = 0;
    };

    static engine::Ref<TierManager> instance;

    std::vector<Tier> tiers;  // in unlock order

    static Tier* GetCurrentTier();   // the last unlocked tier
    static Tier* GetNextTier();      // the first locked tier
    static Tier* GetPreviousTier();  // the tier before the current one
    // The tier the meter shows (the next one, or the current one when all are unlocked), or nullptr.
    static Tier* MeterTier();
    // Adds a play to the next tier; nothing when every tier is unlocked.
    static void increasePlays();
    // The unlock step, run when the meter has reached the tier's progress:
    // a tier whose plays are full unlocks (with or without gifts, and also when
    // its first gift was already given elsewhere).
    static UnlockResult UnlockStep(const Tier& tier);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription progressed_;
};

}  // namespace game
