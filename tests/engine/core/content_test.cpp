/*
 * Writes JSON templates and scenes into a temporary directory, builds them into a World and checks
 * the resulting objects, their references and the problems reported on the way. The fixture points
 * Content at that directory; a test writes its files first, builds, then compares objects and
 * issue list. Mover and Waypoint are registered during static initialisation, so the JSON can name
 * them. Content's root, cache and issues live outside the fixture: root and issues are reset
 * around each test, and the cache is dropped after each file written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace content_test {

enum class Mode { Forward, Reverse };
// The names JSON uses for Mode. The parameter has no name because its value is not used; its type
// alone tells this overload from one for another enum.
constexpr auto EnumEntries(Mode) {
    return std::array{std::pair{"FORWARD", Mode::Forward}, std::pair{"REVERSE", Mode::Reverse}};
}

struct Waypoint {
    glm::vec3 point{0};
    int gear = 1;
};

// Holds one field of each kind the tests load: numbers, an enum, a colour, lists, references to an
// object and to a component, and a template. The defaults differ from the values in the truck
// template, so a field that was not read shows up: speed would stay 2.5 instead of becoming 7.
struct Mover : Component {
    float speed = 2.5f;
    int lives = 3;
    Mode mode = Mode::Forward;
    glm::vec4 colour{1};
    std::vector<std::string> labels;
    std::vector<Waypoint> route;
    Ref<GameObject> target;
    Ref<Mover> partner;
    TemplateRef spawn;
    // What Awake saw: references and fields are set before it runs.
    bool targetSetAtAwake = false;
    float speedAtAwake = 0;
    // Copies the state at this moment, because once Instantiate has returned a test could no
    // longer tell whether the fields were set before Awake or after it.
    void Awake() override {
        targetSetAtAwake = static_cast<bool>(target);
        speedAtAwake = speed;
    }
};

// Waypoint comes first because route is a list of them, and the && keeps Mover from being
// registered if that step returns false. The two members that Awake writes are left out, so JSON
// has no field name for them.
const bool registered =
    RegisterStruct<Waypoint>("Waypoint").Field("point", &Waypoint::point).Field("gear", &Waypoint::gear).Done() &&
    RegisterComponent<Mover>("Mover")
        .Field("speed", &Mover::speed)
        .Field("lives", &Mover::lives)
        .Field("mode", &Mover::mode)
        .Field("colour", &Mover::colour)
        .Field("labels", &Mover::labels)
        .Field("route", &Mover::route)
        .Field("target", &Mover::target)
        .Field("partner", &Mover::partner)
        .Field("spawn", &Mover::spawn)
        .Done();

}  // namespace content_test

using content_test::Mover;

class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Content::SetRoot(dir_.path());
        Content::ClearIssues();
        Content::InstallSceneLoader();
    }
    // Runs while dir_ still exists, since members are destroyed after TearDown. The next test must
    // find neither this test's root nor its issues.
    void TearDown() override {
        Content::SetRoot("");
        Content::ClearIssues();
    }
    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the cache is dropped. Without ClearCache a second text under the same name could be
    // missed: the table of hostile files writes templates/self.json and templates/deep.json twice
    // each.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_.path() / name).parent_path());
        std::ofstream(dir_.path() / name) << text;
        Content::ClearCache();
    }
    // Puts file, object path and message on one line, so a test can check the start for where a
    // problem arose and search the rest for what it was.
    std::vector<std::string> IssueTexts() const {
        std::vector<std::string> out;
        for (const auto& i : Content::Issues()) out.push_back(i.file + ": " + i.path + ": " + i.message);
        return out;
    }
    testing_support::TempDir dir_;
};

TEST_F(ContentFiles, TemplateFieldsReferencesAndPose) {
    // The target names a child that stands later in the text than the component. It can be
    // resolved only after the children are built, yet must be set before Awake runs, which fixes
    // the order of a build: objects, fields, references, Awake.
    Write("templates/truck.json", R"({
      "name": "Truck", "tag": "Player",
      "components": [ { "type": "Mover", "speed": 7, "mode": "REVERSE", "colour": "#ff000080",
                        "labels": ["a", "b"], "route": [ {"point": [1, 2, 3], "gear": -1} ],
                        "target": "Body/Cab", "partner": "." } ],
      "children": [ { "name": "Body", "children": [ { "name": "Cab", "position": [0, 1, 2] } ] } ]
    })");
    World world;
    GameObject* truck = Content::Instantiate(world, "templates/truck", {5, 0, 0}, QuatFromEuler({0, 90, 0}));
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(Content::Issues().empty()) << testing::PrintToString(IssueTexts());
    auto* m = truck->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->speed, 7.0f);
    EXPECT_EQ(m->lives, 3) << "unnamed fields keep their defaults";
    EXPECT_EQ(m->mode, content_test::Mode::Reverse);
    // The colour is written as RRGGBBAA in hex, so the alpha is 0x80 = 128 of 255, about 0.502.
    EXPECT_NEAR(m->colour.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->labels, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(m->route.size(), 1u);
    EXPECT_EQ(m->route[0].gear, -1);
    // A reference path starts below the object that holds the component, so it does not begin with
    // "Truck". The partner's "." is that object itself, from which a Ref<Mover> takes the Mover.
    EXPECT_EQ(m->target.get(), &truck->transform().Find("Body/Cab")->gameObject());
    EXPECT_EQ(m->partner.get(), m);
    EXPECT_TRUE(m->targetSetAtAwake);
    EXPECT_EQ(m->speedAtAwake, 7.0f);
    EXPECT_TRUE(truck->CompareTag("Player"));
    // The cab sits 2 m ahead of the truck, which faces +X.
    const glm::vec3 cab = m->target->transform().position();
    // The cab's local offset (0, 1, 2) turned 90 degrees about Y becomes (2, 1, 0); added to the
    // truck's position (5, 0, 0) this gives (7, 1, 0).
    EXPECT_NEAR(cab.x, 7.0f, 1e-4);
    EXPECT_NEAR(cab.y, 1.0f, 1e-4);
}

TEST_F(ContentFiles, ProblemsAreReportedWithFileAndPathAndLoadingGoesOn) {
    // Packs many independent mistakes into one template, so the test also shows that an early one
    // does not hide those after it.
    Write("templates/bad.json", R"({
      "name": "Root", "colour": 3,
      "components": [
        { "type": "NoSuchThing" },
        { "type": "Mover", "speed": "fast", "bogus": 1, "target": "Missing/Child", "spawn": "templates/none",
          "mode": "SIDEWAYS", "route": [ {"point": [1, 2, 3], "wheels": 4} ] }
      ],
      "children": [ { "name": "Kid", "template": "../../etc/passwd" } ]
    })");
    World world;
    GameObject* root = Content::Instantiate(world, "templates/bad");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetComponent<Mover>(), nullptr);
    // The text "fast" is refused as a number, and the field keeps its default.
    EXPECT_EQ(root->GetComponent<Mover>()->speed, 2.5f);
    ASSERT_NE(root->transform().Find("Kid"), nullptr) << "the hierarchy is kept when a template is refused";
    const auto texts = IssueTexts();
    // Fragments to look for, in no required order. The number of issues is not compared, so an
    // additional report would not fail this test.
    const char* expected[] = {"unknown key 'colour'",
                              "unknown component type 'NoSuchThing'",
                              "Mover.speed: expected a number",
                              "unknown field 'bogus'",
                              "unresolved template 'templates/none'",
                              "unknown value 'SIDEWAYS'",
                              "route.wheels: unknown field of Waypoint",
                              "refused template name '../../etc/passwd'",
                              "unresolved reference 'Missing/Child'"};
    for (const char* e : expected) {
        bool found = false;
        // A position of 0 means the text starts with the file and the root object. That holds for
        // problems further down too: the refused template belongs to Kid, but its path still
        // begins at Root.
        for (const auto& t : texts) found |= t.find(e) != std::string::npos && t.find("templates/bad.json: Root") == 0;
        EXPECT_TRUE(found) << "missing report: " << e << "\n" << testing::PrintToString(texts);
    }
}

// Objects nested `levels` deep in one template.
std::string DeepTemplate(int levels) {
    // Opens every level first and then closes them, without recursion, so 20000 levels are no
    // trouble here. The innermost object gets an empty children list: two levels give two objects,
    // the second without children.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({ "name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "] }";
    return text;
}

// A chain of templates, each including the next.
std::vector<std::pair<std::string, std::string>> TemplateChain(int length) {
    std::vector<std::pair<std::string, std::string>> files;
    // The first raw string breaks off inside the quoted template name and the second begins with
    // its closing quote, so the number lands between them: file 0 includes "templates/chain1".
    for (int i = 0; i < length; ++i)
        files.emplace_back(
            "templates/chain" + std::to_string(i) + ".json",
            R"({ "name": "c", "children": [ { "template": "templates/chain)" + std::to_string(i + 1) + R"(" } ] })");
    // Ends the chain with a template that includes nothing, so a length of 40 makes 41 files,
    // chain0 to chain40.
    files.emplace_back("templates/chain" + std::to_string(length) + ".json", R"({ "name": "end" })");
    return files;
}

// Hostile or broken content costs a report, never the process: no endless work, no deep recursion,
// no wait on something that is not a file.
TEST_F(ContentFiles, HostileFilesAreReportedAndBoundedNotFatal) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        // The template to build, named without its .json ending.
        const char* entry;
        bool built;
        std::size_t objects;  // in the world afterwards
        std::size_t issues;
        const char* expected;  // in the last issue
    };
    using Files = std::vector<std::pair<std::string, std::string>>;
    // A child entry that includes the very template it stands in; the next two file sets use it
    // once and twice.
    const std::string self = R"({ "template": "templates/self" })";
    const Files broken{{"templates/broken.json", R"({ "name": "x", )"}};
    const Files selfOnce{{"templates/self.json", R"({ "name": "loop", "children": [ )" + self + " ] }"}};
    // Each level doubles the work: 2^32 objects before the template nesting bound stopped it.
    const Files selfTwice{{"templates/self.json", R"({ "name": "loop", "children": [ )" + self + ", " + self + " ] }"}};
    // Neither file includes itself directly, so the loop shows only when the whole chain of open
    // templates is looked at. Three objects remain: a, b, and the child of b whose template was
    // refused.
    const Files mutual{{"templates/a.json", R"({ "name": "a", "children": [ { "template": "templates/b" } ] })"},
                       {"templates/b.json", R"({ "name": "b", "children": [ { "template": "templates/a" } ] })"}};
    const Files deep{{"templates/deep.json", DeepTemplate(20000)}};
    // The longest nesting accepted: the root and 128 levels below it make 129 objects. The
    // 20000-level file is cut to the same 129, but with a report.
    const Files deepest{{"templates/deep.json", DeepTemplate(129)}};
    // An object whose template is refused still counts, being kept without the template's content.
    // So "includes itself" leaves 2 objects, the root and its child, and the chain leaves 33: one
    // each for chain0 to chain31, and the one that asked for chain32.
    const Case cases[] = {
        {"malformed JSON", broken, "templates/broken", false, 0, 1, "parse error"},
        {"includes itself", selfOnce, "templates/self", true, 2, 1,
         "template 'templates/self' includes itself (templates/self.json -> templates/self.json)"},
        {"includes itself twice", selfTwice, "templates/self", true, 3, 2, "includes itself"},
        {"includes itself through another", mutual, "templates/a", true, 3, 1,
         "(templates/a.json -> templates/b.json -> templates/a.json)"},
        {"templates nested past the bound", TemplateChain(40), "templates/chain0", true, 33, 1,
         "templates nest deeper than 32 at 'templates/chain32'"},
        {"objects nested past the bound", deep, "templates/deep", true, 129, 1,
         "objects nest deeper than 128 levels; the children here are skipped"},
        {"objects nested to the bound", deepest, "templates/deep", true, 129, 0, ""},
    };
    for (const auto& c : cases) {
        // Issues add up across builds, so each row starts from an empty list to make its count its
        // own.
        Content::ClearIssues();
        for (const auto& [name, text] : c.files) Write(name, text);
        World world;
        GameObject* root = Content::Instantiate(world, c.entry);
        EXPECT_EQ(root != nullptr, c.built) << c.what;
        EXPECT_EQ(world.objects().size(), c.objects) << c.what;
        const auto texts = IssueTexts();
        // Stops the whole test on a mismatch, rows still to come included, since the check of the
        // last issue relies on this count.
        ASSERT_EQ(texts.size(), c.issues) << c.what << "\n" << testing::PrintToString(texts);
        if (!texts.empty()) {
            EXPECT_NE(texts.back().find(c.expected), std::string::npos) << c.what << ": " << texts.back();
        }
        for (const auto& [name, text] : c.files) std::filesystem::remove(dir_.path() / name);
    }
}

// Different templates that each include the next several times multiply (9^8 objects here): the
// build stops at its object budget with one report, and the next build gets a budget of its own.
TEST_F(ContentFiles, ABuildStopsAtItsObjectBudget) {
    // Eight levels stay well below the template nesting bound of 32 and no template includes
    // itself, so neither of those limits can end this build; the object budget has to.
    constexpr int kLevels = 8, kFanOut = 9;
    for (int i = 0; i < kLevels; ++i) {
        std::string children;
        for (int k = 0; k < kFanOut; ++k)
            children +=
                std::string(k ? ", " : "") + R"({ "template": "templates/fan)" + std::to_string(i + 1) + R"(" })";
        Write("templates/fan" + std::to_string(i) + ".json", R"({ "name": "f", "children": [ )" + children + " ] }");
    }
    Write("templates/fan" + std::to_string(kLevels) + ".json", R"({ "name": "leaf" })");
    // The second round uses a new world and a cleared issue list. A count carried over from the
    // first would stop it far below 100000 objects.
    for (int build = 0; build < 2; ++build) {
        Content::ClearIssues();
        World world;
        ASSERT_NE(Content::Instantiate(world, "templates/fan0"), nullptr);
        EXPECT_GE(world.objects().size(), 100000u);
        // The slack is 8 * 9 = 72 objects: one full set of siblings for each level that may still
        // be open when the budget runs out.
        EXPECT_LE(world.objects().size(), 100000u + kLevels * kFanOut) << "nothing is expanded past the budget";
        const auto texts = IssueTexts();
        ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
        EXPECT_NE(texts[0].find("the build makes more than 100000 objects"), std::string::npos) << texts[0];
    }
}

// A FIFO (or anything else that is not a regular file) named like content is not read: reading it
// would wait for a writer forever.
TEST_F(ContentFiles, OnlyRegularFilesAreRead) {
    // mkfifo does not create parent directories, so the folder must be there first.
    std::filesystem::create_directories(dir_.path() / "templates");
    ASSERT_EQ(::mkfifo((dir_.path() / "templates/fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directories(dir_.path() / "templates/folder.json");
    Write("scenes/fifo.json",
          R"({ "objects": [ { "name": "Holder", "children": [ { "template": "templates/fifo" } ] } ] })");
    EXPECT_FALSE(Content::ReadText("templates/fifo.json"));
    EXPECT_FALSE(Content::ReadText("templates/folder.json"));
    World world;
    // The same unreadable template ends differently by its place: as the entry there is nothing to
    // build, while in a scene the object that wanted it costs a report and the scene still counts
    // as built.
    EXPECT_EQ(Content::Instantiate(world, "templates/fifo"), nullptr);
    EXPECT_TRUE(Content::BuildScene(world, "scenes/fifo"));
    const auto texts = IssueTexts();
    // One issue from Instantiate and one from BuildScene; the two failed ReadText calls add none.
    ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
    for (const auto& t : texts) EXPECT_NE(t.find("cannot read 'templates/fifo.json'"), std::string::npos) << t;
}

// The shipped levels name their template instances and address them by those names.
TEST_F(ContentFiles, AnInstancesNameAndTagOverrideTheTemplates) {
    Write("templates/cone.json", R"({ "name": "Cone", "tag": "Prop", "children": [ { "name": "Tip" } ] })");
    // The target uses the instance's own name, so it resolves only if that name has replaced
    // "Cone" by the time references are looked up.
    Write("templates/row.json", R"({
      "name": "Row",
      "components": [ { "type": "Mover", "target": "LeftCone/Tip" } ],
      "children": [ { "template": "templates/cone", "name": "LeftCone", "tag": "Left" },
                    { "template": "templates/cone" } ]
    })");
    World world;
    GameObject* row = Content::Instantiate(world, "templates/row");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Content::Issues().empty()) << testing::PrintToString(IssueTexts());
    Transform* left = row->transform().Find("LeftCone");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->gameObject().CompareTag("Left"));
    ASSERT_NE(row->transform().Find("Cone"), nullptr) << "an unnamed instance keeps the template's name";
    EXPECT_TRUE(row->transform().Find("Cone")->gameObject().CompareTag("Prop"));
    EXPECT_EQ(row->GetComponent<Mover>()->target.get(), &left->Find("Tip")->gameObject());
}

TEST_F(ContentFiles, SceneReloadKeepsPersistentObjectsAndEmptiesOldRefs) {
    // Driver's target starts at another root object of the scene and ends at an inactive one, so
    // resolving it must neither stay below Driver nor skip inactive objects.
    Write("scenes/main.json", R"({ "objects": [
      { "name": "Keeper", "persistent": true },
      { "name": "Canvas", "children": [ { "name": "Panel", "active": false } ] },
      { "name": "Driver", "components": [ { "type": "Mover", "target": "Canvas/Panel" } ] }
    ] })");
    World world;
    int loads = 0;
    world.onSceneLoaded = [&](World&) { ++loads; };
    world.LoadSceneNow("scenes/main");
    EXPECT_TRUE(Content::Issues().empty()) << testing::PrintToString(IssueTexts());
    // Held as a Ref because the reload destroys the component: a Ref then tests false, where a
    // plain pointer would dangle.
    Ref<Mover> driver = world.FindObjectOfType<Mover>();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->target);
    EXPECT_FALSE(driver->target->activeSelf());
    Ref<GameObject> keeper = world.Find("Keeper");

    // Unlike LoadSceneNow above, this only asks for the load; the Step that follows carries it
    // out.
    world.LoadScene("scenes/main");
    EXPECT_TRUE(driver) << "the load waits for the end of the frame";
    world.Step(1.0 / 60);
    EXPECT_FALSE(driver);
    // The old Keeper lives on beside the three roots the scene builds anew, which makes the four
    // counted at the end.
    EXPECT_TRUE(keeper);
    EXPECT_EQ(loads, 2);
    EXPECT_NE(world.FindObjectOfType<Mover>(), nullptr);
    // The scene's persistent object is built again; the game decides which copy stays.
    EXPECT_EQ(world.RootObjects().size(), 4u);
}
