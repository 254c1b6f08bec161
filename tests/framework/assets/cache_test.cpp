/*
 * Checks the naming rules and the on-disk behaviour of the asset cache. The free-function tests
 * cover how URLs, content types and configured parts become relative paths, and how metadata is
 * written and parsed. The CacheTest cases then place files straight into a temporary folder and
 * ask a Cache about them, so each starts from an exact disk state. Throughout, a data file counts
 * as cached only together with a metadata file that parses, and the metadata supplies its version
 * and extension.
 */
#include "framework/assets/Cache.h"
#include "framework/assets/AssetMetadata.h"
#include "framework/assets/CachePaths.h"
#include "tests/framework/assets/AssetsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Talvex::Assets;
using assets_test::ReadFile;
using assets_test::WriteFile;

TEST(CacheNames, TemporaryBasePathsComeFromTheUrlsNameAndHash) {
    EXPECT_EQ(UrlTextHash("abc"), 1099313834);
    EXPECT_EQ(TemporaryBasePath("abc"), "Temp/abc_1099313834");
    const std::string url = "http://127.0.0.1:8080/creatives/clip.final.mp4";
    // Only the last extension is dropped, so "clip.final" keeps its dot. The hash is widened to 64
    // bits before the absolute value is taken, because the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    EXPECT_EQ(TemporaryBasePath(url), "Temp/clip.final_" + std::to_string(std::abs(int64_t{UrlTextHash(url)})));

    struct Case {
        const char* name;
        std::string url;
        std::string expectedName;  // the part before "_<hash>"
    };
    // The text from the last dot on is taken as the extension, which is why ".." leaves "." as the
    // name. An empty name is allowed: the path is then "Temp/_" and the hash.
    const std::vector<Case> cases = {
        {"backslash separates too", "http://h/a\\b\\pic.png", "pic"},
        {"no file name", "http://h/dir/", ""},
        {"control characters drop the name",
         "http://h/a\x01"
         "b.png",
         ""},
        {"a name past 64 bytes is cut", "http://h/" + std::string(100, 'n') + ".png", std::string(64, 'n')},
        {"a dot-only name", "http://h/..", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TemporaryBasePath(c.url);
        ASSERT_TRUE(path.starts_with("Temp/"));
        // Skips the five characters of "Temp/" and cuts at the last underscore, since the name
        // itself may contain others.
        const std::string last = path.substr(5);
        EXPECT_EQ(last.substr(0, last.rfind('_')), c.expectedName);
        EXPECT_TRUE(IsConfinedRelativePath(path)) << path;
    }
}

TEST(CacheNames, ContentTypesGiveExtensionsExactly) {
    // The match is on the whole string and case-sensitive: a charset parameter or capital letters
    // give no extension, just like an unlisted type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"video/mp4", ".mp4"},
        {"text/html", ".html"},
        {"image/png", ".png"},
        {"image/gif", ".gif"},
        {"image/jpg", ".jpg"},
        {"image/jpeg", ".jpg"},
        {"text/html; charset=utf-8", ""},
        {"IMAGE/PNG", ""},
        {"application/octet-stream", ""},
        {"", ""},
    };
    for (const auto& [type, extension] : cases) EXPECT_EQ(ExtensionForContentType(type), extension) << type;
}

TEST(CacheNames, PathsFromConfigurationStayInsideTheCache) {
    EXPECT_EQ(ConfinedPath("AssetBundles", "levels"), "AssetBundles/levels");
    // Leading slashes of a part are dropped, so a configured "//levels" stays relative, while
    // slashes between folder names are kept.
    EXPECT_EQ(ConfinedPath("AssetBundles", "//levels", "hd"), "AssetBundles/levels/hd");
    EXPECT_EQ(ConfinedPath("AssetBundles", "/packs/levels.zip"), "AssetBundles/packs/levels.zip");
    // The explicit length 3 keeps the zero byte inside the string; without it the literal would
    // end at "a", which is an acceptable part.
    const std::vector<std::string> refusedParts = {
        "", "..", "../x", "a/../../b", "a//b", "a/./b", "a\\b", std::string("a\0b", 3), "a/\x07", "a/"};
    // Each bad part is tried directly after the root and again after a good part, so a check of
    // the first part alone would not pass.
    for (const auto& refused : refusedParts) {
        EXPECT_FALSE(ConfinedPath("AssetBundles", refused)) << refused;
        EXPECT_FALSE(ConfinedPath("AssetBundles", "ok", refused)) << refused;
    }
}

