/*
 * Checks how JSON files in a folder become typed configuration structs, and what happens when a
 * file is missing, broken, nested too deeply or badly named. Each store test writes files into a
 * temporary folder, reads them back by key and compares the result with the error messages
 * collected from the engine log. The sample structs pull their fields through a reader in `Read`,
 * after which the store runs their upgrade and validation hooks. Nodes are cached after the first
 * read, so a rewritten file shows only after a reload. The last test looks at the folders a host
 * gives its store.
 */
#include "framework/config/ConfigurationStore.h"
#include "framework/host/Core.h"

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <fstream>
#include <mutex>

namespace {

// The defaults are not zero, so a field that kept its default can be told from one that was
// cleared.
struct Limits {
    int maxItems = 3;
    std::uint32_t minimumPriority = 1;
    void Read(const Talvex::ConfigNodeReader& r) {
        r.Field("maxItems", maxItems);
        r.Field("minimumPriority", minimumPriority);
    }
};

// Covers the kinds of field the reader handles: plain values, a nested struct, a list of strings
// and a list of structs.
struct SampleNode {
    std::string name = "default";
    bool enabled = true;
    double ratio = 0.5;
    Limits limits;
    std::vector<std::string> tags{"a"};
    std::vector<Limits> tiers;
    // Not read from the file; it counts the `Validate` calls, and one load should give exactly 1.
    int validated = 0;

    void Read(const Talvex::ConfigNodeReader& r) {
        r.Field("name", name);
        r.Field("enabled", enabled);
        r.Field("ratio", ratio);
        r.Field("limits", limits);
        r.Field("tags", tags);
        r.Field("tiers", tiers);
    }
    void Validate() { ++validated; }
};

class ConfigurationStoreTest : public ::testing::Test {
protected:
    ConfigurationStoreTest() {
        engine::Log::SetConsoleEnabled(false);
        // Keeps error messages only, so an empty list means that nothing was reported as an error,
        // not that nothing was logged.
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            std::lock_guard lock(mutex_);
            if (level == engine::LogLevel::Error) errors_.emplace_back(m);
        });
    }
    // The sink captures `this`, so it has to be removed before the members it writes to are
    // destroyed.
    ~ConfigurationStoreTest() override {
        engine::Log::RemoveSink(sink_);
        engine::Log::SetConsoleEnabled(true);
    }
    void Write(const std::string& key, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the store reads it.
        std::ofstream(dir_ / (key + ".json"), std::ios::binary) << text;
    }
    // Returns a copy made under the lock, so a result taken earlier does not change when more
    // errors arrive.
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

    // Declared before `store_`, whose initializer uses its path.
    testing_support::TempDir dir_{"tp-config"};
    Talvex::ConfigurationStore store_{dir_.path()};
    std::mutex mutex_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(ConfigurationStoreTest, ReadsTypedNodeAndKeepsDefaultsOfMissingFields) {
    // Defaults apply at each level: `limits` gives only maxItems and keeps minimumPriority at 1,
    // the empty second tier gets maxItems 3, and the unknown key "extra" is ignored without an
    // error.
    Write("sample", R"({"name": "custom", "limits": {"maxItems": 9}, "tiers": [{"maxItems": 1}, {}], "extra": 1})");
    const auto node = store_.GetDeserializedPropertyTree<SampleNode>("sample");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, "custom");
    EXPECT_TRUE(node->enabled);
    EXPECT_DOUBLE_EQ(node->ratio, 0.5);
    EXPECT_EQ(node->limits.maxItems, 9);
    EXPECT_EQ(node->limits.minimumPriority, 1u);
    EXPECT_EQ(node->tags, std::vector<std::string>{"a"});
    ASSERT_EQ(node->tiers.size(), 2u);
    EXPECT_EQ(node->tiers[0].maxItems, 1);
    EXPECT_EQ(node->tiers[1].maxItems, 3);
    EXPECT_EQ(node->validated, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConfigurationStoreTest, MissingNodeIsAbsentWithoutError) {
    EXPECT_FALSE(store_.GetDeserializedPropertyTree<SampleNode>("nothing"));
    EXPECT_FALSE(store_.HasNode("nothing"));
    EXPECT_TRUE(Errors().empty());
}

