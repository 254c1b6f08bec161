/*
 * Lays out the canvas trees and uses the result for drawing, hit testing, pointer routing and
 * control tints. Refresh keeps a flattened tree in entries_, parents before children, and fills
 * nodes_ from its active part. Drawing reads nodes_ forwards and hit testing reads it backwards,
 * so the graphic painted last is hit first. HitTest and ProcessPointerEvent take nodes_ as it
 * stands, so a Refresh has to come before them. Within a frame, PreUpdate lays out and delivers
 * pointer events, PostUpdate advances animators and LateUpdate tints the controls.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WorldLabel.h"

namespace engine::ui {
namespace {

// The axis-aligned box around a transformed rectangle. All four corners are needed because the
// matrix may rotate: a 2 by 2 square turned 45 degrees needs a box about 2.83 wide.
Rect BoundsOf(const glm::mat4& m, const Rect& r) {
    const glm::vec2 pts[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : pts) {
        const glm::vec4 s = m * glm::vec4(p, 0, 1);
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return Rect::FromMinMax(lo, hi);
}

// The search starts at the parent, so a canvas does not count itself. Refresh leaves nested
// canvases out of its roots because the walk from the outer canvas already reaches their objects,
// which would otherwise be laid out twice.
bool HasCanvasAbove(const Canvas& c) {
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void UISystem::SetScreenSize(glm::vec2 size) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // The previous size stays in force.
    if (!(size.x > 0) || !(size.y > 0)) {
        Log::Warning("UI: ignoring screen size {}x{}", size.x, size.y);
        return;
    }
    screenSize_ = size;
}

void UISystem::AddCanvas(Canvas* canvas) {
    // Adding a canvas twice has no effect. Registration order matters, since it decides which of
    // two canvases with equal sortingOrder comes first.
    if (std::none_of(canvases_.begin(), canvases_.end(), [canvas](const Ref<Canvas>& c) { return c.get() == canvas; }))
        canvases_.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    // Entries whose canvas is already gone are swept out in the same pass.
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UISystem::AddAnimator(Animator* animator) {
    if (std::none_of(animators_.begin(), animators_.end(),
                     [animator](const Ref<Animator>& a) { return a.get() == animator; }))
        animators_.emplace_back(animator);
}

void UISystem::RemoveAnimator(Animator* animator) {
    std::erase_if(animators_, [animator](const Ref<Animator>& a) { return !a || a.get() == animator; });
}

void UISystem::AddSelectable(Selectable* selectable) {
    if (std::none_of(selectables_.begin(), selectables_.end(),
                     [selectable](const Ref<Selectable>& s) { return s.get() == selectable; }))
        selectables_.emplace_back(selectable);
}

void UISystem::RemoveSelectable(Selectable* selectable) {
    std::erase_if(selectables_, [selectable](const Ref<Selectable>& s) { return !s || s.get() == selectable; });
}

// ---------------------------------------------------------------- layout

namespace {

// What a component is to the layout pass, worked out once per concrete type
// (a pointer-keyed lookup instead of a dynamic_cast per type asked for).
enum KindBits : unsigned {
    // Separate bits, so one component can count as several kinds. Zero means the layout pass
    // ignores it.
    kRect = 1,
    kGraphic = 2,
    kGroup = 4,
    kMask = 8,
    kLayout = 16,
    kFitter = 32,
    kSelectable = 64
};

unsigned KindOf(const Component& c) {
    // Keyed by the type_info object: a type seen through two libraries may
    // take two slots, which only costs a second lookup.
    static std::vector<std::pair<const std::type_info*, unsigned>> cache;
    // typeid on a reference to a polymorphic object yields its concrete class, so a derived
    // control gets its own slot with the bits of all its bases.
    const std::type_info* type = &typeid(c);
    for (const auto& [t, k] : cache)
        if (t == type) return k;
    unsigned k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= kRect;
    if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= kGroup;
    if (dynamic_cast<const RectMask2D*>(&c)) k |= kMask;
    if (dynamic_cast<const LayoutGroup*>(&c)) k |= kLayout;
    if (dynamic_cast<const ContentSizeFitter*>(&c)) k |= kFitter;
    if (dynamic_cast<const Selectable*>(&c)) k |= kSelectable;
    // Types with no bits are stored too, which spares them the casts next time.
    cache.emplace_back(type, k);
    return k;
}

// Compares bytes, not numbers. A NaN equals itself here and so does not force a new layout each
// pass, while 0 and -0 differ and cost one extra. The types compared must have no padding, whose
// bytes could differ between equal values.
bool SameInputs(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

}  // namespace

// The layout runs every frame and before every raycast and draw list, so it
// must be cheap when little moves: the tree's shape (which objects, which of
// their components take part) is cached until anything in any scene changes
// shape, and an element whose own inputs and parent are unchanged keeps its
// rectangle and matrix. Fitters and layout groups run every pass, since they
// read their children; what they write is an input like any other.
void UISystem::Refresh() {
    nodes_.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> order;
    order.reserve(canvases_.size());
    for (const Ref<Canvas>& c : canvases_)
        if (c->isActiveAndEnabled() && !c->isDestroying() && !HasCanvasAbove(*c)) order.push_back(c.get());
    // Lower sortingOrder comes first, so it is drawn underneath and hit last. The stable sort
    // keeps equal canvases in registration order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Entries store an index into this order, so a changed order needs a rebuild even when the
    // structure version has not moved, for example after a new sortingOrder.
    if (entriesVersion_ != GameObject::structureVersion() || order != entryCanvases_) RebuildEntries(order);
    nodes_.reserve(entries_.size());
    // Must precede the layout, which reads each canvas's scale factor and rectangle.
    for (size_t i = 0; i < order.size(); ++i) order[i]->Fit(screenSize_);
    for (size_t i = 0; i < entries_.size();) {
        Entry& e = entries_[i];
        // An inactive subtree draws nothing, hits nothing and arranges nothing: laid out once, it waits.
        if (!e.active && e.laidOut) {
            // end is one past the last descendant, so this skips the whole subtree: an inactive
            // entry at 3 with end 7 continues at 7.
            i = static_cast<size_t>(e.end);
            continue;
        }
        LayOut(e, *order[static_cast<size_t>(e.canvas)]);
        ++i;
    }
}

void UISystem::RebuildEntries(const std::vector<Canvas*>& order) {
    entries_.clear();
    selectableEntries_.clear();
    entryCanvases_ = order;
    entriesVersion_ = GameObject::structureVersion();
    for (size_t i = 0; i < order.size(); ++i) Collect(order[i]->gameObject(), -1, static_cast<int>(i), true, true);
    // Sorted by pointer for the binary search in LateUpdate.
    std::sort(selectableEntries_.begin(), selectableEntries_.end());
}

// Appends an object and then its descendants, depth first. A parent therefore always has a smaller
// index than its children, and a subtree is one unbroken run ending at end. LayOut,
// ComputeInteractable and the skipping in Refresh depend on this order.
void UISystem::Collect(GameObject& g, int parent, int canvasIndex, bool active, bool isRoot) {
    const int index = static_cast<int>(entries_.size());
    entries_.emplace_back();
    // This reference is good only until the recursion below, which grows entries_ and may move its
    // elements. That is why the active flag is copied out before the loop and end is written
    // through the index afterwards.
    Entry& e = entries_.back();
    e.object = &g;
    e.parent = isRoot ? -1 : parent;
    e.canvas = canvasIndex;
    e.active = active && g.activeInHierarchy() && !g.isDestroying();
    for (const auto& comp : g.components()) {
        Component* c = comp.get();
        const unsigned k = KindOf(*c);
        if (!k || c->isDestroying()) continue;
        // Taken before the enabled check, so a disabled RectTransform still places its object. For
        // the single-valued kinds the first component found wins, while groups are all gathered.
        if ((k & kRect) && !e.rect) e.rect = static_cast<RectTransform*>(c);
        if (!c->enabled()) continue;
        if ((k & kGraphic) && !e.graphic) e.graphic = static_cast<Graphic*>(c);
        if ((k & kLayout) && !e.layout) e.layout = static_cast<LayoutGroup*>(c);
        if ((k & kFitter) && !e.fitter) e.fitter = static_cast<ContentSizeFitter*>(c);
        if (k & kMask) e.mask = true;
        if ((k & kGroup) && e.active) e.groups.push_back(static_cast<CanvasGroup*>(c));
        if (k & kSelectable) selectableEntries_.emplace_back(static_cast<Selectable*>(c), index);
    }
    const bool childActive = e.active;
    for (Transform* childT : g.transform().children())
        Collect(childT->gameObject(), index, canvasIndex, childActive, false);
    entries_[static_cast<size_t>(index)].end = static_cast<int>(entries_.size());
}

// Lays out one entry. Its parent must have been handled earlier in the pass, or be a skipped
// inactive one, because rectangle, matrix, group state, clip and changed flag are read from it.
void UISystem::LayOut(Entry& e, const Canvas& canvas) {
    const bool isRoot = e.parent < 0;
    Rect parentRect;
    glm::mat4 parentM;
    bool parentChanged;
    if (isRoot) {
        const float s = canvas.scaleFactor();
        parentRect = canvas.rect();
        // Puts the canvas origin at the middle of the screen and scales around it. On a 1920 by
        // 1080 screen with scale 2, canvas point (10, 0) lands at (980, 540).
        parentM = glm::scale(glm::translate(glm::mat4(1), glm::vec3(screenSize_ * 0.5f, 0)), glm::vec3(s, s, 1));
        // Entries outlive a pass, so what accumulates down the tree has to start afresh at the
        // root.
        e.groupAcc = {};
        e.clipped = false;
        e.clip = {};
        parentChanged = !e.laidOut || !SameInputs(&parentM, &e.outMatrix, sizeof parentM) ||
                        !SameInputs(&parentRect, &e.outRect, sizeof parentRect);
    } else {
        const Entry& p = entries_[static_cast<size_t>(e.parent)];
        parentRect = p.outRect;
        parentM = p.outMatrix;
        parentChanged = p.changed;
        e.groupAcc = p.groupAcc;
        e.clipped = p.clipped;
        e.clip = p.clip;
    }
    // Group state is worked out on each visit, apart from the change test below, so a fading group
    // takes effect while rectangles stay cached. Alphas multiply: 0.5 inside 0.5 gives 0.25. A
    // group that ignores its parents first drops what was inherited.
    for (CanvasGroup* group : e.groups) {
        if (group->ignoreParentGroups) e.groupAcc = {};
        e.groupAcc.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        e.groupAcc.interactable = e.groupAcc.interactable && group->interactable;
        e.groupAcc.blocks = e.groupAcc.blocks && group->blocksRaycasts;
    }

    if (isRoot) {
        if (e.rect) {
            // The root takes the canvas rectangle as it is; its own anchors and offsets are not
            // applied.
            e.rect->SetComputed(parentRect, parentM);
            e.rect->SetCanvas(const_cast<Canvas*>(&canvas));
        }
        e.changed = parentChanged;
        e.outRect = parentRect;
        e.outMatrix = parentM;
        e.laidOut = true;
    } else {
        RectTransform* rt = e.rect;
        // Runs before the inputs are read, so a size the fitter writes is noticed by the
        // comparison in the same pass.
        if (rt && e.fitter && e.active) e.fitter->Fit(*rt, parentRect);
        const Transform& t = e.object->transform();
        LayoutInputs in;
        if (rt) {
            in.anchorMin = rt->anchorMin;
            in.anchorMax = rt->anchorMax;
            in.pivot = rt->pivot;
            in.anchoredPosition = rt->anchoredPosition;
            in.sizeDelta = rt->sizeDelta;
        }
        in.localPosition = t.localPosition();
        in.localRotation = t.localRotation();
        in.localScale = t.localScale();
        if (parentChanged || !e.laidOut || !SameInputs(&in, &e.inputs, sizeof in)) {
            glm::mat4 m;
            Rect rect = parentRect;
            if (rt) {
                rt->ApplyLayout(parentRect);
                m = parentM * LocalMatrix(t);
                rt->SetScreenMatrix(m);
                rt->SetCanvas(const_cast<Canvas*>(&canvas));
                rect = rt->rect();
                // ApplyLayout can move the transform. Storing the position from before it would
                // make the next pass see a difference and lay the element out again although
                // nothing had moved.
                in.localPosition = t.localPosition();  // as the layout placed it
            } else {
                // An object without a RectTransform hands its parent's rectangle on to its
                // children, under its own transform.
                m = parentM * LocalMatrix(t);
            }
            // Judged by the results rather than the inputs, so a change that ends in the same
            // rectangle and matrix does not force the children to be redone.
            e.changed =
                !e.laidOut || !SameInputs(&m, &e.outMatrix, sizeof m) || !SameInputs(&rect, &e.outRect, sizeof rect);
            e.outMatrix = m;
            e.outRect = rect;
            e.inputs = in;
            e.laidOut = true;
        } else {
            e.changed = false;
            if (rt) rt->SetCanvas(const_cast<Canvas*>(&canvas));
        }
    }

    if (e.active) {
        // Set before the node is added, so a mask clips its own graphic as well as its
        // descendants. The clip is a screen-aligned box, so a rotated mask clips to its bounds,
        // and nested masks narrow it to their overlap.
        if (e.mask && e.rect) {
            const Rect bounds = BoundsOf(e.outMatrix, e.rect->rect());
            e.clip = e.clipped ? e.clip.Intersect(bounds) : bounds;
            e.clipped = true;
        }
        nodes_.push_back(
            {e.object, e.rect, e.graphic, e.groupAcc.blocks, e.groupAcc.alpha, e.clipped, e.clip, e.canvas});
        // The children's entries come later in the pass, so positions written here are picked up
        // without waiting a frame.
        if (e.layout && e.rect) e.layout->Arrange(*e.rect);
    }
}

// ---------------------------------------------------------------- drawing

DrawList UISystem::BuildDrawList() {
    Refresh();
    DrawList items;
    items.reserve(nodes_.size());
    // Items come out in the order of nodes_, back to front: parents under their children, and
    // later siblings on top.
    for (const Node& n : nodes_) {
        const Graphic* gr = n.graphic;
        if (!gr || !n.rect) continue;
        const auto* image = dynamic_cast<const Image*>(gr);
        const auto* text = dynamic_cast<const Text*>(gr);
        if (!image && !text) continue;
        UIDrawItem d;
        d.color = gr->color * gr->tint;
        // A colour alpha of 1 with a tint of 0.5 under groups totalling 0.5 comes out as 0.25. A
        // graphic at zero is not drawn but can still be hit, since HitTest does not look at alpha.
        d.color.a *= n.alpha;
        if (d.color.a <= 0) continue;
        d.corners = n.rect->ScreenCorners();
        if (n.clipped && d.clipped == false) {
            d.clipped = true;
            d.clipRect = n.clip;
            // An element that lies wholly outside its clip is dropped here rather than sent to be
            // drawn.
            const Rect b = n.rect->ScreenBounds();
            if (b.Intersect(n.clip).size.x <= 0 || b.Intersect(n.clip).size.y <= 0) continue;
        }
        const glm::mat4& m = n.rect->screenMatrix();
        // The lengths of the matrix's first two columns are the total scale along each axis,
        // canvas and ancestors included. A 100 by 50 rectangle under scale 2 gets size 200 by 100.
        const float sx = glm::length(glm::vec2(m[0])), sy = glm::length(glm::vec2(m[1]));
        d.size = n.rect->rect().size * glm::vec2(sx, sy);
        // The direction of the transformed x axis gives the rotation on screen.
        d.rotationDegrees = glm::degrees(std::atan2(m[0].y, m[0].x));
        d.object = n.object;
        d.graphic = gr;
        d.canvasIndex = n.canvas;
        if (image) {
            d.kind = UIDrawItem::Kind::Image;
            d.picture = image->sprite.name;
            d.imageType = image->type;
            d.fillMethod = image->fillMethod;
            d.fillAmount = image->type == ImageType::Filled ? image->fillAmount() : 1.0f;
            d.fillOrigin = image->fillOrigin;
            d.fillClockwise = image->fillClockwise;
            d.preserveAspect = image->preserveAspect;
        } else {
            d.kind = UIDrawItem::Kind::Text;
            d.text = text->drawableText();
            if (d.text.empty()) continue;
            d.font = text->font;
            // Text follows the vertical scale, so size 20 under 1.5 is drawn at 30.
            d.fontSize = static_cast<float>(text->fontSize) * sy;
            d.fontStyle = text->fontStyle;
            d.alignment = text->alignment;
            d.lineSpacing = text->lineSpacing;
            d.wrap = text->wrap;
        }
        items.push_back(std::move(d));
    }
    return items;
}

std::vector<WorldLabelDrawItem> UISystem::BuildWorldLabels() {
    std::vector<WorldLabelDrawItem> out;
    // Labels are found through the world, not nodes_, and carry a world position and rotation, so
    // this needs no Refresh beforehand.
    for (WorldLabel* label : world_->FindObjectsOfType<WorldLabel>()) {
        if (!label->enabled() || label->text.empty()) continue;
        const Transform& t = label->transform();
        out.push_back({&label->gameObject(), t.position(), t.rotation(), label->text, label->font, label->characterSize,
                       label->color, label->alignment});
    }
    return out;
}

// ---------------------------------------------------------------- hit testing

GameObject* UISystem::HitTest(glm::vec2 p) const {
    // Walks from the front to the back and stops at the first graphic under the point, whether or
    // not it handles events; FindHandler looks for a handler afterwards. Parts cut off by a mask
    // cannot be hit.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.graphic || !n.rect || !n.blocks || !n.graphic->raycastTarget) continue;
        if (n.clipped && !n.clip.Contains(p)) continue;
        if (n.rect->ContainsScreenPoint(p)) return n.object;
    }
    return nullptr;
}

GameObject* UISystem::Raycast(glm::vec2 p) {
    // Game code may have moved things since the last pass, so the layout is brought up to date
    // first.
    Refresh();
    return HitTest(p);
}

std::vector<GameObject*> UISystem::RaycastAll(glm::vec2 p) {
    Refresh();
    std::vector<GameObject*> out;
    // The same tests as HitTest without stopping at the first match, so the result runs from front
    // to back.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.graphic || !n.rect || !n.blocks || !n.graphic->raycastTarget) continue;
        if (n.clipped && !n.clip.Contains(p)) continue;
        if (n.rect->ContainsScreenPoint(p)) out.push_back(n.object);
    }
    return out;
}

bool UISystem::IsPointerOverGameObject(int pointerId) {
    const InputSystem* input = world_->GetSystem<InputSystem>();
    glm::vec2 at;
    if (pointerId == kMousePointerId) {
        if (!input || !input->mousePresent()) return false;
        at = input->mousePosition();
    } else {
        const Touch* t = input ? input->FindTouch(pointerId) : nullptr;
        // A touch id that is not currently known counts as not over the UI.
        if (!t) return false;
        at = t->position;
    }
    return Raycast(at) != nullptr;
}

bool UISystem::IsPointerOverUI() {
    const InputSystem* input = world_->GetSystem<InputSystem>();
    if (!input) return false;
    // One refresh serves the mouse and all the touches, which is why HitTest is called here
    // instead of Raycast.
    Refresh();
    if (input->mousePresent() && HitTest(input->mousePosition())) return true;
    for (const Touch& t : input->touches())
        if (HitTest(t.position)) return true;
    return false;
}

bool IsPointerOverUI(World& world) {
    UISystem* ui = world.GetSystem<UISystem>();
    // A world without a UI system answers false.
    return ui && ui->IsPointerOverUI();
}

// ---------------------------------------------------------------- routing

GameObject* UISystem::FindHandler(GameObject* start, PointerEventKind kind) {
    // Climbs from the hit object to the nearest ancestor, itself included, with a live handler for
    // this kind. A press on a label inside a button thus reaches the button. Inactive objects are
    // passed over without ending the climb, and a null start gives null.
    for (GameObject* g = start; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
        if (!g->activeInHierarchy() || g->isDestroying()) continue;
        for (const auto& c : g->components()) {
            auto* h = dynamic_cast<IPointerEventHandler*>(c.get());
            if (h && c->isActiveAndEnabled() && !c->isDestroying() && h->HandlesPointerEvent(kind)) return g;
        }
    }
    return nullptr;
}

void UISystem::Dispatch(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (!target || !target->activeInHierarchy() || target->isDestroying()) return;
    // A handler may add or destroy components, so the list is copied first as Refs and each one is
    // checked again just before its turn.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<IPointerEventHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->isDestroying()) continue;
        auto* h = dynamic_cast<IPointerEventHandler*>(c);
        if (!h->HandlesPointerEvent(kind)) continue;
        // An exception from one handler is logged, and the remaining handlers still get the event.
        try {
            h->OnPointerEvent(kind, data);
        } catch (const std::exception& e) {
            Log::Error("UI: a pointer handler on '{}' threw: {}", target->name(), e.what());
        }
    }
}

PointerEventData UISystem::MakeData(int id, const PointerState& s, glm::vec2 delta, GameObject* hit) const {
    PointerEventData d;
    d.pointerId = id;
    d.position = s.position;
    d.delta = delta;
    d.pressPosition = s.pressPosition;
    d.hitObject = hit;
    d.pressObject = s.pressHit.get();
    d.dragging = s.dragging;
    return d;
}

void UISystem::ProcessPointerEvent(const PointerEvent& e) {
    PointerState& s = pointers_[e.pointerId];
    // Taken before the cases below overwrite the stored position.
    const glm::vec2 delta = e.position - s.position;
    switch (e.type) {
        case PointerEvent::Type::Down: {
            if (s.down) {
                // A press without a release before it: finish the old one quietly.
                PointerEventData d = MakeData(e.pointerId, s, glm::vec2(0), nullptr);
                Dispatch(s.press.get(), PointerEventKind::Up, d);
                // The drag is ended too, so its target is not left waiting for an end that would
                // never come once the state is reset.
                if (s.dragging) Dispatch(s.drag.get(), PointerEventKind::EndDrag, d);
            }
            s = {};
            s.down = true;
            s.position = s.pressPosition = e.position;
            s.eligibleForClick = true;
            GameObject* hit = HitTest(e.position);
            s.pressHit = hit;
            PointerEventData d = MakeData(e.pointerId, s, glm::vec2(0), hit);
            GameObject* pressTarget = FindHandler(hit, PointerEventKind::Down);
            if (pressTarget) Dispatch(pressTarget, PointerEventKind::Down, d);
            GameObject* click = FindHandler(hit, PointerEventKind::Click);
            // An object that handles clicks but not presses still becomes the press target, so
            // that Up and Click can reach it on release.
            s.press = pressTarget ? pressTarget : click;
            // Chosen once at the press and kept for the whole gesture, even when the pointer
            // leaves the object.
            s.drag = FindHandler(hit, PointerEventKind::Drag);
            break;
        }
        case PointerEvent::Type::Move: {
            s.position = e.position;
            // A pointer that is not down only has its position tracked.
            if (!s.down) break;
            GameObject* dragTarget = s.drag.get();
            if (!dragTarget) break;
            // Measured from the press point, not from the last move, so slow movement adds up.
            // With a threshold of 5, a pointer 3 across and 4 up from the press is exactly 5 away
            // and starts the drag.
            if (!s.dragging && glm::length(e.position - s.pressPosition) >= pixelDragThreshold) {
                s.dragging = true;
                PointerEventData d = MakeData(e.pointerId, s, delta, nullptr);
                // The lookup may climb to an ancestor, so BeginDrag is sent only if the drag
                // target handles it itself.
                if (GameObject* begin = FindHandler(dragTarget, PointerEventKind::BeginDrag); begin == dragTarget)
                    Dispatch(dragTarget, PointerEventKind::BeginDrag, d);
                // When another object takes over the drag, such as a list around a pressed button,
                // the pressed one is released and can no longer be clicked. If both are the same
                // object, as with a slider, the press goes on and a click may still follow.
                if (s.press.get() != dragTarget) {
                    Dispatch(s.press.get(), PointerEventKind::Up, d);
                    s.eligibleForClick = false;
                    s.press = nullptr;
                }
            }
            // Also true on the move that started the drag, so the first Drag comes right after
            // BeginDrag, with the same delta.
            if (s.dragging) {
                PointerEventData d = MakeData(e.pointerId, s, delta, nullptr);
                Dispatch(dragTarget, PointerEventKind::Drag, d);
            }
            break;
        }
        case PointerEvent::Type::Up:
        case PointerEvent::Type::Cancel: {
            if (!s.down) break;
            // A cancel keeps the last known position and hits nothing, so the press gets its Up
            // but no Click.
            s.position = e.type == PointerEvent::Type::Up ? e.position : s.position;
            const bool cancel = e.type == PointerEvent::Type::Cancel;
            GameObject* hit = cancel ? nullptr : HitTest(s.position);
            PointerEventData d = MakeData(e.pointerId, s, delta, hit);
            GameObject* press = s.press.get();
            Dispatch(press, PointerEventKind::Up, d);
            // The release must lead to the same click handler as the press. Sliding off a button
            // before letting go gives no click, while moving between two children of that button
            // still does.
            if (!cancel && press && s.eligibleForClick && FindHandler(hit, PointerEventKind::Click) == press)
                Dispatch(press, PointerEventKind::Click, d);
            if (s.dragging && s.drag) {
                GameObject* drag = s.drag.get();
                if (FindHandler(drag, PointerEventKind::EndDrag) == drag) Dispatch(drag, PointerEventKind::EndDrag, d);
            }
            // s refers into this map, so it must not be used after the erase.
            pointers_.erase(e.pointerId);
            break;
        }
    }
}

// ---------------------------------------------------------------- frame hooks

void UISystem::PreUpdate() {
    // The events below are hit-tested against nodes_, so the layout has to come first. All events
    // of the frame share this one pass.
    Refresh();
    if (const InputSystem* input = world_->GetSystem<InputSystem>()) {
        const std::vector<PointerEvent> events = input->pointerEvents();  // handlers may feed more
        for (const PointerEvent& e : events) ProcessPointerEvent(e);
    }
}

void UISystem::PostUpdate() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    // Advancing an animator may register or remove others, so the loop runs over a copy.
    const auto animators = animators_;
    for (const Ref<Animator>& a : animators) {
        Animator* anim = a.get();
        if (!anim || !anim->isActiveAndEnabled() || anim->isDestroying()) continue;
        // Animators that ignore the time scale keep running when the game is slowed or paused.
        anim->Advance(anim->ignoreTimeScale ? world_->time().unscaledDeltaTime : world_->time().deltaTime);
    }
}

void UISystem::ComputeInteractable() {
    // Parents come before children in entries_, so a parent's answer is already there when its
    // children ask. The group switches are read again here, so changes made since the layout pass
    // count in this frame's tints.
    interactable_.assign(entries_.size(), 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.active) continue;  // its controls are not tinted
        bool above = true;
        if (e.parent >= 0) {
            above = interactable_[static_cast<size_t>(e.parent)] != 0;
        } else if (const Transform* up = e.object->transform().parent()) {
            above = GroupStateOf(up->gameObject()).interactable;  // groups above the canvas
        }
        bool own = true, stop = false;
        for (const CanvasGroup* group : e.groups) {
            if (!group->isActiveAndEnabled() || group->isDestroying()) continue;
            own = own && group->interactable;
            stop = stop || group->ignoreParentGroups;
        }
        // A group that ignores its parents cancels what lies above but not the switches on its own
        // object. Under a blocked parent, an interactable group with that flag gives 1, and one
        // switched off gives 0.
        interactable_[i] = own && (stop || above);
    }
}

void UISystem::LateUpdate() {
    std::erase_if(selectables_, [](const Ref<Selectable>& s) { return !s; });
    if (selectables_.empty()) return;
    // The tree as the layout saw it, unless something changed shape since.
    const bool fresh = entriesVersion_ == GameObject::structureVersion();
    if (fresh) ComputeInteractable();
    for (const Ref<Selectable>& ref : selectables_) {
        Selectable* s = ref.get();
        if (!s || !s->isActiveAndEnabled() || s->isDestroying()) continue;
        bool groups;
        // An index of -1 sorts before every real one, so the search lands on this control's entry
        // if it has one.
        auto it = std::lower_bound(selectableEntries_.begin(), selectableEntries_.end(),
                                   std::pair<const Selectable*, int>(s, -1));
        if (fresh && it != selectableEntries_.end() && it->first == s)
            groups = interactable_[static_cast<size_t>(it->second)] != 0;
        else
            groups = GroupStateOf(s->gameObject()).interactable;
        s->ApplyTint(groups);
    }
}

// Held pointers are forgotten without sending Up or EndDrag. A later release of such a pointer
// finds no press and is ignored.
void UISystem::OnSceneUnload() { pointers_.clear(); }

}  // namespace engine::ui
