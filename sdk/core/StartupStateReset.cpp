// The process-wide values of the SDK's start-up, put back when a run starts and ends so a second
// game in one process starts clean. The advert hooks are wiring made at load, not run state, and
// are kept.
#include "engine/core/ProcessState.h"
#include "sdk/core/Analytics.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/SDKManager.h"

namespace Zentari::HyperCasual {
namespace {

void ResetMivex() {
    Mivex::wasDestroyed = false;
    Mivex::instance.reset();
    Mivex::initializationComplete = false;
    for (engine::Notification<>* e :
         {&Mivex::VideoSuccessEvent, &Mivex::VideoFailEvent, &Mivex::VideoCancelEvent, &Mivex::VideoDisplayEvent,
          &Mivex::VideoClickEvent, &Mivex::InterstitialCloseEvent, &Mivex::InterstitialDisplayEvent,
          &Mivex::InterstitialClickEvent, &Mivex::InterstitialFailEvent, &Mivex::InitializationStartEvent,
          &Mivex::BannerDisplayEvent, &Mivex::BackFromBackgroundEvent, &Mivex::FbInitComplete})
        e->Clear();
}

void ResetSdkManager() {
    SDKManager::instance.reset();
    SDKManager::reviewMode = false;
    SDKManager::isFirstPlay = false;
    SDKManager::trackFirstLoad = false;
}

const engine::ProcessState::Entry kReset{"sdk.startup", [] {
                                             ResetMivex();
                                             ResetSdkManager();
                                             ::SDKManager::Analytics::initializeRequested = false;
                                         }};

}  // namespace
}  // namespace Zentari::HyperCasual
