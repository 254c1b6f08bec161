/*
 * Carries an ad object from creation through show, impression and click. For copies the advert and
 * gives it a fresh identifier, PrepareShow yields the JSON for the plug-in, and Executed takes the
 * plug-in's outcome. Impressions and clicks go to the handlers in AdDispatch when set, otherwise
 * to the registered service, which is looked up at each call.
 */
#include "framework/crosspromo/AdObjectCore.h"

#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/Exceptions.h"

namespace Talvex::CrossPromo {
namespace {

// Throws when no service is registered; Click catches this and logs it, while DispatchImpression
// does its own lookup and only warns.
std::shared_ptr<CrossPromoService> Service() {
    auto service = Core::GetService<CrossPromoService>();
    if (!service) throw std::runtime_error("the cross-promotion service is not available");
    return service;
}

}  // namespace

std::string NewGuidText() {
    // One generator per thread, seeded on first use, so concurrent callers need no lock.
    thread_local std::mt19937_64 source{std::random_device{}()};
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = source();
        // Each 64-bit word fills eight bytes, lowest byte first, so two words make up the 16.
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (j * 8));
    }
    // Keeps the low four bits and sets the high ones: 0xAB becomes 0x4B, so the third group starts
    // with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Fixes the top two bits to 10: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or
    // b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

AdObjectCore AdObjectCore::For(AdUnit unit, const AdData& ad, const std::string& placement, AdDispatch dispatch) {
    return AdObjectCore{.unit = unit,
                        .identifier = NewGuidText(),
                        .localHostAssetUrl = ad.localHostAssetUrl,
                        .localContentAssetUrl = ad.localContentAssetUrl,
                        .currentlyDisplayedAdInfo = DisplayedAdInfo::From(ad, placement),
                        .dispatch = std::move(dispatch)};
}

bool AdObjectCore::CheckUsable() const {
    if (!isDestroyed) return true;
    Exceptions::Throw(std::logic_error(kDisposedMessage));
    return false;
}

std::string AdObjectCore::DisplayContentJson() const {
    return nlohmann::json{{"$asset_path_0$", localContentAssetUrl}}.dump();
}

std::optional<std::string> AdObjectCore::PrepareShow(const char* kind) const {
    // A destroyed ad yields no display data, so the caller must check for an empty result before
    // showing.
    if (!CheckUsable()) return std::nullopt;
    std::string json = DisplayContentJson();
    Log::Info(std::string("[CP] Show ") + kind + " with id " + identifier + ".\nHost asset " + localHostAssetUrl +
              "\nContents:" + json);
    return json;
}

void AdObjectCore::Executed(IAd& ad, bool success) {
    if (!success) {
        ad.ShowFailed.Raise();
        return;
    }
    // The impression goes first, so Shown listeners run with it already marked as tracked. A
    // failed show leaves it unreported.
    ad.Impress();
    ad.Shown.Raise();
}

void DispatchImpression(const AdDispatch& dispatch, AdUnit unit, const DisplayedAdInfo& info) {
    if (dispatch.executeImpression) {
        dispatch.executeImpression(unit, info);
        return;
    }
    if (auto service = Core::GetService<CrossPromoService>()) {
        service->ExecuteImpression(unit, info);
        return;
    }
    Log::Warning("[CP] No cross-promotion service to report the impression to.");
}

void AdObjectCore::Impress() {
    if (impressionTracked) return;
    // Set before the dispatch, so a handler that calls back into Impress does not report twice.
    impressionTracked = true;
    DispatchImpression(dispatch, unit, currentlyDisplayedAdInfo);
}

void AdObjectCore::Click(std::weak_ptr<IAd> owner, engine::Notification<>& clicked) const {
    // Covers failures while starting the click, such as a missing service. Failures of the click
    // itself arrive through the future and are logged in the continuation, which then leaves
    // `clicked` unraised.
    try {
        Privacy::Future<void> done = dispatch.executeClick
                                         ? dispatch.executeClick(unit, currentlyDisplayedAdInfo)
                                         : Service()->ExecuteClickAsync(unit, currentlyDisplayedAdInfo);
        // `clicked` belongs to the owner: it is reached only while the owner lives.
        done.Then([owner = std::move(owner), &clicked](const Privacy::Future<void>& result) {
            if (const std::exception_ptr error = result.Exception()) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string(e.what()));
                } catch (...) {
                    Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string("unknown error"));
                }
                return;
            }
            if (owner.lock()) clicked.Raise();
        });
    } catch (const std::exception& e) {
        Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string(e.what()));
    }
}

}  // namespace Talvex::CrossPromo
