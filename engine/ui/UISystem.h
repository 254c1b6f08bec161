#pragma once
// The UI of one world: the screen size, the layout pass over every canvas,
// hit testing, pointer event routing, the animators' clock and the draw list.
//
// Each frame, in PreUpdate (before Update): layout, then the frame's pointer
// events from the InputSystem are routed. In PostUpdate (after Update): the
// animators advance. In LateUpdate (after the components' LateUpdate): the
// controls take their normal, pressed or disabled tint, with the canvas
// groups' state worked out once for the whole tree. A renderer calls
// BuildDrawList() when it draws.
//
// The layout visits an inactive subtree once after the tree changes shape and
// then leaves it alone until it is active again (activating it changes the
// shape, so it is laid out afresh then).
//
// Routing follows the usual rules: a press goes to the nearest handler of
// presses above the topmost raycast target under the pointer; moving further
// than pixelDragThreshold from the press starts a drag on the nearest drag
// handler (which then gets every move, and the end of the drag on release);
// a release over the same click handler that took the press is a click,
// unless a drag taken by another object began in between.
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Animator;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutGroup;
class RectTransform;
class Selectable;

class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world) : world_(&world) {}
    static UISystem& Of(World& world) { return world.GetOrAddSystem<UISystem>(world); }

    // Pixels of the window (or of the headless screen); 1920x1080 by default.
    void SetScreenSize(glm::vec2 size);
    glm::vec2 screenSize() const { return screenSize_; }
    float pixelDragThreshold = 10;

    // Lays out every canvas and records what is drawn and hit, in order.
    void Refresh();
    DrawList BuildDrawList();
    std::vector<WorldLabelDrawItem> BuildWorldLabels();

    // The topmost raycast target at a screen point (after a fresh layout), or null.
    GameObject* Raycast(glm::vec2 screenPoint);
    // Every raycast target at the point, topmost first.
    std::vector<GameObject*> RaycastAll(glm::vec2 screenPoint);
    // Whether the pointer (mouse: kMousePointerId; touch: its finger id) is over a raycast target now.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId);
    // Whether the mouse (once one was used) or any current touch, including one
    // that began this frame, is over a raycast target.
    bool IsPointerOverUI();

    // Routes one pointer event (PreUpdate does this for the InputSystem's events).
    void ProcessPointerEvent(const PointerEvent& event);

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddAnimator(Animator* animator);
    void RemoveAnimator(Animator* animator);
    // Controls whose tint this system keeps up to date (a control adds itself while enabled).
    void AddSelectable(Selectable* selectable);
    void RemoveSelectable(Selectable* selectable);

    void PreUpdate() override;
    void PostUpdate() override;
    void LateUpdate() override;
    void OnSceneUnload() override;

private:
    struct Node {
        GameObject* object;
        RectTransform* rect;
        Graphic* graphic;
        bool blocks;
        float alpha;
        bool clipped;
        Rect clip;
        int canvas;
    };
    struct PointerState {
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        glm::vec2 pressPosition{0};
        glm::vec2 position{0};
        Ref<GameObject> press;  // the object that took the press (or the click handler)
        Ref<GameObject> drag;
        Ref<GameObject> pressHit;
    };
    struct GroupAcc {
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
    };

    // What the layout of one element reads; unchanged inputs under an
    // unchanged parent give the same rectangle and matrix as last time.
    struct LayoutInputs {
        glm::vec2 anchorMin{0}, anchorMax{0}, pivot{0}, anchoredPosition{0}, sizeDelta{0};
        glm::vec3 localPosition{0};
        glm::quat localRotation{1, 0, 0, 0};
        glm::vec3 localScale{0};
    };
    // One object of a canvas tree, in visiting order (a parent before its
    // children), with the parts the layout needs looked up once per shape.
    struct Entry {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        LayoutGroup* layout = nullptr;
        ContentSizeFitter* fitter = nullptr;
        std::vector<CanvasGroup*> groups;
        bool mask = false;
        bool active = false;
        int parent = -1;  // -1: the canvas root
        int end = 0;      // one past the last entry of this subtree
        int canvas = 0;
        // Results of the latest pass.
        bool laidOut = false;
        bool changed = true;
        LayoutInputs inputs;
        Rect outRect;
        glm::mat4 outMatrix{1.0f};
        GroupAcc groupAcc;
        bool clipped = false;
        Rect clip;
    };

    void RebuildEntries(const std::vector<Canvas*>& order);
    void Collect(GameObject& g, int parent, int canvasIndex, bool active, bool isRoot);
    void LayOut(Entry& e, const Canvas& canvas);
    // Whether the canvas groups above each entry let its controls be used, for the tree as it is now.
    void ComputeInteractable();
    GameObject* HitTest(glm::vec2 p) const;
    static GameObject* FindHandler(GameObject* start, PointerEventKind kind);
    static void Dispatch(GameObject* target, PointerEventKind kind, PointerEventData& data);
    PointerEventData MakeData(int id, const PointerState& s, glm::vec2 delta, GameObject* hit) const;

    World* world_;
    glm::vec2 screenSize_{1920, 1080};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<std::pair<const Selectable*, int>> selectableEntries_;  // by pointer, for the entries' controls
    std::vector<char> interactable_;                                    // by entry
    std::vector<Node> nodes_;
    std::vector<Entry> entries_;
    std::vector<Canvas*> entryCanvases_;  // the canvas order the entries were built for
    std::uint64_t entriesVersion_ = ~std::uint64_t{0};
    std::map<int, PointerState> pointers_;
};

// True when the world has a UI and a pointer is over one of its raycast targets.
bool IsPointerOverUI(World& world);

}  // namespace engine::ui
