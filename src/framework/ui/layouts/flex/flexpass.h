#pragma once

#include "framework/geometry/point.h"
#include "framework/ui/flexproperties.h"
#include "framework/ui/layouts/flex/flexitem.h"

#include <optional>
#include <vector>

class UIWidget;

// One flex pass over a container's children, in the order of its stages. `layoutFlex` runs it inside one
// level of nesting.
class FlexPass
{
public:
    // `lists` are the ones of the pass's level of nesting.
    FlexPass(const UIWidgetPtr& container, FlexPassLists& lists);
    ~FlexPass();
    FlexPass(const FlexPass&) = delete;
    FlexPass& operator=(const FlexPass&) = delete;
    void run();
    // The items where a pass of the moved container would put them: where they are, moved by the offset; then
    // their own content, as after a pass.
    void moveContent(const Point& offset);

private:
    // The container's axes, inner sizes and which of them follow the content (flexcontainer.cpp).
    void setUpContainer();
    // The width the nearest bounded ancestors leave for the content; computed once per pass.
    double ancestorContentWidth();
    double availableFillWidth();

    // The participating children as items, and the lines they break into (flexitems.cpp). False when no
    // child takes part.
    bool collectItems();
    static bool takesPart(const UIWidget& child);
    FlexItem measureItem(const UIWidgetPtr& child);
    void measureColumnItemWidth(const UIWidgetPtr& child);
    void measureAtFitContent(const UIWidgetPtr& child, bool horizontal);
    AlignSelf alignmentOf(const UIWidget& child) const;
    void breakLines();
    void sizeLineCrosses();
    // Whether the container's cross size follows its lines; if not, a single line spans the inner cross size.
    void sizeContainerCross();
    // The lines' cross total fitted into the container's cross limits: the inner cross size of a container
    // that follows its content on the cross axis.
    double fittedInnerCross() const;

    // Main sizes, justification and positions of one line (flexmainaxis.cpp).
    void flexLine(FlexLine& line);
    double outerTotal(const FlexLine& line) const;

    // Row items' heights measured at their final widths, then the lines and items aligned (flexcrossaxis.cpp).
    void measureRowCrosses();
    void alignCrossAxis();

    // Rects of the items and of the container, then the nested containers at their new sizes
    // (flexplacement.cpp).
    void placeItems();
    void fitContainer();
    void layOutNestedContent();

    UIWidgetPtr m_containerPtr;
    UIWidget& m_container;
    bool m_horizontal{true};
    bool m_reverse{false};
    bool m_wrap{false};
    bool m_isItem{false};
    bool m_mainAuto{false};
    bool m_crossAuto{false};
    double m_mainGap{0.0};
    double m_crossGap{0.0};
    double m_innerMain{0.0};
    double m_innerCross{0.0};
    double m_minMainInner{0.0};
    double m_maxMainInner{kNoFlexLimit};
    double m_linesTotal{0.0};
    std::optional<double> m_ancestorContentWidth;
    FlexPassLists& m_lists;
    UIWidgetList& m_children;
    std::vector<FlexItem>& m_items;
    std::vector<FlexLine>& m_lines;
};
