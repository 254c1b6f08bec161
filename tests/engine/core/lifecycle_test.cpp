/*
 * Runs small worlds frame by frame and checks which component callbacks run, in what order and how
 * often. Recorder components write each callback into a journal shared by the test, and the test
 * compares it with the expected lines after a Step. The cases cover spawning, enabling,
 * activation, destruction, exceptions, fixed steps and lookups. A journal has to be declared
 * before its World, because the world's shutdown still writes to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;

namespace {

using Journal = std::vector<std::string>;

// Writes "label.Callback" for every callback; optional actions run inside them.
class Recorder : public Component {
public:
    // Not owned. It is null while AddComponent runs, so callbacks made in there leave no line.
    Journal* journal = nullptr;
    std::string label;
    // Each action receives the recorder it runs in and can reach the world through it; an empty
    // one is skipped.
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;
    int updates = 0;

    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
    // On an active object this runs inside AddComponent, before the caller has a pointer through
    // which to set the journal or onAwake.
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    // Counts and notes before the action runs, so an action that throws still leaves its "Update"
    // line.
    void Update() override {
        ++updates;
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Clears the whole shared journal, including lines of recorders added earlier, so add the
// recorders first and step afterwards.
Recorder* AddRecorder(World& world, Journal& journal, const std::string& label, Transform* parent = nullptr) {
    GameObject* g = world.CreateObject(label, parent);
    auto* r = g->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = label;
    journal.clear();  // AddComponent already ran Awake/OnEnable before the journal was set
    return r;
}

}  // namespace

// One frame at exactly the fixed step: every callback once, in the documented order.
TEST(Lifecycle, CallbacksOfOneFrameRunInOrder) {
    Journal j;
    World world;
    GameObject* g = world.CreateObject("a");
    auto* r = g->AddComponent<Recorder>();
    // Awake and OnEnable ran inside AddComponent, before the journal existed; start recording now.
    r->journal = &j;
    r->label = "a";
    world.Step(0.02);
    EXPECT_EQ(j, (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Global because Early must write while AddComponent is still running, before a test could hand it
// a journal. For the same reason the test clears it first.
Journal earlyJournal;
struct Early : Component {
    void Awake() override { earlyJournal.push_back("Awake"); }
    void OnEnable() override { earlyJournal.push_back("OnEnable"); }
};

TEST(Lifecycle, AwakeAndOnEnableRunInsideAddComponent) {
    World world;
    earlyJournal.clear();
    world.CreateObject("x")->AddComponent<Early>();
    EXPECT_EQ(earlyJournal, (Journal{"Awake", "OnEnable"}));
}

struct SpawnCase {
    // Becomes part of the test's name, where gtest accepts letters, digits and underscores but no
    // spaces.
    const char* name;
    bool spawnInStart;  // otherwise in Update
    Journal firstFrame;
    Journal secondFrame;
};

class SpawnDuringFrame : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnDuringFrame, NewObjectGetsStartBeforeItsFirstUpdate) {
    const SpawnCase& c = GetParam();
    Journal j;  // outlives the world, whose shutdown still writes to it
    World world;
    world.time().fixedDeltaTime = 1.0f;  // keep fixed steps out of the journal
    Recorder* parent = AddRecorder(world, j, "p");
    bool spawned = false;
    // The child gets its journal after AddComponent, so its Awake and OnEnable are missing from
    // the expected lines; the "spawned" line marks the moment instead.
    auto spawn = [&](Recorder& self) {
        // onUpdate runs again in the second frame and would otherwise spawn a second child.
        if (spawned) return;
        spawned = true;
        Recorder* child = self.world().CreateObject("c")->AddComponent<Recorder>();
        child->journal = &j;
        child->label = "c";
        j.push_back("spawned");
    };
    if (c.spawnInStart)
        parent->onStart = spawn;
    else
        parent->onUpdate = spawn;

    world.Step(1.0 / 60);
    EXPECT_EQ(j, c.firstFrame);
    j.clear();
    world.Step(1.0 / 60);
    EXPECT_EQ(j, c.secondFrame);
}

// A child made during Start is still started in the same pass and gets its Update and LateUpdate
// in that frame. One made during Update gets nothing more in that frame, not even LateUpdate; its
// Start opens the next frame, ahead of the parent's Update.
INSTANTIATE_TEST_SUITE_P(Table, SpawnDuringFrame,
                         ::testing::Values(SpawnCase{"DuringStart",
                                                     true,
                                                     {"p.Start", "spawned", "c.Start", "p.Update", "c.Update",
                                                      "p.LateUpdate", "c.LateUpdate"},
                                                     {"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}},
                                           SpawnCase{
                                               "DuringUpdate",
                                               false,
                                               {"p.Start", "p.Update", "spawned", "p.LateUpdate"},
                                               {"c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Lifecycle, EnableDisableRefiresButStartRunsOnce) {
    Journal j;
    World world;
    // Three frames of 1/60 s add up to 0.05 s, far from a fixed step of 1 s, so no FixedUpdate
    // line appears.
    world.time().fixedDeltaTime = 1.0f;
    Recorder* r = AddRecorder(world, j, "a");
    world.Step(1.0 / 60);
    j.clear();
    r->SetEnabled(false);
    world.Step(1.0 / 60);  // no Update while disabled
    r->SetEnabled(true);
    world.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));

    j.clear();
    // There is no Step after these calls: both callbacks run inside SetActive. Neither Awake nor
    // Start is repeated.
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnEnable"}));
}

TEST(Lifecycle, AwakeWaitsForFirstActivation) {
    Journal j;
    World world;
    GameObject* parent = world.CreateObject("parent");
    // The parent is switched off before the child exists. The child is active itself but not in
    // the hierarchy, and that is enough to hold back Awake.
    parent->SetActive(false);
    GameObject* child = world.CreateObject("child", &parent->transform());
    struct Probe : Component {
        Journal* j = nullptr;
        // Without a journal the call came from inside AddComponent, which is too early here; the
        // flag keeps that for the test to check.
        void Awake() override {
            if (j)
                j->push_back("Awake");
            else
                awokeEarly = true;
        }
        bool awokeEarly = false;
    };
    auto* p = child->AddComponent<Probe>();
    EXPECT_FALSE(p->awokeEarly);
    p->j = &j;
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(j, (Journal{"Awake"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndHarmlessTwice) {
    Journal j;
    World world;
    world.time().fixedDeltaTime = 1.0f;
    Recorder* parent = AddRecorder(world, j, "p");
    Recorder* child = AddRecorder(world, j, "c", &parent->transform());
    world.Step(1.0 / 60);
    j.clear();
    // Both Refs must turn false once their targets are destroyed, the child's as well, though only
    // the parent is passed to Destroy.
    Ref<Recorder> parentRef = parent;
    Ref<GameObject> childObject = &child->gameObject();
    parent->onUpdate = [&](Recorder& self) {
        self.world().Destroy(&self.gameObject());
        self.world().Destroy(&self.gameObject());
        EXPECT_TRUE(parentRef);  // still there until the end of the frame
    };
    world.Step(1.0 / 60);
    // Once asked to go, an object gets no further Update or LateUpdate; children go first.
    EXPECT_EQ(j, (Journal{"p.Update", "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childObject);
    EXPECT_TRUE(world.objects().empty());
    // Destroy takes objects as well as components, so the cast says which kind of null is meant.
    world.Destroy(static_cast<GameObject*>(nullptr));
    world.Step(1.0 / 60);
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Journal j;
    World world;
    Recorder* r = AddRecorder(world, j, "a");
    GameObject* g = &r->gameObject();
    world.Destroy(r);
    EXPECT_NE(g->GetComponent<Recorder>(), r) << "a component being destroyed is no longer found";
    world.Step(1.0 / 60);
    // The component was destroyed before its first frame, so there is no Start or Update line.
    EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(world.objects().size(), 1u);
    EXPECT_TRUE(g->components().empty());
}

TEST(Lifecycle, ExceptionInOneCallbackDoesNotStopTheFrame) {
    Journal j;
    World world;
    testing_support::LogCapture log;
    Recorder* a = AddRecorder(world, j, "a");
    AddRecorder(world, j, "b");
    // The throwing recorder is added first, so the "b.Update" line shows that the frame went on
    // after the exception.
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    world.Step(1.0 / 60);
    EXPECT_NE(std::find(j.begin(), j.end(), "b.Update"), j.end());
    EXPECT_TRUE(log.Contains("boom"));
}

TEST(Lifecycle, FixedStepsFollowAccumulatedTimeAndStallsAreCapped) {
    Journal j;
    World world;
    AddRecorder(world, j, "a");
    auto fixedCount = [&] { return std::count(j.begin(), j.end(), "a.FixedUpdate"); };
    world.Step(0.05);  // 2.5 steps: 2 now, the half carries over
    EXPECT_EQ(fixedCount(), 2);
    // The 0.01 s left over from the first frame and this 0.01 s make one more step of 0.02 s. The
    // journal was not cleared in between, so the count is 2 + 1 = 3.
    world.Step(0.01);
    EXPECT_EQ(fixedCount(), 3);
    j.clear();
    world.Step(10.0);             // a long stall runs at most maximumDeltaTime of game logic
    EXPECT_EQ(fixedCount(), 16);  // floor((1/3) / 0.02)
    EXPECT_NEAR(world.time().deltaTime, 1.0f / 3.0f, 1e-6);
    // Real time is not capped: 0.05 + 0.01 + 10 = 10.06 s.
    EXPECT_NEAR(world.time().realtimeSinceStartup, 10.06, 1e-9);
    j.clear();
    // The stall left 1/3 - 16 * 0.02, about 0.013 s, which is short of a step. With a scale of 0
    // nothing is added to it, so no fixed step runs, while the unscaled time goes on.
    world.time().timeScale = 0;
    world.Step(0.1);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_GT(world.time().unscaledDeltaTime, 0.0f);
}

TEST(Lifecycle, LookupsSkipInactiveUnlessAsked) {
    Journal j;
    World world;
    Recorder* a = AddRecorder(world, j, "Canvas");
    Recorder* b = AddRecorder(world, j, "Panel", &a->transform());
    b->gameObject().SetTag("HitEffect");
    // A bare name finds an object at any depth, here a child; a path names it from its root.
    EXPECT_EQ(world.Find("Panel"), &b->gameObject());
    EXPECT_EQ(world.Find("Canvas/Panel"), &b->gameObject());
    EXPECT_EQ(world.FindWithTag("HitEffect"), &b->gameObject());
    b->gameObject().SetActive(false);
    EXPECT_EQ(world.Find("Panel"), nullptr);
    EXPECT_EQ(world.FindWithTag("HitEffect"), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    // The search in children or parents begins at the component's own object. The flag below is
    // needed because Panel itself is inactive by now.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), a);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(true), b);
    EXPECT_EQ(a->gameObject().GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(a->gameObject().GetComponentsInChildren<Recorder>(false).size(), 1u);
}
