#pragma once
// The game-analytics SDK on a desktop: initialisation and progression events, recorded in the
// event log ("progression" events carry their status and the two progression names).
#include <string>
#include <string_view>

namespace platform {

class GameAnalyticsSdk {
public:
    static constexpr std::string_view kStandIn = "game-analytics";

    enum class ProgressionStatus { Start, Complete, Fail };
    static const char* ToString(ProgressionStatus status);

    static void Initialize();
    static bool IsInitialized();
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02);
};

}  // namespace platform
