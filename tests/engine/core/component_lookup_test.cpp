// Component lookups by type answer as dynamic_cast would, whatever order the types are asked about
// in (each answer is remembered by concrete type), and per-frame callbacks still reach every type
// that has them once other types were found to do without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

struct Shape : engine::Component {};
struct Round : Shape {};
struct Ball : Round {};
struct Square : Shape {};
struct Pointable {  // an interface a component may also implement
    virtual ~Pointable() = default;
    virtual int Point() const = 0;
};
struct Knob : Round, Pointable {
    int Point() const override { return 7; }
};

TEST(ComponentLookup, AnswersAsTheTypesAreWhateverWasAskedBefore) {
    engine::World world;
    engine::GameObject* g = world.CreateObject("Shapes");
    auto* square = g->AddComponent<Square>();
    auto* ball = g->AddComponent<Ball>();
    auto* knob = g->AddComponent<Knob>();
    struct Case {
        const char* asked;
        engine::Component* first;
        size_t count;
        engine::Component* got;
        size_t gotCount;
    };
    // Each row asks twice: the second answer comes from what the first remembered.
    for (int pass = 0; pass < 2; ++pass) {
        const Case cases[] = {
            {"Shape", square, 3, g->GetComponent<Shape>(), g->GetComponents<Shape>().size()},
            {"Round", ball, 2, g->GetComponent<Round>(), g->GetComponents<Round>().size()},
            {"Ball", ball, 1, g->GetComponent<Ball>(), g->GetComponents<Ball>().size()},
            {"Square", square, 1, g->GetComponent<Square>(), g->GetComponents<Square>().size()},
            {"Knob", knob, 1, g->GetComponent<Knob>(), g->GetComponents<Knob>().size()},
            {"Component", square, 3, g->GetComponent<engine::Component>(),
             g->GetComponents<engine::Component>().size()},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.got, c.first) << c.asked << ", pass " << pass;
            EXPECT_EQ(c.gotCount, c.count) << c.asked << ", pass " << pass;
        }
        Pointable* pointable = g->GetComponent<Pointable>();
        ASSERT_NE(pointable, nullptr) << "an interface beside Component, pass " << pass;
        EXPECT_EQ(pointable->Point(), 7);
        EXPECT_EQ(dynamic_cast<Knob*>(pointable), knob);
    }
    world.Destroy(ball);
    EXPECT_EQ(g->GetComponent<Ball>(), nullptr) << "a component being destroyed is not found";
    EXPECT_EQ(g->GetComponent<Round>(), knob);
}

TEST(ComponentLookup, ChildrenAreSearchedDepthFirstOwnComponentsFirst) {
    engine::World world;
    engine::GameObject* root = world.CreateObject("Root");
    engine::GameObject* a = world.CreateObject("A", &root->transform());
    engine::GameObject* a1 = world.CreateObject("A1", &a->transform());
    engine::GameObject* b = world.CreateObject("B", &root->transform());
    auto* inB = b->AddComponent<Ball>();
    auto* inA1 = a1->AddComponent<Square>();
    auto* inA = a->AddComponent<Round>();
    auto* inRoot = root->AddComponent<Knob>();
    EXPECT_EQ(root->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{inRoot, inA, inA1, inB}));
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{inRoot, inB}));
    EXPECT_EQ(root->GetComponentsInChildren<Shape>(true), (std::vector<Shape*>{inRoot, inA, inA1, inB}));
    EXPECT_EQ(root->GetComponentsInChildren<Square>(true), (std::vector<Square*>{inA1}));
}

// Updates itself; its base (without an Update of its own) is found to do without one first.
struct Quiet : engine::Component {};
struct Loud : Quiet {
    int updates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

TEST(ComponentLookup, ATypeWithoutUpdateLeavesOthersAndLaterOnesOfItsOwnKindAlone) {
    engine::World world;
    engine::GameObject* quiet = world.CreateObject("Quiet");
    quiet->AddComponent<Quiet>();
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);  // Quiet is found to have no Update
    engine::GameObject* sleeper = world.CreateObject("Sleeper");
    sleeper->SetActive(false);
    auto* late = sleeper->AddComponent<Loud>();
    engine::GameObject* loudObject = world.CreateObject("Loud");
    auto* loud = loudObject->AddComponent<Loud>();
    loudObject->AddComponent<Quiet>();  // created after its type was learnt
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);
    EXPECT_EQ(loud->updates, 3);
    EXPECT_EQ(loud->lateUpdates, 3);
    EXPECT_EQ(late->updates, 0);
    sleeper->SetActive(true);
    for (int i = 0; i < 2; ++i) world.Step(1.0 / 60);
    EXPECT_EQ(late->updates, 2) << "a component activated late still gets its updates";
    EXPECT_EQ(loud->updates, 5);
}

}  // namespace
