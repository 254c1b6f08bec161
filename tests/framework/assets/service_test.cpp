// Configured resources: selection, where a variant is loaded from, downloads without loading,
// cancelling, bundles and the start-up clean-up.
#include "engine/core/Content.h"
#include "framework/assets/AssetsResourcesLoader.h"
#include "framework/assets/CachePaths.h"
#include "tests/engine/core/BundleZip.h"
#include "tests/framework/assets/AssetsFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Talvex::Assets;
using assets_test::ReadFile;
using assets_test::WriteFile;
using testing_support::HttpReply;
using namespace std::chrono_literals;

// Metadata for files stored under a bare path: the empty extension means that nothing is added to
// the name.
const std::string kMeta1 = R"({"fileVersion":1,"mimeType":"","fileExtension":""})";

// Builds one variant entry for the configuration node. Extra fields are written last, so they
// would replace the identifier or server path if they used the same key. Default variants pass an
// empty identifier.
nlohmann::json Variant(const std::string& identifier, const std::string& serverPath, nlohmann::json extra = {}) {
    nlohmann::json variant = {{"identifier", identifier}, {"serverRelativePath", serverPath}};
    // The default argument is a null json value, not an object, so calls without extra fields skip
    // the loop.
    if (extra.is_object())
        for (auto& [key, value] : extra.items()) variant[key] = value;
    return variant;
}

// Adds canned server replies and a blocking texture load to the fixture. Tests write the node and
// prepare files first and call StartService() afterwards, because starting the service already
// cleans the cache against that configuration.
class AssetsServiceTest : public assets_test::AssetsFixture {
protected:
    void Serve(const std::string& path, const std::string& body, const std::string& type = "image/png") {
        auto reply = HttpReply::Text(body);
        reply.contentType = type;
        server_.Route(path, reply);
    }
    // Pumps frames until the request ends, whether it succeeded or not; the caller checks the
    // outcome. A null request is passed back without waiting, and a timeout is recorded as a test
    // failure.
    std::shared_ptr<TextureRequest> LoadTextureAndWait(const std::string& resource, const VariantName& variant = {}) {
        auto request = service_->LoadTexture(resource, variant);
        if (request) {
            EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        }
        return request;
    }
};

TEST_F(AssetsServiceTest, VariantsAreSelectedInConfigurationOrder) {
    WriteNode({{"resources",
                {{{"identifier", "picture"}, {"variants", {Variant("hd", "p/hd.png"), Variant("sd", "p/sd.png")}}},
                 {{"identifier", "single"}, {"defaultVariant", Variant("", "s.png")}}}}});
    StartService();
    Talvex::Exceptions::Initialize(nullptr);  // argument errors are raised
    // Added in the reverse of the configured order: "hd" is still chosen below, so the order of
    // the variants in the node decides and not the order of these calls.
    service_->AddDefaultVariant("sd");
    service_->AddDefaultVariant("hd");
    EXPECT_EQ(service_->GetCachedResourcePath("picture"), Cached("AssetBundles/picture/hd").string());
    EXPECT_EQ(service_->GetCachedResourcePath("picture", "sd"), Cached("AssetBundles/picture/sd").string());
    // A resource without variants is stored at its own identifier, while a variant adds one more
    // folder level, as in "picture/hd".
    EXPECT_EQ(service_->GetCachedResourcePath("single"), Cached("AssetBundles/single").string());

    // Turns the raised message into a string to compare. If nothing is thrown the result is "no
    // error", so a missing exception shows up as a mismatch; other exception types pass through
    // and fail the test.
    auto message = [](auto call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { service_->GetCachedResourcePath("nothing"); }),
              "Could not find resource named \"nothing\" in Assets config.");
    EXPECT_EQ(message([&] { service_->GetCachedResourcePath("picture", "xl"); }),
              "Variant with identifier \"xl\" does not exist in \"picture\" resource.");
    service_->Deinitialize();
    StartService();  // the default variants start empty again
    EXPECT_EQ(message([&] { service_->GetCachedResourcePath("picture"); }),
              "Resource with identifier \"picture\" contains at least one variant. None from default variants were "
              "found. Use GetVariant with variantName instead.");
}

