/*
 * Checks two independent helpers. Application copies the values of a replaceable source when told
 * to and then answers from that copy, on other threads too; the copy is shared by the whole
 * process, so the test's paths remain after it. GoogleSheetsCache looks up the preferred sheet's
 * name and answers the identifier at the same index.
 */
#include "framework/utility/Application.h"
#include "framework/utility/GoogleSheetsCache.h"

#include <gtest/gtest.h>
#include <thread>

using Talvex::Application;

namespace {

TEST(Application, CachedValuesAreReadableFromWorkerThreads) {
    Application::SetRuntimeSource([] {
        Talvex::ApplicationRuntimeValues values;
        values.isBatchMode = true;
        values.dataPath = "/data";
        values.persistentDataPath = "/persistent";
        values.temporaryCachePath = "/cache";
        values.streamingAssetsPath = "/streaming";
        values.applicationIsPlaying = true;
        return values;
    });
    Application::CacheRuntimeValues();
    // With the source taken away, the reads below can be answered from the cached copy alone.
    Application::SetRuntimeSource({});
    std::string persistent;
    bool batch = false;
    // Joined at once, so the locals written by the worker can be read afterwards without a lock.
    std::thread([&] {
        persistent = Application::PersistentDataPath();
        batch = Application::IsBatchMode();
    }).join();
    EXPECT_EQ(persistent, "/persistent");
    EXPECT_TRUE(batch);
    EXPECT_EQ(Application::StreamingAssetsPath(), "/streaming");
    Application::SetTemporaryCachePath("/other");
    EXPECT_EQ(Application::TemporaryCachePath(), "/other");

    // Without the host nothing names a folder for the player's data.
    const auto defaults = Application::DefaultRuntimeValues();
    EXPECT_FALSE(defaults.dataPath.empty());
    EXPECT_TRUE(defaults.persistentDataPath.empty());
    EXPECT_FALSE(defaults.isBatchMode);
}

TEST(GoogleSheetsCache, PreferredSheetGuid) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> guids;
        const char* preferred;
        const char* expected;
    };
    // In the first case "Levels" stands at indexes 1 and 2, and the first match gives g1. In the
    // second it stands at index 1 of a list with a single identifier, so the answer is empty, as
    // for an unknown name.
    const Case cases[] = {
        {{"Main", "Levels", "Levels"}, {"g0", "g1", "g2"}, "Levels", "g1"},
        {{"Main", "Levels"}, {"g0"}, "Levels", ""},  // index past the identifiers
        {{"Main"}, {"g0"}, "Other", ""},
        {{}, {}, "Main", ""},
    };
    for (const auto& c : cases) {
        Talvex::GoogleSheetsCache cache{"https://example.invalid/sheet", c.names, c.guids, c.preferred};
        EXPECT_EQ(cache.PreferredSheetGuid(), c.expected) << c.preferred;
    }
}

}  // namespace
