/*
 * Creates the UI objects panels are made of: Place makes the positioned object, AddText puts a
 * caption on it, and AddButton combines both into a face with a label child.
 */
#include "platform/PanelParts.h"

#include "engine/ui/RectTransform.h"

namespace platform::panel {

using engine::GameObject;
using engine::ui::RectTransform;

GameObject* Place(engine::World& world, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 offset,
                  glm::vec2 size) {
    GameObject* g = world.CreateObject(name, &parent.transform());
    auto* r = g->AddComponent<RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the element's
    // full size.
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = offset;
    r->sizeDelta = size;
    return g;
}

engine::ui::Text* AddText(GameObject& g, const std::string& text, int fontSize, glm::vec4 colour, bool bold) {
    auto* t = g.AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->fontStyle = bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
    // Keeps a caption from taking the touch meant for the button beneath it.
    t->raycastTarget = false;
    return t;
}

engine::ui::Button* AddButton(engine::World& world, const char* name, GameObject& parent, glm::vec2 anchor,
                              glm::vec2 offset, glm::vec2 size, glm::vec4 face, const std::string& label, int fontSize,
                              glm::vec4 ink) {
    GameObject* g = Place(world, name, parent, anchor, offset, size);
    g->AddComponent<engine::ui::Image>()->color = face;
    auto* button = g->AddComponent<engine::ui::Button>();
    // The label is a child of its own, created with zero size because Stretch then makes it fill
    // the face.
    GameObject* text = Place(world, "Label", *g, {0.5f, 0.5f}, {0, 0}, {0, 0});
    text->GetComponent<RectTransform>()->Stretch();
    AddText(*text, label, fontSize, ink, true)->wrap = false;
    return button;
}

}  // namespace platform::panel