TEST(AssetMetadataFiles, KeysAreWrittenInFieldOrderAndReadBack) {
    const AssetMetadata metadata{1, "video/mp4", ".mp4"};
    EXPECT_EQ(SerializeAssetMetadata(metadata), R"({"fileVersion":1,"mimeType":"video/mp4","fileExtension":".mp4"})");
    EXPECT_EQ(ParseAssetMetadata(SerializeAssetMetadata(metadata)), metadata);

    // Each text breaks one rule: not an object, a missing or wrongly typed key, a version outside
    // the range (4294967296 is one more than 32 unsigned bits hold), an extension that is not
    // accepted, or 100 levels of nesting.
    const std::vector<std::string> unreadable = {
        "",
        "not json",
        "[]",
        R"({"fileVersion":-1,"mimeType":"","fileExtension":""})",
        R"({"fileVersion":4294967296,"mimeType":"","fileExtension":""})",
        R"({"fileVersion":"1","mimeType":"","fileExtension":""})",
        R"({"mimeType":"","fileExtension":""})",
        R"({"fileVersion":1,"mimeType":"","fileExtension":"/../../etc/passwd"})",
        R"({"fileVersion":1,"mimeType":"","fileExtension":".exe"})",
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const auto& text : unreadable) EXPECT_FALSE(ParseAssetMetadata(text)) << text;
}

// Adds a Cache on the same folder that the fixture's Cached() and Exists() look into, so tests can
// arrange and inspect files behind its back.
class CacheTest : public assets_test::AssetsFixture {
protected:
    // Misuse is reported through Exceptions, which raise or only log depending on the process's
    // diagnostics setting; either way the call answers nothing.
    template <class Call>
    static auto Reported(Call call) -> decltype(call()) {
        // An exception becomes the empty value of the call's return type, false or an empty
        // optional, so one EXPECT_FALSE fits both ways of reporting.
        try {
            return call();
        } catch (const std::exception&) {
            return {};
        }
    }

    // Built before SetUp runs; it can use dir_ because members of the base fixture are constructed
    // first.
    Cache cache{dir_ / "cache"};
};

TEST_F(CacheTest, AFileIsCachedOnlyWithReadableMetadata) {
    WriteFile(Cached("AssetBundles/pack"), "data");
    EXPECT_FALSE(cache.ContainsFile("AssetBundles/pack"));
    EXPECT_FALSE(Reported([&] { return cache.GetFileVersion("AssetBundles/pack"); }));
    ASSERT_TRUE(cache.CreateFileMeta("AssetBundles/pack", 3, "application/zip", ""));
    EXPECT_TRUE(cache.ContainsFile("AssetBundles/pack"));
    EXPECT_EQ(cache.GetFileVersion("AssetBundles/pack"), 3u);
    EXPECT_TRUE(cache.IsCachedVersionUpToDate("AssetBundles/pack", 3));
    EXPECT_FALSE(cache.IsCachedVersionUpToDate("AssetBundles/pack", 4));
    // The stored version only has to reach the required one: 3 satisfies 2, though the surplus is
    // logged as a warning.
    EXPECT_TRUE(cache.IsCachedVersionUpToDate("AssetBundles/pack", 2));
    EXPECT_TRUE(
        Logged("Cached resource 'AssetBundles/pack' version is higher than required. It can cause unexpected "
               "error in future updates."));

    // The data file stays in place and only its metadata is overwritten. The last text has a good
    // version but lacks the other two keys, and that too makes the file count as not cached.
    for (const std::string& damaged : std::vector<std::string>{"", "{", R"({"fileVersion":3})"}) {
        WriteFile(Cached("AssetBundles/pack.meta"), damaged);
        EXPECT_FALSE(cache.ContainsFile("AssetBundles/pack")) << damaged;
        EXPECT_FALSE(cache.IsCachedVersionUpToDate("AssetBundles/pack", 1));
    }
    // Metadata is refused for a data file that does not exist, and nothing is left on disk.
    EXPECT_FALSE(Reported([&] { return cache.CreateFileMeta("AssetBundles/none", 1, "", ""); }));
    EXPECT_FALSE(Exists("AssetBundles/none.meta"));
}

