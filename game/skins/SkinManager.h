#pragma once
// The skins catalogue, authored in the scene: one skinned object per skin
// type (the truck's paint, its accessories), each with its skins. Whether a
// skin is owned, worn, given or seen in the shop lives in the settings store
// under keys built from the skin type's name and the skin's ID, so the
// records themselves are rebuilt with every scene.
//
// When created, the manager orders the skins of each skinned object by their
// unlock method (a stable sort: skins with one method keep their authored
// order). Nothing may hold a pointer into those lists across that sort;
// SkinReference re-checks what it cached on every read.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Object.h"
#include "engine/graphics/Material.h"

namespace game {

class SkinManager : public engine::Component {
public:
    struct Skin {
        enum class SkinType { TRUCK_COLOR = 0, ACCESORIES = 1 };
        enum class UnlockMethod { COINS = 0, ADS = 1, ONBOARDING = 3, DAILY_REWARD = 4 };
        enum class SpecialAbility { NONE = 0, SPEED_BOOST = 1, INCOME_BOOST = 2, HARVEST_SPEED_BOOST = 3 };

        std::string ID;
        SkinType skinType = SkinType::TRUCK_COLOR;
        bool isGift = false;  // tiers also set it while their gifts are still to come
        bool isFlag = false;
        bool isHat = false;
        engine::AssetName icon;
        glm::vec3 posOffset{0};
        glm::vec3 rotationOffset{0};
        engine::Material material;
        bool colorSrpite = false;
        UnlockMethod unlockMethod = UnlockMethod::COINS;
        int value = 0;  // coins (COINS), adverts (ADS)
        SpecialAbility specialAbility = SpecialAbility::NONE;
        float modifierAmount = 0;
        std::string abilityDescription;

        // A free COINS skin that is no gift is always owned; any other skin once unlocked.
        bool isUnlocked() const;
        void UnlockSkin() const;
        // Gives a gift skin (marks it given and unlocks it); a skin that is no gift ignores it.
        void GiftSkin() const;
        // Equips the skin as the shop does (see ShopManager::Equip).
        void ForceSkinActive() const;

        bool isActive() const;  // an accessory being worn
        void SetIsActive(bool worn) const;
        bool hasBeenGifted() const;  // defaults to given for skins that are no gift
        void SetHasBeenGifted(bool given) const;
        int adsWatched() const;
        void SetAdsWatched(int count) const;

        std::string UnlockedKey() const;    // "<type>.skin.<ID>.isUnlocked"
        std::string ActiveKey() const;      // "<ID>.isActive"
        std::string GiftedKey() const;      // "<ID>.gifted"
        std::string AdsWatchedKey() const;  // "ADSWATCHED.<ID>"
        std::string ShownKey() const;       // "<type>_<ID>"
    };
    using SkinType = Skin::SkinType;
    using UnlockMethod = Skin::UnlockMethod;
    using SpecialAbility = Skin::SpecialAbility;

    // A skin by ID ("NONE" when unset or empty), resolved in the live catalogue. A
    // lookup that finds nothing is tried again on the next read; one that
    // finds the skin is remembered and checked against the catalogue each time.
    struct SkinReference {
        std::string id = "NONE";

        SkinReference() = default;
        explicit SkinReference(std::string skinId) : id(std::move(skinId)) {}

        Skin* data() const;

        friend bool operator==(const SkinReference& a, const SkinReference& b) { return a.id == b.id; }
        friend bool operator==(const SkinReference& a, std::string_view other) { return a.id == other; }

    private:
        mutable engine::Ref<SkinManager> cachedIn_;
        mutable std::size_t cachedObject_ = 0;
        mutable std::size_t cachedSkin_ = 0;
    };

    struct skinnedObject {
        SkinType type = SkinType::TRUCK_COLOR;
        SkinReference defaultSkin;
        std::vector<Skin> skins;

        // The skin whose ID is stored under "<type>_ActiveSkin" (the default
        // skin's ID when nothing is stored), or nullptr.
        Skin* activeSkin();
        void SetActiveSkin(const Skin& skin) const;
        std::string ActiveSkinKey() const;
    };

    static engine::Ref<SkinManager> instance;

    std::vector<skinnedObject> skinnedObjects;  // index 0 and 1

    // The first skinned object of that type in the live catalogue, or nullptr.
    static skinnedObject* GetSkinnedObject(int ID);
    static skinnedObject* GetSkinnedObject(SkinType type) { return GetSkinnedObject(static_cast<int>(type)); }
    // The skin with that ID (the last skinned object holding one wins), or nullptr.
    static Skin* GetData(std::string_view id);

    // "TRUCK_COLOR", "ACCESORIES".
    static const char* TypeName(SkinType type);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SkinReference;
    // Where the skin with that ID is, by position, in this catalogue.
    bool Locate(std::string_view id, std::size_t& object, std::size_t& skin) const;
};

constexpr auto EnumEntries(SkinManager::Skin::SkinType) {
    using T = SkinManager::Skin::SkinType;
    return std::array<std::pair<const char*, T>, 2>{{{"TRUCK_COLOR", T::TRUCK_COLOR}, {"ACCESORIES", T::ACCESORIES}}};
}
constexpr auto EnumEntries(SkinManager::Skin::UnlockMethod) {
    using M = SkinManager::Skin::UnlockMethod;
    return std::array<std::pair<const char*, M>, 4>{
        {{"COINS", M::COINS}, {"ADS", M::ADS}, {"ONBOARDING", M::ONBOARDING}, {"DAILY_REWARD", M::DAILY_REWARD}}};
}
constexpr auto EnumEntries(SkinManager::Skin::SpecialAbility) {
    using A = SkinManager::Skin::SpecialAbility;
    return std::array<std::pair<const char*, A>, 4>{{{"NONE", A::NONE},
                                                     {"SPEED_BOOST", A::SPEED_BOOST},
                                                     {"INCOME_BOOST", A::INCOME_BOOST},
                                                     {"HARVEST_SPEED_BOOST", A::HARVEST_SPEED_BOOST}}};
}

}  // namespace game

template <>
struct std::hash<game::SkinManager::SkinReference> {
    std::size_t operator()(const game::SkinManager::SkinReference& r) const noexcept {
        return std::hash<std::string>{}(r.id);
    }
};
