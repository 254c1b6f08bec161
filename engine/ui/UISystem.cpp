#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/WorldLabel.h"

namespace engine::ui {
namespace {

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

bool HasCanvasAbove(const Canvas& c) {
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void UISystem::SetScreenSize(glm::vec2 size) {
    if (!(size.x > 0) || !(size.y > 0)) {
        Log::Warning("UI: ignoring screen size {}x{}", size.x, size.y);
        return;
    }
    screenSize_ = size;
}

void UISystem::AddCanvas(Canvas* canvas) {
    if (std::none_of(canvases_.begin(), canvases_.end(), [canvas](const Ref<Canvas>& c) { return c.get() == canvas; }))
        canvases_.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UISystem::AddAnimator(Animator* animator) {
    if (std::none_of(animators_.begin(), animators_.end(), [animator](const Ref<Animator>& a) { return a.get() == animator; }))
        animators_.emplace_back(animator);
}

void UISystem::RemoveAnimator(Animator* animator) {
    std::erase_if(animators_, [animator](const Ref<Animator>& a) { return !a || a.get() == animator; });
}

// ---------------------------------------------------------------- layout

void UISystem::Refresh() {
    nodes_.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> order;
    for (const Ref<Canvas>& c : canvases_)
        if (c->isActiveAndEnabled() && !c->isDestroying() && !HasCanvasAbove(*c)) order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (size_t i = 0; i < order.size(); ++i) {
        Canvas& c = *order[i];
        c.Fit(screenSize_);
        const float s = c.scaleFactor();
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), glm::vec3(screenSize_ * 0.5f, 0)), glm::vec3(s, s, 1));
        if (RectTransform* rt = c.GetComponent<RectTransform>()) {
            rt->SetComputed(c.rect(), m);
            rt->SetCanvas(&c);
        }
        Visit(c.gameObject(), c.rect(), m, {}, false, {}, c, static_cast<int>(i), true);
    }
}

namespace {

// What a component is to the layout pass, worked out once per concrete type
// (a hash lookup instead of a dynamic_cast per type asked for).
enum KindBits : unsigned { kRect = 1, kGraphic = 2, kGroup = 4, kMask = 8, kLayout = 16, kFitter = 32 };

unsigned KindOf(const Component& c) {
    static std::unordered_map<std::type_index, unsigned> cache;
    const std::type_index type = typeid(c);
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    unsigned k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= kRect;
    if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= kGroup;
    if (dynamic_cast<const RectMask2D*>(&c)) k |= kMask;
    if (dynamic_cast<const LayoutGroup*>(&c)) k |= kLayout;
    if (dynamic_cast<const ContentSizeFitter*>(&c)) k |= kFitter;
    cache.emplace(type, k);
    return k;
}

struct Parts {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    bool mask = false;
};

}  // namespace

void UISystem::Visit(GameObject& g, const Rect& parentRect, const glm::mat4& parentM, GroupAcc groups, bool clipped,
                     Rect clip, Canvas& canvas, int canvasIndex, bool active) {
    const bool isRoot = &g == &canvas.gameObject();
    active = active && g.activeInHierarchy() && !g.isDestroying();
    Parts parts;
    for (const auto& comp : g.components()) {
        Component* c = comp.get();
        const unsigned k = KindOf(*c);
        if (!k || c->isDestroying()) continue;
        if ((k & kRect) && !parts.rect) parts.rect = static_cast<RectTransform*>(c);
        if (!c->enabled()) continue;
        if ((k & kGraphic) && !parts.graphic) parts.graphic = static_cast<Graphic*>(c);
        if ((k & kLayout) && !parts.layout) parts.layout = static_cast<LayoutGroup*>(c);
        if ((k & kFitter) && !parts.fitter) parts.fitter = static_cast<ContentSizeFitter*>(c);
        if (k & kMask) parts.mask = true;
        if ((k & kGroup) && active) {
            auto* group = static_cast<CanvasGroup*>(c);
            if (group->ignoreParentGroups) groups = {};
            groups.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            groups.interactable = groups.interactable && group->interactable;
            groups.blocks = groups.blocks && group->blocksRaycasts;
        }
    }
    Rect rect = parentRect;
    glm::mat4 m = parentM;
    if (!isRoot) {
        m = parentM * LocalMatrix(g.transform());
        if (RectTransform* rt = parts.rect) {
            if (parts.fitter && active) parts.fitter->Fit(*rt, parentRect);
            rt->ApplyLayout(parentRect);
            m = parentM * LocalMatrix(g.transform());  // the layout moved the pivot
            rt->SetScreenMatrix(m);
            rt->SetCanvas(&canvas);
            rect = rt->rect();
        }
    }
    if (active) {
        if (parts.mask && parts.rect) {
            const Rect bounds = BoundsOf(m, parts.rect->rect());
            clip = clipped ? clip.Intersect(bounds) : bounds;
            clipped = true;
        }
        nodes_.push_back({&g, parts.rect, parts.graphic, groups.blocks, groups.alpha, clipped, clip, canvasIndex});
        if (parts.layout && parts.rect) parts.layout->Arrange(*parts.rect);
    }
    for (Transform* childT : g.transform().children())
        Visit(childT->gameObject(), rect, m, groups, clipped, clip, canvas, canvasIndex, active);
}

// ---------------------------------------------------------------- drawing

std::vector<UIDrawItem> UISystem::BuildDrawList() {
    Refresh();
    std::vector<UIDrawItem> items;
    items.reserve(nodes_.size());
    for (const Node& n : nodes_) {
        const Graphic* gr = n.graphic;
        if (!gr || !n.rect) continue;
        const auto* image = dynamic_cast<const Image*>(gr);
        const auto* text = dynamic_cast<const Text*>(gr);
        if (!image && !text) continue;
        UIDrawItem d;
        d.color = gr->color * gr->tint;
        d.color.a *= n.alpha;
        if (d.color.a <= 0) continue;
        d.corners = n.rect->ScreenCorners();
        if (n.clipped && d.clipped == false) {
            d.clipped = true;
            d.clipRect = n.clip;
            const Rect b = n.rect->ScreenBounds();
            if (b.Intersect(n.clip).size.x <= 0 || b.Intersect(n.clip).size.y <= 0) continue;
        }
        const glm::mat4& m = n.rect->screenMatrix();
        const float sx = glm::length(glm::vec2(m[0])), sy = glm::length(glm::vec2(m[1]));
        d.size = n.rect->rect().size * glm::vec2(sx, sy);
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
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.graphic || !n.rect || !n.blocks || !n.graphic->raycastTarget) continue;
        if (n.clipped && !n.clip.Contains(p)) continue;
        if (n.rect->ContainsScreenPoint(p)) return n.object;
    }
    return nullptr;
}

