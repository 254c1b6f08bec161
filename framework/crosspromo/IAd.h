#pragma once
// A cross-promotion advert handed out by the cross-promotion service. The advertising
// mechanisms hold one ready, show it and listen to its events; the events are raised on the
// main thread, never from inside the call that caused them.
#include "engine/core/Notification.h"

namespace Talvex::CrossPromo {

class IAd {
public:
    virtual ~IAd();

    virtual void Show() = 0;
    virtual void Click() = 0;
    virtual void Hide() = 0;
    // Releases what the advert holds; the object answers nothing afterwards.
    virtual void Destroy() = 0;
    // Reports the impression (at most once per object).
    virtual void Impress() = 0;

    engine::Notification<> Shown;
    engine::Notification<> Hidden;
    engine::Notification<> ShowFailed;
    engine::Notification<> Clicked;
};

// A rewarded advert: whether the viewer earned the reward is known when it hides.
class IRewardedAd : public IAd {
public:
    ~IRewardedAd() override;
    // The last result: true when the advert was watched to the reward point.
    virtual bool GrantReward() const = 0;

    // Raised before Hidden, with the reward decision.
    engine::Notification<bool> HiddenWithResult;
};

}  // namespace Talvex::CrossPromo
