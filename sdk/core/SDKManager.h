#pragma once
// The SDK's start-up component. For now only the review-mode flag the game's
// screens read: true while a store reviewer plays a build awaiting review.
namespace Zentari::HyperCasual {

class SDKManager {
public:
    static inline bool reviewMode = false;
};

}  // namespace Zentari::HyperCasual
