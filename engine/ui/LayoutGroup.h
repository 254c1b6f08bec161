#pragma once
// Automatic placement of an element's active children: in a row, in a column
// or in a grid. The layout pass arranges children every frame while the group
// is enabled; a disabled group leaves them where they are. Arranged children
// are anchored at the group's top-left corner. A child's preferred size is
// its LayoutElement's, else its own current size.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // -1 = not set
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside self's rectangle.
    virtual void Arrange(RectTransform& self) = 0;
    // The size the children need (padding included).
    virtual glm::vec2 PreferredSize(RectTransform& self) = 0;

protected:
    struct Child {
        RectTransform* rect;
        glm::vec2 preferred;
        glm::vec2 flexible;
    };
    std::vector<Child> Children(RectTransform& self) const;
    // Places a child's rectangle with its top-left corner at `topLeft`
    // (offset from the group's top-left, y growing downwards).
    static void Place(RectTransform& child, glm::vec2 topLeft, glm::vec2 size);
    // Fraction (0, 0.5, 1) of free space before the content along an axis.
    float AlignmentFraction(int axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void Arrange(RectTransform& self) override;
    glm::vec2 PreferredSize(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}

private:
    int axis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
constexpr auto EnumEntries(GridConstraint) {
    using P = std::pair<const char*, GridConstraint>;
    return std::array{P{"Flexible", GridConstraint::Flexible}, P{"FixedColumnCount", GridConstraint::FixedColumnCount},
                      P{"FixedRowCount", GridConstraint::FixedRowCount}};
}
enum class GridAxis { Horizontal, Vertical };
constexpr auto EnumEntries(GridAxis) {
    return std::array{std::pair{"Horizontal", GridAxis::Horizontal}, std::pair{"Vertical", GridAxis::Vertical}};
}

class GridLayoutGroup : public LayoutGroup {
public:
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    GridAxis startAxis = GridAxis::Horizontal;  // fill rows first, or columns first

    void Arrange(RectTransform& self) override;
    glm::vec2 PreferredSize(RectTransform& self) override;

private:
    glm::ivec2 Grid(RectTransform& self, int count) const;  // columns, rows
};

enum class FitMode { Unconstrained, PreferredSize };
constexpr auto EnumEntries(FitMode) {
    return std::array{std::pair{"Unconstrained", FitMode::Unconstrained},
                      std::pair{"PreferredSize", FitMode::PreferredSize}};
}

// Resizes its element to the preferred size of the layout group beside it.
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit(RectTransform& self, const Rect& parentRect);
};

}  // namespace engine::ui
