/*
 * Lays out the child rectangles of rows, columns and grids. Children collects the participants
 * with their preferred and flexible sizes, PreferredSize adds these up, and Arrange turns them
 * into positions that Place writes to each child. Arrange divides the group's current rectangle,
 * so that has to be settled first; ContentSizeFitter changes it from the group's PreferredSize.
 * Positions are worked out from the top-left corner with y growing downwards, and Place alone
 * converts them to anchored coordinates.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

std::vector<LayoutGroup::Child> LayoutGroup::Children(RectTransform& self) const {
    std::vector<Child> out;
    for (Transform* t : self.transform().children()) {
        GameObject& g = t->gameObject();
        // Children that are inactive, being destroyed, without a RectTransform or marked
        // ignoreLayout take no slot and are not moved. A disabled LayoutElement counts as absent.
        if (!g.activeInHierarchy() || g.isDestroying()) continue;
        RectTransform* r = g.GetComponent<RectTransform>();
        if (!r) continue;
        LayoutElement* e = g.GetComponent<LayoutElement>();
        if (e && e->isActiveAndEnabled() && e->ignoreLayout) continue;
        // The child's present size is the default preference. A LayoutElement overrides it per
        // axis, where a negative value means unset and 0 is a real size.
        glm::vec2 pref = r->RectFor(self.rect()).size;
        glm::vec2 flex(0);
        if (e && e->isActiveAndEnabled()) {
            if (e->preferredWidth >= 0) pref.x = e->preferredWidth;
            if (e->preferredHeight >= 0) pref.y = e->preferredHeight;
            flex = {std::max(0.0f, e->flexibleWidth), std::max(0.0f, e->flexibleHeight)};
        }
        out.push_back({r, glm::max(pref, glm::vec2(0)), flex});
    }
    return out;
}

// Both anchors go to the parent's top-left corner, so sizeDelta becomes the full size and y has to
// be negated. With a centred pivot, topLeft (10, 20) and size (100, 40) give x = 10 + 50 = 60 and
// y = -20 - 20 = -40.
void LayoutGroup::Place(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) {
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    const glm::vec2 s = size;
    child.anchoredPosition = {topLeft.x + child.pivot.x * s.x, -topLeft.y - (1 - child.pivot.y) * s.y};
}

float LayoutGroup::AlignmentFraction(int axis) const {
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so x
    // is 5 % 3 = 2, giving 1.0, and y is 5 / 3 = 1, giving 0.5.
    const int i = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

// ---------------------------------------------------------------- row / column

glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
    const auto kids = Children(self);
    // Here a is the axis the children line up along and b the one across it. Sizes add up along a,
    // while the largest child counts across b: three children of 50 with spacing 10 and padding 5
    // on both sides need 150 + 20 + 10 = 180.
    const int a = axis_, b = 1 - axis_;
    glm::vec2 size(0);
    for (const Child& c : kids) {
        size[a] += c.preferred[a];
        size[b] = std::max(size[b], c.preferred[b]);
    }
    if (!kids.empty()) size[a] += spacing * static_cast<float>(kids.size() - 1);
    return size + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    auto kids = Children(self);
    if (kids.empty()) return;
    // Only the local list is reversed; the order in the hierarchy stays as it is.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const int a = axis_, b = 1 - axis_;
    const glm::vec2 inner = glm::max(
        self.rect().size - glm::vec2(padding.left + padding.right, padding.top + padding.bottom), glm::vec2(0));
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    float used = spacing * static_cast<float>(kids.size() - 1);
    float flexTotal = 0;
    for (const Child& c : kids) {
        used += c.preferred[a];
        // Force-expand gives each child a weight of at least 1. The placing loop must use the same
        // formula, or the shares would not add up to the extra space.
        flexTotal += expand[a] ? std::max(1.0f, c.flexible[a]) : c.flexible[a];
    }
    // When the children need more than there is, extra is 0: they keep their preferred slots and
    // run past the end instead of shrinking.
    const float extra = std::max(0.0f, inner[a] - used);
    // Any flexible weight uses up all the extra space, so alignment shifts the row only when there
    // is none.
    float pos = flexTotal > 0 ? 0 : extra * AlignmentFraction(a);
    for (const Child& c : kids) {
        const float weight = expand[a] ? std::max(1.0f, c.flexible[a]) : c.flexible[a];
        // With an inner length of 310, spacing 10, preferred sizes 50 and 100 and weights 1 and 2,
        // extra is 150 and the slots are 50 + 50 = 100 and 100 + 100 = 200.
        const float slot = c.preferred[a] + (flexTotal > 0 ? extra * weight / flexTotal : 0);
        glm::vec2 size;
        size[a] = control[a] ? slot : c.preferred[a];
        // Across the line, a controlled child fills the inner size if it expands or is flexible;
        // otherwise it keeps its preferred size, cut to what fits.
        size[b] = control[b] ? (expand[b] || c.flexible[b] > 0 ? inner[b] : std::min(c.preferred[b], inner[b]))
                             : c.preferred[b];
        RectTransform& r = *c.rect;
        // An axis the group does not control keeps the child's own size, even if a LayoutElement
        // prefers another. It is read before Place replaces the anchors it depends on.
        if (!control[a]) size[a] = r.RectFor(self.rect()).size[a];
        if (!control[b]) size[b] = r.RectFor(self.rect()).size[b];
        glm::vec2 at;
        // A child smaller than its slot is aligned inside it, and the next one still starts after
        // the whole slot.
        at[a] = pos + (slot - size[a]) * AlignmentFraction(a);
        at[b] = (inner[b] - size[b]) * AlignmentFraction(b);
        Place(r, at + glm::vec2(padding.left, padding.top), size);
        pos += slot + spacing;
    }
}

// ---------------------------------------------------------------- grid

glm::ivec2 GridLayoutGroup::Grid(RectTransform& self, int count) const {
    const int n = std::max(1, count);
    const int k = std::max(1, constraintCount);
    int columns = 1;
    if (constraint == GridConstraint::FixedColumnCount)
        columns = k;
    else if (constraint == GridConstraint::FixedRowCount)
        columns = (n + k - 1) / k;
    else {
        const float width = self.rect().size.x - padding.left - padding.right;
        const float step = cellSize.x + spacing.x;
        // One gap fewer than columns is needed, so a spacing is added to the width first: width
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3. The small addend keeps rounding
        // from losing a column that just fits. A step of zero or less puts everything in one row.
        columns = step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step))) : n;
    }
    // Columns beyond the number of children would be empty, so they take no space.
    columns = std::clamp(columns, 1, n);
    int rows = (n + columns - 1) / columns;
    // Rounding can leave fewer rows than asked for: 4 children in 3 rows give 2 columns and then 2
    // rows, which is raised to 3. It stays within the number of children.
    if (constraint == GridConstraint::FixedRowCount) rows = std::max(rows, std::min(k, n));
    return {columns, rows};
}

glm::vec2 GridLayoutGroup::PreferredSize(RectTransform& self) {
    const int n = static_cast<int>(Children(self).size());
    const glm::ivec2 g = n == 0 ? glm::ivec2(0) : Grid(self, n);
    // An empty grid counts 0 by 0 cells, and the max keeps its gap count from becoming -1, so only
    // the padding remains.
    glm::vec2 size = glm::vec2(g) * cellSize + glm::max(glm::vec2(g) - glm::vec2(1), glm::vec2(0)) * spacing;
    return size + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const auto kids = Children(self);
    if (kids.empty()) return;
    const glm::ivec2 g = Grid(self, static_cast<int>(kids.size()));
    const glm::vec2 content = glm::vec2(g) * cellSize + (glm::vec2(g) - glm::vec2(1)) * spacing;
    const glm::vec2 inner = self.rect().size - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
    // The grid is aligned as one block, so a partly filled last row is not centred by itself.
    // Content larger than the inner area starts at the padding corner.
    const glm::vec2 offset =
        glm::max(inner - content, glm::vec2(0)) * glm::vec2(AlignmentFraction(0), AlignmentFraction(1));
    for (size_t i = 0; i < kids.size(); ++i) {
        const int idx = static_cast<int>(i);
        int col, row;
        // With 3 columns and 2 rows, index 4 lands in column 1, row 1 when filling along rows, and
        // in column 2, row 0 when filling down columns.
        if (startAxis == GridAxis::Horizontal)
            col = idx % g.x, row = idx / g.x;
        else
            row = idx % g.y, col = idx / g.y;
        const glm::vec2 at = offset + glm::vec2(padding.left, padding.top) +
                             glm::vec2(static_cast<float>(col), static_cast<float>(row)) * (cellSize + spacing);
        Place(*kids[i].rect, at, cellSize);
    }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::Fit(RectTransform& self, const Rect& parentRect) {
    LayoutGroup* group = GetComponent<LayoutGroup>();
    // Without an active layout group there is no preferred size to apply, so the rectangle is left
    // alone.
    if (!group || !group->isActiveAndEnabled()) return;
    const glm::vec2 pref = group->PreferredSize(self);
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // sizeDelta is added to the span between the anchors, so that span is taken off first:
    // stretched across a parent of 400 with a preferred size of 300 it becomes -100. With equal
    // anchors it is the preferred size itself.
    for (int a = 0; a < 2; ++a)
        if (modes[a] == FitMode::PreferredSize)
            self.sizeDelta[a] = pref[a] - (self.anchorMax[a] - self.anchorMin[a]) * parentRect.size[a];
}

namespace {
template <class T>
ComponentTypeBuilder<T> RowOrColumn(const char* name) {
    // Returns the builder unfinished, so each caller has to end the registration with Done.
    return RegisterComponent<T>(name)
        .Field("padding", &T::padding)
        .Field("childAlignment", &T::childAlignment)
        .Field("spacing", &T::spacing)
        .Field("childControlWidth", &T::childControlWidth)
        .Field("childControlHeight", &T::childControlHeight)
        .Field("childForceExpandWidth", &T::childForceExpandWidth)
        .Field("childForceExpandHeight", &T::childForceExpandHeight)
        .Field("reverseArrangement", &T::reverseArrangement);
}

const bool registered = RegisterStruct<RectOffset>("RectOffset")
                            .Field("left", &RectOffset::left)
                            .Field("right", &RectOffset::right)
                            .Field("top", &RectOffset::top)
                            .Field("bottom", &RectOffset::bottom)
                            .Done() &&
                        RegisterComponent<LayoutElement>("LayoutElement")
                            .Field("ignoreLayout", &LayoutElement::ignoreLayout)
                            .Field("preferredWidth", &LayoutElement::preferredWidth)
                            .Field("preferredHeight", &LayoutElement::preferredHeight)
                            .Field("flexibleWidth", &LayoutElement::flexibleWidth)
                            .Field("flexibleHeight", &LayoutElement::flexibleHeight)
                            .Done() &&
                        RowOrColumn<HorizontalLayoutGroup>("HorizontalLayoutGroup").Done() &&
                        RowOrColumn<VerticalLayoutGroup>("VerticalLayoutGroup").Done() &&
                        RegisterComponent<GridLayoutGroup>("GridLayoutGroup")
                            .Field("padding", &GridLayoutGroup::padding)
                            .Field("childAlignment", &GridLayoutGroup::childAlignment)
                            .Field("cellSize", &GridLayoutGroup::cellSize)
                            .Field("spacing", &GridLayoutGroup::spacing)
                            .Field("constraint", &GridLayoutGroup::constraint)
                            .Field("constraintCount", &GridLayoutGroup::constraintCount)
                            .Field("startAxis", &GridLayoutGroup::startAxis)
                            .Done() &&
                        RegisterComponent<ContentSizeFitter>("ContentSizeFitter")
                            .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
                            .Field("verticalFit", &ContentSizeFitter::verticalFit)
                            .Done();
}  // namespace

}  // namespace engine::ui