TEST_F(AssetsServiceTest, PathsFromConfigurationNeverLeaveTheCache) {
    WriteNode({{"resources",
                {{{"identifier", "../../escape"}, {"defaultVariant", Variant("", "x.png")}},
                 {{"identifier", "ok"}, {"variants", {Variant("../up", "x.png")}}}}}});
    StartService();
    // The picture can really be fetched, so the empty request list below shows that the bad paths
    // were refused before a download began.
    Serve("/assets/x.png", assets_test::MakePng(1, 1));
    Talvex::Exceptions::Initialize(nullptr);  // argument errors are raised
    EXPECT_THROW(service_->LoadTexture("../../escape"), std::invalid_argument);
    EXPECT_THROW(service_->LoadTexture("ok", "../up"), std::invalid_argument);
    EXPECT_TRUE(server_.RequestsTo("/assets/x.png").empty());
    // Where the identifier would lead: "../../escape" under cache/AssetBundles climbs two levels
    // to the temporary folder itself.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape"));
}

TEST_F(AssetsServiceTest, ALoadPrefersThePackagedCopyThenTheCacheThenTheServer) {
    // Each resource is set up for one source: "packaged" in the streaming folder, "moved" in the
    // cache under its server path, "cached" at its proper cache path, and "remote" only on the
    // server.
    WriteNode({{"resources",
                {{{"identifier", "packaged"},
                  {"defaultVariant",
                   Variant("", "packaged.png",
                           {{"streamingAssetsPath", "pics/packaged.png"}, {"versionInStreamingAssets", 2}})}},
                 {{"identifier", "moved"}, {"defaultVariant", Variant("", "old/moved.png")}},
                 {{"identifier", "cached"}, {"variants", {Variant("hd", "cached.png", {{"requiredVersion", 2}})}}},
                 {{"identifier", "remote"}, {"defaultVariant", Variant("", "/remote.png")}}}}});
    const std::string png = assets_test::MakePng(2, 2);
    WriteFile(dir_ / "content/streaming/pics/packaged.png", png);
    // The cached copy lies at "old/moved.png", the variant's server path, and not at "moved". The
    // first load has to find it there and move data and metadata together.
    WriteFile(Cached("AssetBundles/old/moved.png"), png);
    WriteFile(Cached("AssetBundles/old/moved.png.meta"), kMeta1);
    WriteFile(Cached("AssetBundles/cached/hd"), png);
    // Version 2 equals requiredVersion, which is just enough for the cached file to be used.
    WriteFile(Cached("AssetBundles/cached/hd.meta"), R"({"fileVersion":2,"mimeType":"image/png","fileExtension":""})");
    Serve("/assets/remote.png", png);
    StartService();

    auto packaged = LoadTextureAndWait("packaged");
    EXPECT_TRUE(packaged->IsSuccessful());
    EXPECT_TRUE(
        Logged("Resource \"packaged\" version in streaming assets is higher than required. It can cause "
               "unexpected error in future updates."));
    EXPECT_TRUE(Logged("Loading resource \"packaged\" from streaming assets..."));
    EXPECT_TRUE(service_->IsResourceUpToDate("packaged"));

    auto moved = LoadTextureAndWait("moved");
    EXPECT_TRUE(moved->IsSuccessful());
    EXPECT_TRUE(Logged("Moving resource \"moved\" to the new path..."));
    EXPECT_TRUE(Logged("Loading resource \"moved\" from local cache..."));
    EXPECT_TRUE(Exists("AssetBundles/moved") && Exists("AssetBundles/moved.meta"));
    EXPECT_FALSE(Exists("AssetBundles/old/moved.png"));

    auto cached = LoadTextureAndWait("cached", "hd");
    EXPECT_TRUE(cached->IsSuccessful());
    EXPECT_TRUE(Logged("Loading resource \"cached\" variant \"hd\" from local cache..."));

    EXPECT_FALSE(service_->IsResourceUpToDate("remote"));
    // Not pumped yet, so the download is still under way for the checks that follow.
    auto remote = service_->LoadTexture("remote");
    EXPECT_TRUE(Logged("Downloading resource \"remote\" from remote server..."));
    EXPECT_TRUE(service_->IsDownloadingResource("remote"));
    EXPECT_EQ(service_->GetCurrentDownloadRequest("remote"), remote);
    // A second load does not join the running one: it returns a separate request that has already
    // failed, and the first continues undisturbed.
    auto second = service_->LoadTexture("remote");
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(second->StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);
    EXPECT_EQ(second->Error(),
              "Another request is already downloading the resource variant. Check if any request is "
              "downloading the variant before starting the download. ");
    ASSERT_TRUE(PumpUntil([&] { return remote->IsDone(); }));
    EXPECT_TRUE(remote->IsSuccessful()) << remote->Error();
    EXPECT_FALSE(service_->IsDownloadingResource("remote"));
    EXPECT_TRUE(service_->IsResourceUpToDate("remote"));
    // The server URL's "/" and the path's "/" meet as one.
    EXPECT_EQ(server_.RequestsTo("/assets/remote.png").size(), 1u);
    EXPECT_TRUE(server_.RequestsTo("/assets//remote.png").empty());
}

