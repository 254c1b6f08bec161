/*
 * Counts completed levels towards an ordered list of tiers and hands out skins when one fills.
 * Awake subscribes to LevelManager::onProgressLevel, and an event adds a play to the first locked
 * tier. Filling a tier does not unlock it: that waits for UnlockStep, which also tells the caller
 * where the meter goes and which gift to show. Plays and unlock flags are kept in the settings
 * store, so Tier methods can change them while const.
 */
#include "game/economy/TierManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "game/level/LevelManager.h"

namespace game {

engine::Ref<TierManager> TierManager::instance;

namespace {
using Tier = TierManager::Tier;

const bool registered =
    engine::RegisterStruct<Tier>("Tier")
        .Field("ID", &Tier::ID)
        .Field("gifts", &Tier::gifts)
        .Field("playsNeeded", &Tier::playsNeeded)
        .Field("meterDTTarget", &Tier::meterDTTarget)
        .Field("meterDTFrom", &Tier::meterDTFrom)
        .Done() &&
    engine::RegisterComponent<TierManager>("TierManager").Field("tiers", &TierManager::tiers).Done();

// The tier pointers returned by the queries below point into this vector, so they hold only while
// the manager lives and tiers is not resized.
std::vector<Tier>* Tiers() {
    TierManager* manager = TierManager::instance.get();
    return manager ? &manager->tiers : nullptr;
}

engine::SettingsStore& Store() { return engine::Settings::Get(); }
}  // namespace

bool Tier::isUnlocked() const { return Store().GetInt(UnlockedKey(), 0) == 1; }
void Tier::SetIsUnlocked(bool unlocked) const { Store().SetInt(UnlockedKey(), unlocked ? 1 : 0); }
int Tier::currentPlays() const { return Store().GetInt(PlaysKey(), 0); }
void Tier::SetCurrentPlays(int plays) const { Store().SetInt(PlaysKey(), plays); }
void Tier::ProgressCurrentPlays() const { SetCurrentPlays(currentPlays() + 1); }

void Tier::Init() const {
    // Done before the check that follows, so a tier needing no plays takes the unlocked path and
    // its gifts are not marked pending.
    if (playsNeeded == 0) UnlockTier();
    if (isUnlocked()) {
        // Unlocked, but the process ended before every gift was given: give the rest now.
        for (const SkinManager::SkinReference& gift : gifts)
            if (SkinManager::Skin* skin = gift.data(); skin && !skin->isUnlocked()) skin->GiftSkin();
        return;
    }
    for (const SkinManager::SkinReference& gift : gifts) {
        SkinManager::Skin* skin = gift.data();
        if (!skin) {
            engine::Log::Error("TierManager: tier {} gives the skin {}, which is not in the catalogue", ID, gift.id);
            continue;
        }
        // UnlockStep reads this mark through hasBeenGifted to decide whether the first gift is
        // shown.
        skin->SetHasBeenGifted(false);
        skin->isGift = true;
    }
}

void Tier::UnlockTier() const {
    // The flag is saved before the gifts, so a run that ends in between leaves an unlocked tier
    // whose missing gifts Init gives at the next start.
    SetIsUnlocked(true);
    for (const SkinManager::SkinReference& gift : gifts)
        if (const SkinManager::Skin* skin = gift.data()) skin->GiftSkin();
}

namespace {
float Ratio(const Tier& tier) {
    // 3 plays of 4 give 0.75, and 5 of 4 give 1.25.
    const int plays = tier.currentPlays();
    if (plays == 0) return 0;
    // A tier needing no plays is full with any.
    return tier.playsNeeded > 0 ? static_cast<float>(plays) / static_cast<float>(tier.playsNeeded) : 1.0f;
}

float MeterAt(const Tier& tier, float ratio) {
    // From 0.2 to 0.6, a ratio of 0.5 gives 0.4, and 1.25 is held at 0.6.
    return tier.meterDTFrom + (tier.meterDTTarget - tier.meterDTFrom) * std::clamp(ratio, 0.0f, 1.0f);
}
}  // namespace

float Tier::progressDT() const {
    const float ratio = Ratio(*this);
    engine::Log::Info("{} progress {}", ID, ratio);
    return ratio;
}

float Tier::MeterValue() const { return MeterAt(*this, progressDT()); }

void TierManager::Awake() {
    instance = this;
    progressed_ = LevelManager::onProgressLevel.Subscribe([] { increasePlays(); });
}

void TierManager::OnDestroy() {
    progressed_.Unsubscribe();
    if (instance.get() == this) instance = nullptr;
}

void TierManager::Start() {
    for (const Tier& tier : tiers) tier.Init();
}

Tier* TierManager::GetCurrentTier() {
    std::vector<Tier>* list = Tiers();
    if (!list) return nullptr;
    // Searched from the back, so a locked tier earlier in the list does not hide a later unlocked
    // one.
    const auto it = std::find_if(list->rbegin(), list->rend(), [](const Tier& t) { return t.isUnlocked(); });
    return it == list->rend() ? nullptr : &*it;
}

Tier* TierManager::GetNextTier() {
    std::vector<Tier>* list = Tiers();
    if (!list) return nullptr;
    const auto it = std::find_if(list->begin(), list->end(), [](const Tier& t) { return !t.isUnlocked(); });
    return it == list->end() ? nullptr : &*it;
}

Tier* TierManager::GetPreviousTier() {
    std::vector<Tier>* list = Tiers();
    Tier* current = GetCurrentTier();
    if (!list || !current || current == list->data()) return nullptr;
    return current - 1;
}

Tier* TierManager::MeterTier() {
    Tier* next = GetNextTier();
    return next ? next : GetCurrentTier();
}

void TierManager::increasePlays() {
    // A full tier keeps taking plays until it is unlocked, which is how its ratio passes 1.
    if (Tier* next = GetNextTier()) next->ProgressCurrentPlays();
}

TierManager::UnlockResult TierManager::UnlockStep(const Tier& tier) {
    UnlockResult result;
    const float progress = tier.progressDT();
    if (progress < 1) {
        // MeterAt takes the ratio already read; MeterValue would call progressDT again and log it
        // twice.
        result.meter = MeterAt(tier, progress);
        return result;
    }
    engine::Log::Info("{} Tier Unlocked", tier.ID);
    // Read before the unlock gives the gifts: only a gift still pending is shown.
    const SkinManager::Skin* first = tier.gifts.empty() ? nullptr : tier.gifts.front().data();
    const bool firstPending = first && !first->hasBeenGifted();
    if (!tier.isUnlocked()) {
        tier.UnlockTier();
        result.unlocked = true;
    }
    if (firstPending) result.gift = tier.gifts.front();
    // Asked after the unlock, so the answer is the first tier still locked and not the one just
    // opened.
    const Tier* next = GetNextTier();
    result.meter = next ? next->meterDTFrom : 1.0f;
    return result;
}

}  // namespace game
