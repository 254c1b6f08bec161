/*
 * Checks how zip bundles are opened, registered and served as content. Archives built in memory go
 * through Bundle::FromMemory, which gives either a bundle or an error text. A bundle's files can
 * be read through engine::Content only while it is in BundleRegistry, where a name can be held
 * once. The last test takes the same path from a file with BundleLoad, which works in the
 * background and registers the bundle when it is taken.
 */
#include "engine/core/Bundle.h"

#include "engine/core/Content.h"
#include "tests/engine/core/BundleZip.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using bundle_test::MakeBundle;
using bundle_test::MakeZip;
using bundle_test::Manifest;
using bundle_test::ZipEntry;
using engine::Bundle;
using engine::BundleRegistry;

// The registry is shared by the whole process, so it is emptied on both sides of a test; a bundle
// left behind would block its name and keep serving its files.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override { BundleRegistry::Clear(); }
    void TearDown() override { BundleRegistry::Clear(); }
};

TEST_F(BundleTest, AValidBundleServesItsFilesToTheContentLoader) {
    const std::string level = R"({"name": "PackLevel1", "children": []})";
    auto opened = Bundle::FromMemory(MakeBundle("levels", {{"templates/levels/pack/level1.json", level}}));
    ASSERT_TRUE(opened.bundle) << opened.error;
    EXPECT_EQ(opened.bundle->name(), "levels");
    EXPECT_EQ(opened.bundle->formatVersion(), 1);
    // MakeBundle also writes manifest.json into the archive, but the bundle does not list it among
    // its entries.
    EXPECT_EQ(opened.bundle->EntryNames(), std::vector<std::string>{"templates/levels/pack/level1.json"});

    // Opening a bundle publishes nothing; its template is found only after Register.
    EXPECT_FALSE(engine::Content::TemplateExists("templates/levels/pack/level1"));
    ASSERT_TRUE(BundleRegistry::Register(opened.bundle));
    EXPECT_EQ(BundleRegistry::Find("levels"), opened.bundle);
    EXPECT_TRUE(engine::Content::TemplateExists("templates/levels/pack/level1"));
    EXPECT_EQ(engine::Content::ReadText("templates/levels/pack/level1.json"), level);
    EXPECT_FALSE(engine::Content::ReadText("manifest.json")) << "the manifest is not content";
}