GameObject* UISystem::Raycast(glm::vec2 p) {
    Refresh();
    return HitTest(p);
}

std::vector<GameObject*> UISystem::RaycastAll(glm::vec2 p) {
    Refresh();
    std::vector<GameObject*> out;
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
        if (!t) return false;
        at = t->position;
    }
    return Raycast(at) != nullptr;
}

bool UISystem::IsPointerOverUI() {
    const InputSystem* input = world_->GetSystem<InputSystem>();
    if (!input) return false;
    Refresh();
    if (input->mousePresent() && HitTest(input->mousePosition())) return true;
    for (const Touch& t : input->touches())
        if (HitTest(t.position)) return true;
    return false;
}

bool IsPointerOverUI(World& world) {
    UISystem* ui = world.GetSystem<UISystem>();
    return ui && ui->IsPointerOverUI();
}

// ---------------------------------------------------------------- routing

GameObject* UISystem::FindHandler(GameObject* start, PointerEventKind kind) {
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
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<IPointerEventHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->isDestroying()) continue;
        auto* h = dynamic_cast<IPointerEventHandler*>(c);
        if (!h->HandlesPointerEvent(kind)) continue;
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
    const glm::vec2 delta = e.position - s.position;
    switch (e.type) {
        case PointerEvent::Type::Down: {
            if (s.down) {
                // A press without a release before it: finish the old one quietly.
                PointerEventData d = MakeData(e.pointerId, s, glm::vec2(0), nullptr);
                Dispatch(s.press.get(), PointerEventKind::Up, d);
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
            s.press = pressTarget ? pressTarget : click;
            s.drag = FindHandler(hit, PointerEventKind::Drag);
            break;
        }
        case PointerEvent::Type::Move: {
            s.position = e.position;
            if (!s.down) break;
            GameObject* dragTarget = s.drag.get();
            if (!dragTarget) break;
            if (!s.dragging && glm::length(e.position - s.pressPosition) >= pixelDragThreshold) {
                s.dragging = true;
                PointerEventData d = MakeData(e.pointerId, s, delta, nullptr);
                if (GameObject* begin = FindHandler(dragTarget, PointerEventKind::BeginDrag); begin == dragTarget)
                    Dispatch(dragTarget, PointerEventKind::BeginDrag, d);
                if (s.press.get() != dragTarget) {
                    Dispatch(s.press.get(), PointerEventKind::Up, d);
                    s.eligibleForClick = false;
                    s.press = nullptr;
                }
            }
            if (s.dragging) {
                PointerEventData d = MakeData(e.pointerId, s, delta, nullptr);
                Dispatch(dragTarget, PointerEventKind::Drag, d);
            }
            break;
        }
        case PointerEvent::Type::Up:
        case PointerEvent::Type::Cancel: {
            if (!s.down) break;
            s.position = e.type == PointerEvent::Type::Up ? e.position : s.position;
            const bool cancel = e.type == PointerEvent::Type::Cancel;
            GameObject* hit = cancel ? nullptr : HitTest(s.position);
            PointerEventData d = MakeData(e.pointerId, s, delta, hit);
            GameObject* press = s.press.get();
            Dispatch(press, PointerEventKind::Up, d);
            if (!cancel && press && s.eligibleForClick && FindHandler(hit, PointerEventKind::Click) == press)
                Dispatch(press, PointerEventKind::Click, d);
            if (s.dragging && s.drag) {
                GameObject* drag = s.drag.get();
                if (FindHandler(drag, PointerEventKind::EndDrag) == drag) Dispatch(drag, PointerEventKind::EndDrag, d);
            }
            pointers_.erase(e.pointerId);
            break;
        }
    }
}

// ---------------------------------------------------------------- frame hooks

void UISystem::PreUpdate() {
    Refresh();
    if (const InputSystem* input = world_->GetSystem<InputSystem>()) {
        const std::vector<PointerEvent> events = input->pointerEvents();  // handlers may feed more
        for (const PointerEvent& e : events) ProcessPointerEvent(e);
    }
}

void UISystem::PostUpdate() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    const auto animators = animators_;
    for (const Ref<Animator>& a : animators) {
        Animator* anim = a.get();
        if (!anim || !anim->isActiveAndEnabled() || anim->isDestroying()) continue;
        anim->Advance(anim->ignoreTimeScale ? world_->time().unscaledDeltaTime : world_->time().deltaTime);
    }
}

void UISystem::OnSceneUnload() { pointers_.clear(); }

}  // namespace engine::ui