// Arrays or objects nested `levels` deep (the outer object counts as one).
std::string Nested(int levels, bool objects) {
    std::string text = "{";
    // Starts at 1 because the outer brace is already the first level. Only the first array needs a
    // key, as the others sit inside arrays: Nested(3, false) gives {"a": [[]]} and Nested(3, true)
    // gives {"a": {"a": {}}}.
    for (int i = 1; i < levels; ++i) text += objects ? "\"a\": {" : (i == 1 ? "\"a\": [" : "[");
    for (int i = 1; i < levels; ++i) text += objects ? "}" : "]";
    return text + "}";
}

TEST_F(ConfigurationStoreTest, BrokenFilesReadAsAbsentWithAClearError) {
    struct Case {
        const char* key;
        std::string text;
        const char* expected;
    };
    // The 100000-level files are deep enough to exhaust the stack of a reader that recursed
    // without a limit. The 65-level one, with the 64-level file after the loop, pins the exact
    // border.
    const Case cases[] = {
        {"truncated", R"({"name": "x")", "is not valid JSON"},
        {"garbage", "not json at all", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"array", "[1, 2]", "must be a JSON object but is array"},
        {"deep-arrays", Nested(100000, false), "nests deeper than 64 levels"},
        {"deep-objects", Nested(100000, true), "nests deeper than 64 levels"},
        {"just-too-deep", Nested(65, true), "nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        Write(c.key, c.text);
        const auto before = Errors().size();
        EXPECT_FALSE(store_.GetDeserializedPropertyTree<SampleNode>(c.key)) << c.key;
        const auto errors = Errors();
        // The list grows across the cases, so the check is for one more error than before, not for
        // a total.
        ASSERT_EQ(errors.size(), before + 1) << c.key;
        EXPECT_NE(errors.back().find(c.expected), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find((dir_.path() / (std::string(c.key) + ".json")).string()), std::string::npos)
            << errors.back();
    }
    Write("deepest-allowed", Nested(64, true));
    EXPECT_TRUE(store_.GetNode("deepest-allowed"));
}

// A FIFO or a folder named like a node is not a node: reading it neither blocks nor fails loudly.
TEST_F(ConfigurationStoreTest, OnlyRegularFilesAreNodes) {
    ASSERT_EQ(::mkfifo((dir_.path() / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directories(dir_.path() / "folder.json");
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test
    // here.
    EXPECT_FALSE(store_.GetNode("fifo"));
    EXPECT_FALSE(store_.GetNode("folder"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConfigurationStoreTest, FieldOfWrongTypeKeepsItsDefaultAndIsReported) {
    // Four values have the wrong type. The -1 is among them because minimumPriority is unsigned,
    // while its neighbour maxItems is still read.
    Write("typed", R"({"name": 5, "enabled": "yes", "limits": {"minimumPriority": -1, "maxItems": 4}, "tags": [1]})");
    const auto node = store_.GetDeserializedPropertyTree<SampleNode>("typed");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, "default");
    EXPECT_TRUE(node->enabled);
    EXPECT_EQ(node->limits.minimumPriority, 1u);
    EXPECT_EQ(node->limits.maxItems, 4);
    ASSERT_EQ(node->tags.size(), 1u);
    // A bad element is not dropped: the list from the file replaces the default {"a"}, and its one
    // entry stays an empty string.
    EXPECT_EQ(node->tags[0], "");
    const auto errors = Errors();
    // The errors come in the order of the `Field` calls in `Read`: name, enabled,
    // limits.minimumPriority, tags[0]. The indexes below rely on that.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("'typed.name'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("'typed.limits.minimumPriority'"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("'typed.tags[0]'"), std::string::npos) << errors[3];
}

TEST_F(ConfigurationStoreTest, KeysThatAreNotPlainNamesAreRefused) {
    // The target really exists, so the refusal of "../outside" cannot be mistaken for a missing
    // file.
    std::ofstream(dir_.path().parent_path() / "outside.json") << R"({"name": "escaped"})";
    for (const char* key : {"../outside", "a/b", "", "..", "a\\b"}) {
        EXPECT_FALSE(store_.GetNode(key)) << key;
    }
    // This file lies next to the temporary folder, not in it, so it has to be deleted by hand.
    std::filesystem::remove(dir_.path().parent_path() / "outside.json");
    // One error for each refused key, unlike a missing node, which is absent silently.
    EXPECT_EQ(Errors().size(), 5u);
}

TEST_F(ConfigurationStoreTest, NodesAreCachedUntilReloadOrDirectoryChange) {
    Write("node", R"({"name": "first"})");
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("node")->name, "first");
    Write("node", R"({"name": "second"})");
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("node")->name, "first");
    store_.Reload();
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("node")->name, "second");

    testing_support::TempDir other{"tp-config-other"};
    // Changing the directory has to drop the cached node as well, since the new folder has no such
    // file and no reload is called.
    store_.SetDirectory(other.path());
    EXPECT_FALSE(store_.GetNode("node"));
}

TEST_F(ConfigurationStoreTest, UpgradeRunsOnLoadBeforeValidation) {
    struct Versioned {
        std::string serviceUrl = "https://ads.example.test/";
        // Records the order in which the hooks ran; it is not read from the file.
        std::vector<std::string> steps;
        void Read(const Talvex::ConfigNodeReader& r) { r.Field("serviceUrl", serviceUrl); }
        bool UpgradeVersion() {
            steps.push_back("upgrade");
            // Only the exact old address is rewritten, so the custom one in "current" passes
            // through unchanged.
            if (serviceUrl != "http://ads.example.test/") return false;
            serviceUrl = "https://ads.example.test/";
            return true;
        }
        void Validate() { steps.push_back("validate"); }
    };
    Write("old", R"({"serviceUrl": "http://ads.example.test/"})");
    Write("current", R"({"serviceUrl": "https://other.example.test/"})");
    const auto old = store_.GetDeserializedPropertyTree<Versioned>("old");
    EXPECT_EQ(old->serviceUrl, "https://ads.example.test/");
    EXPECT_EQ(old->steps, (std::vector<std::string>{"upgrade", "validate"}));
    EXPECT_EQ(store_.GetDeserializedPropertyTree<Versioned>("current")->serviceUrl, "https://other.example.test/");
    EXPECT_FALSE(store_.GetDeserializedPropertyTree<Versioned>("absent"));
}

TEST_F(ConfigurationStoreTest, AnOverrideFolderIsReadFirst) {
    testing_support::TempDir overrides{"tp-config-override"};
    Write("node", R"({"name": "shipped"})");
    Write("kept", R"({"name": "shipped kept"})");
    std::ofstream(overrides / "node.json") << R"({"name": "override"})";
    // Valid JSON but not an object, which accounts for the single error counted below.
    std::ofstream(overrides / "kept.json") << "[1, 2]";
    store_.SetOverrideDirectory(overrides.path());
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("node")->name, "override");
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("kept")->name, "shipped kept")
        << "an override that is not an object falls back to the shipped node";
    EXPECT_EQ(Errors().size(), 1u);
    // An empty path turns the override off, and "node" must then be read again from the shipped
    // folder although its override was cached.
    store_.SetOverrideDirectory({});
    EXPECT_EQ(store_.GetDeserializedPropertyTree<SampleNode>("node")->name, "shipped");
}

TEST(CoreConfig, TheHostPointsTheStoreAtTheContentFolder) {
    testing_support::TempDir data{"tp-config-host"};
    Talvex::Core core({.folders = {.data = data.path()}, .persistentSettings = false});
    EXPECT_EQ(Talvex::Core::Config().Directory(), core.folders().config());
    EXPECT_EQ(Talvex::Core::Config().OverrideDirectory(), data / "config");
    // The data folder is new and holds no override, so this node has to come from the content
    // folder.
    EXPECT_TRUE(Talvex::Core::Config().HasNode("logger"));
}

}  // namespace