TEST_F(BundleTest, DamagedArchivesAreRefused) {
    const std::string valid = MakeBundle("levels", {{"templates/a.json", "{}"}});
    std::string wrongMagic = valid;
    // Spoils the first letter of the signature that starts the archive; the rest, including the
    // central directory, stays intact.
    wrongMagic[0] = 'X';
    ZipEntry beyond{"templates/a.json", "{}"};
    // States 1048576 bytes for an entry of two. MakeZip writes this size into both of the entry's
    // headers, so they agree with each other and only the archive's real length contradicts them.
    beyond.statedSize = 1 << 20;
    beyond.overrideSize = true;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The name with a NUL needs its explicit length of 21 (16 characters, the NUL and ".png"), or
    // the string would end at the NUL. The inner parent folder case goes one folder down and two
    // up, so it ends above the root.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"wrong magic", wrongMagic},
        {"not a zip", "PK\x03\x04 and then nothing of the kind"},
        {"wrong format version", MakeBundle("levels", {}, 2)},
        {"no manifest", MakeZip({{"templates/a.json", "{}"}})},
        {"manifest not JSON", MakeZip({{"manifest.json", "levels"}})},
        {"manifest without name", MakeZip({{"manifest.json", R"({"formatVersion": 1})"}})},
        {"entry size beyond the archive", MakeZip({{"manifest.json", Manifest("levels")}, beyond})},
        {"parent folder", MakeBundle("levels", {{"../escape.json", "{}"}})},
        {"inner parent folder", MakeBundle("levels", {{"templates/../../escape.json", "{}"}})},
        {"absolute", MakeBundle("levels", {{"/etc/passwd", "x"}})},
        {"backslash", MakeBundle("levels", {{"templates\\a.json", "{}"}})},
        {"NUL in a name", MakeBundle("levels", {{std::string("templates/a.json\0.png", 21), "{}"}})},
        {"duplicate entry", MakeBundle("levels", {{"templates/a.json", "{}"}, {"templates/a.json", "[]"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = Bundle::FromMemory(c.bytes);
        EXPECT_FALSE(opened.bundle);
        EXPECT_FALSE(opened.error.empty());
    }
}

TEST_F(BundleTest, SizeAndCountCapsHold) {
    // Three entries, as the manifest counts too: 1200 bytes of files and 38 of manifest. The last
    // check shows that an archive with exactly maxEntries entries is accepted.
    const std::string bytes =
        MakeBundle("levels", {{"a.json", std::string(600, 'a')}, {"b.json", std::string(600, 'b')}});
    EXPECT_FALSE(Bundle::FromMemory(bytes, {.maxEntries = 2, .maxTotalBytes = 1 << 20}).bundle) << "3 entries";
    EXPECT_FALSE(Bundle::FromMemory(bytes, {.maxEntries = 10, .maxTotalBytes = 1000}).bundle) << "1200+ bytes";
    EXPECT_TRUE(Bundle::FromMemory(bytes, {.maxEntries = 3, .maxTotalBytes = 1300}).bundle);
}

TEST_F(BundleTest, ADuplicateNameIsRefusedAndUnloadKeepsWhatWasTaken) {
    auto first = Bundle::FromMemory(MakeBundle("levels", {{"templates/a.json", "{\"v\": 1}"}})).bundle;
    auto second = Bundle::FromMemory(MakeBundle("levels", {{"templates/a.json", "{\"v\": 2}"}})).bundle;
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(BundleRegistry::Register(first));
    std::string error;
    EXPECT_FALSE(BundleRegistry::Register(second, &error));
    EXPECT_NE(error.find("loaded already"), std::string::npos);
    // The refused bundle has replaced nothing: the first one's text is still served.
    EXPECT_EQ(engine::Content::ReadText("templates/a.json"), "{\"v\": 1}");

    auto taken = first->Entry("templates/a.json");
    // Drops the test's own reference, so that after Unload the entry in `taken` has to stay
    // readable without help from `first` or the registry.
    first.reset();
    EXPECT_TRUE(BundleRegistry::Unload("levels"));
    EXPECT_FALSE(BundleRegistry::Unload("levels"));
    EXPECT_FALSE(BundleRegistry::Find("levels"));
    EXPECT_FALSE(engine::Content::ReadText("templates/a.json"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, "{\"v\": 1}");
    EXPECT_TRUE(BundleRegistry::Register(second)) << "the name is free again";
}

TEST_F(BundleTest, AnAsynchronousLoadRegistersOnTake) {
    testing_support::TempDir dir("tp-bundle");
    {
        // The inner scope closes the file, and so writes it out in full, before the load starts.
        std::ofstream out(dir / "pack.bundle", std::ios::binary);
        out << MakeBundle("pack", {{"pictures/p.png", "png bytes"}});
    }
    auto load = engine::BundleLoad::Start(dir / "pack.bundle");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The wait ends after five seconds, so a load that hangs fails the next check.
    while (!load->IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    // Take is the step that registers the bundle, and it hands it out once; a second call gives
    // null.
    auto bundle = load->Take();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(BundleRegistry::Find("pack"), bundle);
    EXPECT_FALSE(load->Take()) << "taken once";

    // The first bundle still holds the name "pack", so this load finishes normally and is refused
    // only at Take, which fills in the reason.
    auto again = engine::BundleLoad::Start(dir / "pack.bundle");
    while (!again->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string error;
    EXPECT_FALSE(again->Take(&error)) << "a second bundle of that name is refused";
    EXPECT_FALSE(error.empty());

    // A missing file also ends in IsDone, and the failure shows as a null result from Take.
    auto missing = engine::BundleLoad::Start(dir / "absent.bundle");
    while (!missing->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(missing->Take());
}

}  // namespace
