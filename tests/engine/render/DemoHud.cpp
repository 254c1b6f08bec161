/*
 * Builds a fixed HUD under one canvas and animates two parts of it. BuildHud places each element
 * through a small builder that turns a corner, an offset and a size into a rectangle, and returns
 * pointers to the few elements needed later. AnimateHud then works from those pointers and the
 * time and steering passed in, keeping no state of its own. The world holds the objects, so a Hud
 * is usable only while they exist.
 */
#include "DemoHud.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace demo {
namespace {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

// Holds the world and canvas for one BuildHud call, so each placement only has to give what
// differs. Elements go straight under the canvas unless Picture or Place is given another parent.
struct Builder {
    engine::World& world;
    GameObject* canvas;

    // An element whose lower-left corner sits `offset` canvas units from the
    // anchor point (a corner or edge middle of the parent), pivot in the middle.
    GameObject* Place(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
        GameObject* g = world.CreateObject(name, &parent->transform());
        auto* r = g->AddComponent<RectTransform>();
        // With both anchors on one point the element does not stretch with its parent, and
        // sizeDelta is its full size.
        r->anchorMin = r->anchorMax = anchor;
        // Moves from the lower-left corner to the middle pivot: offset (40, -130) with size (90,
        // 90) gives (85, -85).
        r->anchoredPosition = offset + size * 0.5f;
        r->sizeDelta = size;
        return g;
    }
    Image* Picture(const std::string& picture, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                   glm::vec4 colour = glm::vec4(1), GameObject* parent = nullptr) {
        // The sprite name doubles as the object name, so repeated pictures share a name and cannot
        // be told apart by it.
        GameObject* g = Place(picture.empty() ? "Rectangle" : picture, parent ? parent : canvas, anchor, offset, size);
        auto* image = g->AddComponent<Image>();
        image->sprite = {picture};
        image->color = colour;
        return image;
    }
    void Label(std::string text, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, int fontSize, glm::vec4 colour,
               TextAnchor alignment = TextAnchor::MiddleCenter) {
        auto* t = Place("Label", canvas, anchor, offset, size)->AddComponent<Text>();
        t->text = std::move(text);
        t->fontSize = fontSize;
        t->color = colour;
        t->alignment = alignment;
        t->wrap = false;
    }
};

// Anchors run from (0, 0) at the lower left to (1, 1) at the upper right, so offsets from a top or
// right anchor are negative to stay on screen.
constexpr glm::vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};

}  // namespace

Hud BuildHud(engine::World& world) {
    GameObject* canvas = world.CreateObject("HUD");
    canvas->AddComponent<engine::ui::Canvas>();
    Builder b{world, canvas};
    Hud hud;
    const glm::vec4 shadow(0, 0, 0, 0.35f), pill(0.10f, 0.14f, 0.22f, 0.55f);

    // Hearts are 90 wide at a pitch of 100, which leaves gaps of 10. Their tops lie 130 - 90 = 40
    // units below the edge.
    for (int i = 0; i < 3; ++i)
        b.Picture(i < 2 ? "heart" : "heart_empty", kTopLeft, {40.0f + 100.0f * float(i), -130}, {90, 90});
    b.Picture("button", kTop, {-190, -130}, {380, 100}, pill);
    // The same text 3 units right and 3 down makes the drop shadow. It is created first so that
    // the white text lies over it.
    b.Label("LEVEL 1", kTop, {-187, -133}, {380, 100}, 58, shadow);
    b.Label("LEVEL 1", kTop, {-190, -130}, {380, 100}, 58, {1, 1, 1, 1});
    b.Picture("button", kTopRight, {-420, -125}, {300, 90}, pill);
    b.Picture("coin", kTopRight, {-410, -120}, {80, 80});
    b.Label("1,250", kTopRight, {-320, -125}, {190, 90}, 50, {1, 0.93f, 0.55f, 1}, TextAnchor::MiddleLeft);
    b.Picture("button_round", kTopRight, {-105, -125}, {90, 90}, {0.25f, 0.6f, 0.95f, 1});
    b.Picture("icon_pause", kTopRight, {-90, -110}, {60, 60});
    // Under the hearts: the countdown ring, filling down.
    b.Picture("ring", kTopLeft, {40, -280}, {120, 120}, {0, 0, 0, 0.25f});
    // Shares its rectangle with the faint ring before it, which stays whole and shows through as
    // this one empties.
    hud.ring = b.Picture("ring", kTopLeft, {40, -280}, {120, 120}, {0.3f, 0.85f, 0.45f, 1});
    hud.ring->type = engine::ui::ImageType::Filled;
    hud.ring->fillMethod = engine::ui::FillMethod::Radial360;
    hud.ring->fillOrigin = 2;
    b.Label("\xE2\x88\x9E", kTopLeft, {40, -280}, {120, 120}, 64, {1, 1, 1, 1});  // "∞": no time limit
    hud.wheel = &b.Picture("wheel", kBottomLeft, {60, 40}, {400, 400})->gameObject();
    b.Picture("pedal_brake", kBottomRight, {-430, 40}, {160, 240});
    b.Picture("pedal_gas", kBottomRight, {-230, 40}, {160, 240});
    b.Picture("button_round", kBottomRight, {-330, 310}, {110, 110}, {1, 1, 1, 0.9f});
    b.Picture("arrow_up", kBottomRight, {-315, 325}, {80, 80}, {0.2f, 0.6f, 0.3f, 1});
    // Progress strip with a horizontal fill.
    b.Picture("button", kTop, {-260, -185}, {520, 30}, {0, 0, 0, 0.35f});
    // Inset by 5 units at each side and 4 above and below, so the strip behind it shows as a
    // border. Its fill stays at 0.4, as AnimateHud does not touch it.
    Image* bar = b.Picture("button", kTop, {-255, -181}, {510, 22}, {0.35f, 0.85f, 1.0f, 1});
    bar->type = engine::ui::ImageType::Filled;
    bar->fillMethod = engine::ui::FillMethod::Horizontal;
    bar->SetFillAmount(0.4f);

    // The right edge lies 420 - 160 = 260 units from the canvas edge at any canvas width.
    hud.probe = &b.Picture("", kBottomRight, {-420, 420}, kProbeSize, kProbeColour)->gameObject();
    hud.probe->SetName("Hit Probe");
    hud.mask = b.Place("Mask", canvas, kBottomLeft, {500, 60}, {160, 80});
    hud.mask->AddComponent<engine::ui::RectMask2D>();
    // Twice the mask's height, reaching from its bottom edge to 80 units above it.
    hud.masked = &b.Picture("", {0.5f, 0.5f}, {-80, -40}, {160, 160}, kMaskedColour, hud.mask)->gameObject();
    hud.masked->SetName("Masked Probe");
    return hud;
}

void AnimateHud(const Hud& hud, float time, float steering) {
    // Maps the cosine from -1..1 to a fill of 0..1: full at time 0, empty at about 6.28 and full
    // again at about 12.57.
    hud.ring->SetFillAmount(0.5f + 0.5f * std::cos(time * 0.5f));
    // Set from the current steering and not added up, so 0 always brings the wheel back upright;
    // full steering turns it 120 degrees.
    hud.wheel->GetComponent<RectTransform>()->SetRotation(-steering * 120.0f);
}

}  // namespace demo
