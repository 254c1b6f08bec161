/*
 * Checks what the platform layer tells the game about the device: which packages count as
 * installed, which country applies and what size the display has. The first two answers come from
 * settings, with the locale as the fallback for the country, and the display metrics are held in
 * process-wide state until a reset. Each test therefore writes a setting or value first and then
 * asks, starting from a reset process and in-memory settings. Package queries are also followed
 * into the event log, where each one leaves its question and its answer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/DeviceInfo.h"
#include "platform/EventLog.h"
#include "platform/Locale.h"
#include "platform/PackageManager.h"

namespace {

class DeviceServices : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first, then switch to in-memory settings, so that a package list or country
        // configured on the machine cannot decide a result.
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
    }
    void TearDown() override { engine::ProcessState::ResetAll(); }
};

TEST_F(DeviceServices, InstalledPackagesComeFromTheSetting) {
    struct Case {
        const char* setting;
        const char* package;
        bool found;
    };
    // Commas, spaces and tabs all separate names. A name must match as a whole, so "com.facebook"
    // is not found in "com.facebook.katana", and the gap in "a,,b" does not count as a package
    // with an empty name.
    const Case cases[] = {
        {"com.facebook.katana", "com.facebook.katana", true},
        {"com.example.a, com.facebook.lite\tcom.example.b", "com.facebook.lite", true},
        {"com.facebook.katana", "com.facebook", false},
        {"", "com.facebook.orca", false},
        {"a,,b", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        engine::Settings::Get().SetString(platform::PackageManager::kInstalledPackagesKey, c.setting);
        EXPECT_EQ(platform::PackageManager::HasLaunchIntentForPackage(c.package), c.found);
        // The log grows over the rows, so the newest event is the one for the question just asked.
        // It is copied out, because the returned list is gone at the end of the statement.
        const auto asked = platform::EventLog::EventsOf(platform::PackageManager::kStandIn).back();
        EXPECT_EQ(asked.details["package"], c.package);
        EXPECT_EQ(asked.details["found"], c.found);
    }
    platform::PackageManager::SetInstalledPackages({"x.y", "com.facebook.mlite"});
    EXPECT_EQ(platform::PackageManager::InstalledPackages(), (std::vector<std::string>{"x.y", "com.facebook.mlite"}));
}

TEST_F(DeviceServices, TheCountryIsTheSettingElseTheLocalesUpperCased) {
    engine::Settings::Get().SetString(platform::DeviceInfo::kCountryKey, "de");
    EXPECT_EQ(platform::DeviceInfo::GetCountryCode(), "DE");
    // An empty setting counts as no choice, which hands the decision to the locale.
    engine::Settings::Get().SetString(platform::DeviceInfo::kCountryKey, "");
    // The locale depends on the machine that runs the test, so the expected text is worked out
    // here instead of being fixed; without a locale it is empty.
    const auto locale = platform::Locale::GetDefault();
    std::string expected = locale ? locale->country : "";
    // toupper is undefined for negative values, which a plain char may hold, hence the detour
    // through unsigned char.
    for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(platform::DeviceInfo::GetCountryCode(), expected);
}

TEST_F(DeviceServices, DisplayMetricsAreThoseTheWindowReported) {
    EXPECT_FALSE(platform::DeviceInfo::GetDisplayMetrics().has_value()) << "no window, no metrics";
    platform::DeviceInfo::SetDisplayMetrics(platform::DisplayMetrics{1280, 720, 96, 96});
    ASSERT_TRUE(platform::DeviceInfo::GetDisplayMetrics().has_value());
    EXPECT_EQ(platform::DeviceInfo::GetDisplayMetrics().value().widthPixels, 1280);
    // The metrics belong to a run and not to the installation, so the reset must take them away.
    engine::ProcessState::ResetAll();
    EXPECT_FALSE(platform::DeviceInfo::GetDisplayMetrics().has_value()) << "a new run starts without a window";
}

}  // namespace
