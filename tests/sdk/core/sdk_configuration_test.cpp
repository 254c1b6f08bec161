/*
 * Checks that SDK settings are read from XML and binary property lists into a flat map of texts,
 * and that unusable input ends in an empty result, not in a crash. ReadFile and Parse return an
 * optional that is empty when the bytes are no readable list with a dictionary at its root. Load
 * builds on such reads: it takes a packaged file and a local one, lets the local values win key by
 * key, and treats a file that cannot be read as one without values. The tests write their files
 * into a temporary folder, apart from the last, which needs TP_CONTENT_DIR to find the packaged
 * file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sdk/core/SdkConfiguration.h"
#include "tests/sdk/core/StartupFixture.h"

namespace {

using startup_test::PlistFormat;
using startup_test::WritePlist;
using Zentari::HyperCasual::SdkConfiguration;
using Zentari::HyperCasual::SdkConfigurationValues;

TEST(SdkConfiguration, ReadsTextValuesOfXmlAndBinaryPropertyLists) {
    struct Case {
        const char* name;
        const char* body;  // inside <plist>
        // nullopt means the list was refused; an empty map means a valid dictionary that holds no
        // text values.
        std::optional<SdkConfigurationValues> expected;
    };
    const Case cases[] = {
        {"text values",
         "<dict><key>appId</key><string>game</string><key>wait_for_deeplink</key><string>TRUE</string>"
         "<key>empty</key><string></string></dict>",
         SdkConfigurationValues{{"appId", "game"}, {"empty", ""}, {"wait_for_deeplink", "TRUE"}}},
        {"values of other types count as missing",
         "<dict><key>deeplink_wait_time</key><real>2.5</real><key>wait_for_deeplink</key><true/>"
         "<key>count</key><integer>3</integer><key>nested</key><dict><key>a</key><string>b</string></dict>"
         "<key>list</key><array><string>x</string></array><key>kept</key><string>yes</string></dict>",
         SdkConfigurationValues{{"kept", "yes"}}},
        {"text that is not ASCII", "<dict><key>title</key><string>Lkw-Parken ∞</string></dict>",
         SdkConfigurationValues{{"title", "Lkw-Parken ∞"}}},
        {"root an array", "<array><string>appId</string></array>", std::nullopt},
        {"root a string", "<string>appId</string>", std::nullopt},
        {"empty dictionary", "<dict/>", SdkConfigurationValues{}},
    };
    testing_support::TempDir dir{"tp-plist"};
    for (const Case& c : cases) {
        // Both formats must give the same result, so every body is written and read twice.
        for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
            SCOPED_TRACE(std::string(c.name) + (format == PlistFormat::Xml ? " (xml)" : " (binary)"));
            const auto file = dir / "AndroidConfiguration";
            WritePlist(file, c.body, format);
            EXPECT_EQ(SdkConfiguration::ReadFile(file), c.expected);
        }
    }
}

TEST(SdkConfiguration, MalformedOrMissingFilesGiveAnEmptyConfiguration) {
    testing_support::TempDir dir{"tp-plist"};
    // The last two entries begin with the marker of a binary list but have no valid content behind
    // it, so the reader must look further than the first bytes.
    const std::string broken[] = {
        "",
        "not a property list",
        "<?xml version=\"1.0\"?><plist><dict><key>appId</key><string>unterminated</dict></plist>",
        "bplist00\x01\x02\x03",
        std::string("bplist00") + std::string(40, '\xff'),
    };
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes.substr(0, 20));
        std::ofstream(dir / "bad", std::ios::binary) << bytes;
        // ReadFile reports the failure, while Load on the next line turns the same failure into an
        // empty map.
        EXPECT_FALSE(SdkConfiguration::ReadFile(dir / "bad").has_value());
        EXPECT_TRUE(SdkConfiguration::Load(dir / "bad", dir / "absent").empty());
    }
    EXPECT_TRUE(SdkConfiguration::Load(dir / "absent", dir / "absent too").empty());
    EXPECT_TRUE(SdkConfiguration::Load(dir.path(), dir / "absent").empty()) << "a folder is no configuration";
}

TEST(SdkConfiguration, ABinaryListWithANulInsideATextIsRefusedNotFatal) {
    // The property-list library aborts the process when it reads such a key.
    testing_support::TempDir dir{"tp-plist"};
    // The X holds the place of the later NUL, once in a key and once in a value. The list is
    // written with an ordinary letter, since the NUL has to be put into the finished bytes.
    for (const char* body : {"<dict><key>aXb</key><string>value</string><key>appId</key><string>game</string></dict>",
                             "<dict><key>appId</key><string>gaXme</string></dict>"}) {
        SCOPED_TRACE(body);
        WritePlist(dir / "list", body, PlistFormat::Binary);
        std::ifstream in(dir / "list", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(SdkConfiguration::Parse(bytes).has_value()) << "intact, the list reads";
        // One byte replaces one byte, so the lengths and offsets in the binary list stay valid and
        // the NUL is the only thing that can cause the refusal.
        bytes[bytes.find('X')] = '\0';
        EXPECT_FALSE(SdkConfiguration::Parse(bytes).has_value());
    }
}

TEST(SdkConfiguration, TheDataFolderFileOverridesThePackagedOneKeyByKey) {
    testing_support::TempDir dir{"tp-plist"};
    WritePlist(dir / "packaged", startup_test::DictOf({{"AppLovin_id", "test-key"}, {"appId", "game"}}),
               PlistFormat::Xml);
    WritePlist(dir / "local", startup_test::DictOf({{"AppLovin_id", "real-key"}, {"AppsFlyer_devKey", "dev"}}),
               PlistFormat::Binary);
    // AppLovin_id is in both files and takes the local value, AppsFlyer_devKey comes from the
    // local file alone, and appId survives from the packaged one. The two files may also differ in
    // format.
    EXPECT_EQ(SdkConfiguration::Load(dir / "packaged", dir / "local"),
              (SdkConfigurationValues{{"AppLovin_id", "real-key"}, {"AppsFlyer_devKey", "dev"}, {"appId", "game"}}));
    // A broken override leaves the packaged values alone.
    std::ofstream(dir / "broken") << "<plist><dict>";
    EXPECT_EQ(SdkConfiguration::Load(dir / "packaged", dir / "broken"),
              (SdkConfigurationValues{{"AppLovin_id", "test-key"}, {"appId", "game"}}));
}

TEST(SdkConfiguration, ThePackagedFileHoldsOnlyTestValues) {
    const char* content = std::getenv("TP_CONTENT_DIR");
    // The test cannot find the packaged file without this variable, so it fails here and does not
    // build a path from null.
    ASSERT_NE(content, nullptr);
    const auto packaged = std::filesystem::path(content) / SdkConfiguration::kResource;
    const auto values = SdkConfiguration::ReadFile(packaged);
    ASSERT_TRUE(values.has_value());
    for (const char* key : {"AppsFlyer_appId", "AppsFlyer_devKey", "Facebook_appId", "AppLovin_id"}) {
        SCOPED_TRACE(key);
        // Asserted first, because at() throws for a key that is not there.
        ASSERT_TRUE(values.value().count(key));
        EXPECT_EQ(values.value().at(key).rfind("test-", 0), 0u) << "real vendor keys come from the data folder";
    }
    EXPECT_FALSE(values.value().count("connectivity_probe_url"))
        << "the shipped build probes nothing beyond the machine";
}

}  // namespace