TEST_F(AssetsServiceTest, AVariantWhoseTypeHasAnExtensionIsFoundAgainAfterARestart) {
    WriteNode({{"resources", {{{"identifier", "banner"}, {"defaultVariant", Variant("", "banner.png")}}}}});
    Serve("/assets/banner.png", assets_test::MakePng(3, 3), "image/png");
    StartService();
    ASSERT_TRUE(LoadTextureAndWait("banner")->IsSuccessful());
    // The type image/png has a known extension, but a configured resource is stored without it. If
    // saving and start-up disagreed about the name, the clean-up would delete the file as
    // undefined.
    EXPECT_TRUE(Exists("AssetBundles/banner")) << "stored at the bare path";
    service_->Deinitialize();

    StartService();
    EXPECT_TRUE(Exists("AssetBundles/banner")) << "the clean-up compares the same path";
    EXPECT_TRUE(service_->IsResourceUpToDate("banner"));
    EXPECT_TRUE(LoadTextureAndWait("banner")->IsSuccessful());
    // Still one request after two service lifetimes, so the second load was answered from disk.
    EXPECT_EQ(server_.RequestsTo("/assets/banner.png").size(), 1u);
}

TEST_F(AssetsServiceTest, AHostWithAServicesAddressFetchesAssetsThere) {
    // The old host is destroyed before the next is built; assigning directly would leave both
    // alive while the new one is constructed.
    core_.reset();
    core_ = std::make_unique<Talvex::Core>(
        Talvex::HostOptions{.folders = {.content = dir_ / "content", .data = dir_ / "data", .cache = dir_ / "cache"},
                            .persistentSettings = false,
                            .servicesUrl = server_.Url("/")});
    // This replaces the whole serverConfig entry that WriteNode fills in. The ".invalid" domain is
    // reserved and never resolves, so the download can only succeed through the host's
    // servicesUrl, with "assets/" added to it.
    WriteNode({{"serverConfig", {{"url", "https://assets.invalid/"}}},
               {"resources", {{{"identifier", "pack"}, {"defaultVariant", Variant("", "packs/pack.zip")}}}}});
    Serve("/assets/packs/pack.zip", "zip", "application/zip");
    StartService();
    bool done = false;
    // Both callbacks end the wait, so a failed download is caught by the checks below instead of
    // running into the time limit.
    service_->DownloadResource(
        "pack", {}, {}, [&](auto) { done = true; }, [&](auto) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(server_.RequestsTo("/assets/packs/pack.zip").size(), 1u);
    EXPECT_TRUE(service_->IsResourceUpToDate("pack"));
}

TEST_F(AssetsServiceTest, DownloadingWithoutLoading) {
    WriteNode({{"resources",
                {{{"identifier", "pack"}, {"defaultVariant", Variant("", "pack.zip")}},
                 {{"identifier", "slow"}, {"defaultVariant", Variant("", "slow.zip")}}}}});
    Serve("/assets/pack.zip", "zip bytes", "application/zip");
    // The three-second delay keeps this download in flight while the duplicate and the
    // cancellation are tried.
    server_.Route("/assets/slow.zip", [] {
        auto reply = HttpReply::Text("late");
        reply.delay = 3s;
        return reply;
    }());
    StartService();

    int succeeded = 0;
    int failed = 0;
    // Keeps the request last handed to a callback. When DownloadResource answers at once it
    // returns null, and the callback is then the only way to see the request.
    std::shared_ptr<IAssetFileDownloadRequest> heard;
    auto onSucceeded = [&](std::shared_ptr<IAssetFileDownloadRequest> r) {
        ++succeeded;
        heard = std::move(r);
    };
    auto onFailed = [&](std::shared_ptr<IAssetFileDownloadRequest> r) {
        ++failed;
        heard = std::move(r);
    };
    auto request = service_->DownloadResource("pack", {}, {}, onSucceeded, onFailed);
    ASSERT_TRUE(request);
    ASSERT_TRUE(PumpUntil([&] { return succeeded == 1; }));
    EXPECT_EQ(ReadFile(Cached("AssetBundles/pack")), "zip bytes");
    EXPECT_TRUE(request->IsSuccessful());

    // The file is current, so the success callback has already run when the call returns; no frame
    // is pumped before the count is checked.
    EXPECT_FALSE(service_->DownloadResource("pack", {}, {}, onSucceeded, onFailed)) << "up to date: answered at once";
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(heard->DestinationPath(), Cached("AssetBundles/pack").string());

    auto slow = service_->DownloadResource("slow", {}, {}, onSucceeded, onFailed);
    ASSERT_TRUE(slow);
    // Returns null like the case above, but through the failure callback: the count of failures,
    // not the return value, tells the two apart.
    EXPECT_FALSE(service_->DownloadResource("slow", {}, {}, onSucceeded, onFailed));
    EXPECT_EQ(failed, 1) << "a second download of a downloading variant fails at once";
    EXPECT_EQ(heard->StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);

    // Cancelling reports the failure inside the call, again without a frame being pumped, and the
    // variant is free for a new download right after.
    service_->CancelDownload("slow");
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(slow->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
    EXPECT_EQ(slow->Error(), "Client closed the request.");
    EXPECT_FALSE(service_->IsDownloadingResource("slow"));
    // The condition is never true, so this just pumps for 300 ms, giving a late result of the
    // cancelled transfer a chance to arrive. It must neither call the callback again nor change
    // the status.
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(failed, 2) << "once";
    EXPECT_EQ(slow->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);

    service_->CancelDownload("slow");
    EXPECT_TRUE(Logged("There is no asset download request being active for the resource: slow."));
}

TEST_F(AssetsServiceTest, CancellingARequestThatIsNotDownloadingOnlyWarns) {
    // These requests are created directly, without a service, to put them in states that are hard
    // to catch during a real load.
    auto shared = std::make_shared<TextureRequest>();
    shared->SetState(AssetRequestState::Loading);
    shared->CancelDownload();
    EXPECT_FALSE(shared->IsDone());
    EXPECT_TRUE(Logged("Cannot cancel request which is currently not downloading file."));

    auto unknown = std::make_shared<TextureRequest>();
    // Finishing as failed with no status or error set beforehand fills in the general ones, so a
    // failed request still says something.
    unknown->Finish(false);
    EXPECT_EQ(unknown->StatusCode(), AssetsRequestStatusCode::UnknownError);
    EXPECT_EQ(unknown->Error(), "Unknown texture request error.");
    EXPECT_TRUE(Logged("Asset request finished with an unknown error."));
}

TEST_F(AssetsServiceTest, BundlesLoadFromTheServerThenFromMemory) {
    // Both resources serve the same bytes, a bundle that calls itself "levels", so the second can
    // be downloaded but clashes with the first when it is loaded.
    WriteNode(
        {{"resources",
          {{{"identifier", "levels"}, {"defaultVariant", Variant("", "levels.zip", {{"resourceName", "levels"}})}},
           {{"identifier", "again"}, {"defaultVariant", Variant("", "again.zip")}}}}});
    const std::string level = R"({"name": "Pack Level 1"})";
    const std::string bundle = bundle_test::MakeBundle("levels", {{"templates/levels/pack/level1.json", level}});
    Serve("/assets/levels.zip", bundle, "application/zip");
    Serve("/assets/again.zip", bundle, "application/zip");
    StartService();

    std::vector<float> progress;
    int ended = 0;
    auto request = service_->LoadBundle(
        "levels", {}, [&](BundleRequest&) { ++ended; }, [&](BundleRequest& r) { progress.push_back(r.Progress()); });
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    ASSERT_TRUE(request->IsSuccessful()) << request->Error();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(request->Bundle);
    EXPECT_EQ(request->Bundle->name(), "levels");
    // The text is found by its path inside the bundle, which shows that loading also made the
    // contents available to Content.
    EXPECT_EQ(engine::Content::ReadText("templates/levels/pack/level1.json"), level);
    // Only some progress report is required; how many arrive depends on timing.
    EXPECT_FALSE(progress.empty());

    // Finished when the call returns, without pumping, and holding the very same bundle object
    // instead of a second copy.
    auto fromMemory = service_->LoadBundle("levels");
    EXPECT_TRUE(fromMemory->IsSuccessful());
    EXPECT_EQ(fromMemory->Bundle, request->Bundle);
    EXPECT_TRUE(Logged("Loading asset bundle \"levels\" from memory..."));

    // The download itself works; the failure comes from the load step, because a bundle named
    // "levels" is already registered.
    auto duplicate = service_->LoadBundle("again");
    ASSERT_TRUE(PumpUntil([&] { return duplicate->IsDone(); }));
    EXPECT_FALSE(duplicate->IsSuccessful());
    EXPECT_EQ(duplicate->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
    EXPECT_EQ(duplicate->Error(), "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
}

TEST_F(AssetsServiceTest, ABundleLoadCutShortByShutdownIsAFailure) {
    WriteNode({{"resources", {{{"identifier", "levels"}, {"defaultVariant", Variant("", "levels.zip")}}}}});
    // The bundle is already in the cache, so the request goes straight to loading and no download
    // can blur the result.
    WriteFile(Cached("AssetBundles/levels"), bundle_test::MakeBundle("levels"));
    WriteFile(Cached("AssetBundles/levels.meta"), kMeta1);
    StartService();
    // The worker may read the whole file at once: held, the load is still under way at shutdown.
    struct Hold {
        // The switch is static and so shared by all loaders in the process.
        Hold() { AssetsResourcesLoader::HoldBundleLoads(true); }
        ~Hold() { AssetsResourcesLoader::HoldBundleLoads(false); }
    };
    // Kept behind a pointer so that it can be released in the middle of the test, after the
    // shutdown.
    auto hold = std::make_unique<Hold>();
    auto request = service_->LoadBundle("levels");
    ASSERT_TRUE(request);
    ASSERT_FALSE(request->IsDone());
    // The order matters: the service shuts down while the load is held, and only then may the load
    // go on, so its result arrives too late.
    service_->Deinitialize();
    hold.reset();
    // Gives the released load 100 ms to finish. It must not turn the request into a success or
    // register the bundle after all.
    PumpUntil([] { return false; }, 100ms);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsSuccessful());
    EXPECT_FALSE(request->Bundle);
    EXPECT_NE(request->StatusCode(), AssetsRequestStatusCode::Success);
    EXPECT_FALSE(engine::BundleRegistry::Find("levels"));
}

TEST_F(AssetsServiceTest, StartUpRemovesUndefinedResourcesAndUnusedTemporaryFiles) {
    WriteNode({{"resources",
                {{{"identifier", "kept"}, {"variants", {Variant("hd", "k.png"), Variant("sd", "k.png")}}},
                 {{"identifier", "single"}, {"defaultVariant", Variant("", "old/single.png")}}}}});
    // The first three paths match the node, the fourth is the server path of "single", and "gone"
    // is not configured at all.
    for (const char* path : {"AssetBundles/kept/hd", "AssetBundles/kept/sd", "AssetBundles/single",
                             "AssetBundles/old/single.png", "AssetBundles/gone/hd"}) {
        WriteFile(Cached(path), "x");
        WriteFile(Cached(std::string(path) + ".meta"), kMeta1);
    }
    const auto day = std::chrono::hours(24);
    const std::string meta = R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})";
    WriteFile(Cached("Temp/old_1.png"), "x");
    WriteFile(Cached("Temp/old_1.meta"), meta);
    WriteFile(Cached("Temp/recent_2.png"), "x");
    WriteFile(Cached("Temp/recent_2.meta"), meta);
    WriteFile(Cached("Temp/clip_3.part-77-5"), "half a clip");
    WriteFile(Cached("AssetBundles/kept/hd.meta.tmp"), "{");
    // Eight and six days lie on either side of the retention limit, for which this node sets no
    // value of its own. The ages must be set after the files are written, since writing creates
    // them with a current access time.
    assets_test::SetAccessAge(Cached("Temp/old_1.png"), std::chrono::duration_cast<std::chrono::seconds>(8 * day));
    assets_test::SetAccessAge(Cached("Temp/recent_2.png"), std::chrono::duration_cast<std::chrono::seconds>(6 * day));
    StartService();

    EXPECT_TRUE(Exists("AssetBundles/kept/hd") && Exists("AssetBundles/kept/sd") && Exists("AssetBundles/single"));
    EXPECT_TRUE(Exists("AssetBundles/old/single.png")) << "still moved into place by the first load";
    // The folder is checked, not just the file: once its last entry is deleted, the empty folder
    // goes too.
    EXPECT_FALSE(Exists("AssetBundles/gone"));
    EXPECT_TRUE(Logged("Removed undefined assets resource from the cache: AssetBundles/gone/hd"));
    // Data and metadata have to leave together, as a leftover .meta would describe a file that no
    // longer exists.
    EXPECT_FALSE(Exists("Temp/old_1.png") || Exists("Temp/old_1.meta"));
    EXPECT_TRUE(Logged("Removed unused assets temporary file from the cache: Temp/old_1.png"));
    EXPECT_TRUE(Exists("Temp/recent_2.png") && Exists("Temp/recent_2.meta"));
    EXPECT_FALSE(Exists("Temp/clip_3.part-77-5")) << "an interrupted download is stale";
    // A half-written metadata file is removed as well, even though it sits beside a resource that
    // is kept.
    EXPECT_FALSE(Exists("AssetBundles/kept/hd.meta.tmp"));
    EXPECT_TRUE(Logged("Removed an interrupted download from the cache: Temp/clip_3.part-77-5"));
}

}  // namespace

namespace {

// Reads the configuration from the default directory instead of a temporary one, so changing the
// shipped node, for example by adding a second resource, means changing these expectations as
// well.
TEST(ShippedAssetsNode, NamesTheLevelPack) {
    const Talvex::ConfigurationStore store(Talvex::ConfigurationStore::DefaultDirectory());
    const auto node = store.GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::kKey);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->timeout, 60000);
    EXPECT_EQ(node->temporaryResourcesRetention, 7);
    EXPECT_FALSE(node->serverConfig.url.empty());
    ASSERT_EQ(node->resources.size(), 1u);
    const auto& levels = node->resources.front();
    EXPECT_EQ(levels.identifier, "levels");
    EXPECT_FALSE(levels.HasVariants());
    EXPECT_EQ(levels.defaultVariant.resourceName, "levels");
    // The server path also has to be usable as a path inside the cache, because a load looks for
    // an already stored copy there; an unusable path would give an empty result.
    EXPECT_TRUE(ConfinedPath(ResourcesRelativePath, levels.defaultVariant.serverRelativePath));
}

}  // namespace