TEST_F(CacheTest, UrlLookupsFollowTheMetadataAndTouchTheFile) {
    const std::string url = "http://h/c/clip.mp4";
    const std::string base = TemporaryBasePath(url);
    EXPECT_FALSE(cache.GetCachedFilePathForUrl(url, 1).path);
    WriteFile(Cached(base + ".mp4"), "movie");
    ASSERT_TRUE(cache.SaveFileMeta({2, "video/mp4", ".mp4"}, base + ".meta"));

    // Stored version 2 is below the wanted 3, yet the path is still returned; callers have to look
    // at upToDate and not just at the path.
    auto outdated = cache.GetCachedFilePathForUrl(url, 3);
    EXPECT_FALSE(outdated.upToDate);
    EXPECT_EQ(outdated.path, base + ".mp4");

    // The access time is set 30 days back first, so only the lookup that follows can bring it to
    // within a minute of now.
    assets_test::SetAccessAge(Cached(base + ".mp4"), std::chrono::hours(24 * 30));
    auto hit = cache.GetCachedFilePathForUrl(url, 2);
    EXPECT_TRUE(hit.upToDate);
    EXPECT_EQ(hit.path, base + ".mp4");
    const auto accessed = cache.GetLastAccessTimeToFile(base + ".mp4");
    ASSERT_TRUE(accessed);
    EXPECT_LT(std::chrono::system_clock::now() - *accessed, std::chrono::minutes(1)) << "a hit counts as a use";

    // Version 1 would be met by the stored 2, so the missing data file is the only reason for the
    // empty answer.
    std::filesystem::remove(Cached(base + ".mp4"));
    EXPECT_FALSE(cache.GetCachedFilePathForUrl(url, 1).path) << "metadata without data is no cached file";
}

TEST_F(CacheTest, DeletingRemovesMetadataDataAndEmptyFoldersUpToTheRoot) {
    WriteFile(Cached("Temp/a/b/clip_1.mp4"), "x");
    WriteFile(Cached("Temp/a/b/clip_1.meta"), R"({"fileVersion":1,"mimeType":"video/mp4","fileExtension":".mp4"})");
    WriteFile(Cached("Temp/a/other"), "stays");
    // Folder "b" becomes empty and goes; "a" still holds "other", so the removal of folders stops
    // there.
    cache.DeleteFile("Temp/a/b/clip_1.mp4", true);
    EXPECT_FALSE(Exists("Temp/a/b/clip_1.mp4"));
    EXPECT_FALSE(Exists("Temp/a/b/clip_1.meta")) << "the metadata beside the name without extension goes too";
    EXPECT_FALSE(Exists("Temp/a/b"));
    EXPECT_TRUE(Exists("Temp/a/other"));

    // Here the metadata name is the full data name plus ".meta", the other form that deletion has
    // to find. All the parents are empty afterwards, so the whole AssetBundles branch disappears.
    WriteFile(Cached("AssetBundles/x/y/z"), "x");
    WriteFile(Cached("AssetBundles/x/y/z.meta"), R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
    cache.DeleteFile("AssetBundles/x/y/z", true);
    EXPECT_FALSE(Exists("AssetBundles"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "cache")) << "the root stays";

    WriteFile(dir_ / "outside", "mine");
    // From the cache folder this path leads to the file just written beside it, which must survive
    // the call.
    cache.DeleteFile("../outside", true);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "outside"));
}

TEST_F(CacheTest, ListingGivesDataPathsFromTheMetadata) {
    WriteFile(Cached("Temp/clip_1.mp4"), "x");
    WriteFile(Cached("Temp/clip_1.meta"), R"({"fileVersion":1,"mimeType":"video/mp4","fileExtension":".mp4"})");
    WriteFile(Cached("Temp/page_2"), "x");
    WriteFile(Cached("Temp/page_2.meta"),
              R"({"fileVersion":1,"mimeType":"text/html; charset=utf-8","fileExtension":""})");
    // Metadata that cannot be parsed names no data file, so this entry is left out of the listing.
    WriteFile(Cached("Temp/empty_3.meta"), "");
    auto files = cache.GetFilesInDirectory("Temp");
    // The expected list is in sorted order, so the test does not depend on the order in which the
    // directory is read.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Temp/clip_1.mp4", "Temp/page_2"}));
    EXPECT_TRUE(cache.GetFilesInDirectory("Nothing").empty());

    // ContainsFile needs metadata at the new path, so the next check shows that the move took both
    // files along.
    ASSERT_TRUE(cache.MoveFile("Temp/page_2", "AssetBundles/page"));
    EXPECT_TRUE(cache.ContainsFile("AssetBundles/page"));
    EXPECT_FALSE(cache.MoveFile("Temp/page_2", "AssetBundles/again")) << "nothing left to move";
}

}  // namespace
