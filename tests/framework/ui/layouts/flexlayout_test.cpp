#include "../uitesting.h"
#include "framework/html/htmlnode.h"
#include "framework/luaengine/luabinder.h"
#include "framework/stdext/exception.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/layouts/flex/flexqueue.h"

#include <functional>
#include <optional>

namespace {

// How a test item is made: its "flex" value, CSS sizes in pixels (also as document styles, so that the pass
// takes them as set), its maximum width, margins and alignment.
struct ItemBox
{
    std::string flex{};
    std::optional<int32_t> width{};
    std::optional<int32_t> height{};
    int32_t maxWidth{-1};
    BoxEdges<int32_t> margin{};
    bool marginLeftAuto{false};
    AlignSelf alignSelf{AlignSelf::Auto};
};

// Document widgets under the UI root: a flex container of a fixed CSS size and its items.
class FlexLayout : public UITest
{
protected:
    UIWidgetPtr box(const UIWidgetPtr& parent, DisplayType display)
    {
        const auto widget = make(nullptr);
        widget->setHtmlNode(std::make_shared<HtmlNode>());
        widget->setDisplay(display);
        if (parent) parent->addChild(widget);
        return widget;
    }
    static void setCssLength(const UIWidgetPtr& widget, bool isWidth, const std::string& value)
    {
        widget->getHtmlNode()->setStyle(isWidth ? "width" : "height", value);
        widget->setSizeFromCss(isWidth, value);
    }
    // The paddings are inside the CSS size.
    UIWidgetPtr container(int32_t width, int32_t height, int32_t padding = 0)
    {
        const auto widget = box(root(), DisplayFlex);
        widget->setRect({0, 0, 1, 1});
        widget->setPadding(padding);
        setCssLength(widget, true, fmt::format("{}px", width));
        setCssLength(widget, false, fmt::format("{}px", height));
        return widget;
    }
    UIWidgetPtr item(const UIWidgetPtr& parent, const ItemBox& entry)
    {
        const auto widget = box(parent, DisplayBlock);
        widget->setRect({0, 0, 1, 1});
        if (!entry.flex.empty()) widget->setFlex(entry.flex);
        if (entry.width) setCssLength(widget, true, fmt::format("{}px", *entry.width));
        if (entry.height) setCssLength(widget, false, fmt::format("{}px", *entry.height));
        widget->setMaxWidth(entry.maxWidth);
        widget->setMarginTop(entry.margin.top);
        widget->setMarginRight(entry.margin.right);
        widget->setMarginBottom(entry.margin.bottom);
        widget->setMarginLeft(entry.margin.left);
        if (entry.marginLeftAuto) widget->setMarginLeftAuto(true);
        widget->setAlignSelf(entry.alignSelf);
        return widget;
    }
    std::vector<UIWidgetPtr> items(const UIWidgetPtr& parent, const std::vector<ItemBox>& entries)
    {
        std::vector<UIWidgetPtr> made;
        for (const auto& entry : entries)
            made.push_back(item(parent, entry));
        return made;
    }
    static std::vector<Rect> rectsOf(const UIWidgetPtr& parent)
    {
        std::vector<Rect> rects;
        for (const auto& child : parent->getChildren())
            rects.push_back(child->getRect());
        return rects;
    }
};

std::string str(const std::vector<Rect>& rects)
{
    std::string text;
    for (const auto& r : rects)
        text += fmt::format("({} {} {}x{})", r.x1, r.y1, r.width(), r.height());
    return text;
}

// The free space of a row goes to the grow factors; an item that reaches its maximum keeps it and the others
// share the rest. Positions and sizes are rounded half away from zero only when the rects are written.
TEST_F(FlexLayout, RowItemsGrowAndShrinkIntoTheContainer)
{
    struct Case
    {
        int32_t width;
        std::vector<ItemBox> items;
        std::vector<Rect> rects;
    };
    const std::vector<Case> cases = {
        // 87.5, 87.5 and 125.
        {300, {{"1 1 50px"}, {"1 1 50px"}, {"2 1 50px"}}, {{0, 0, 88, 100}, {88, 0, 88, 100}, {175, 0, 125, 100}}},
        // 60, 96.67 and 143.33.
        {300,
         {{"1 1 50px", {}, {}, 60}, {"1 1 50px"}, {"2 1 50px"}},
         {{0, 0, 60, 100}, {60, 0, 97, 100}, {157, 0, 143, 100}}},
        // 60 pixels of overflow taken as 20 and 40.
        {240, {{"0 1 100px"}, {"0 1 200px"}}, {{0, 0, 80, 100}, {80, 0, 160, 100}}},
        // No grow factor: the items keep their bases and the rest stays free.
        {300, {{"0 1 50px"}, {"0 1 70px"}}, {{0, 0, 50, 100}, {50, 0, 70, 100}}},
        // No shrink factor: the items overflow.
        {100, {{"0 0 80px"}, {"0 0 80px"}}, {{0, 0, 80, 100}, {80, 0, 80, 100}}},
        // An automatic left margin takes all 100 free pixels; the grow factor sees none.
        {300, {{.flex = "1 1 200px", .marginLeftAuto = true}}, {{100, 0, 200, 100}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto flexBox = container(cases[i].width, 100);
        items(flexBox, cases[i].items);
        layoutFlex(flexBox);
        EXPECT_EQ(str(rectsOf(flexBox)), str(cases[i].rects)) << "case " << i;
    }
}

// Wrapping breaks a line when the next item, its gap and half a pixel of slack no longer fit.
TEST_F(FlexLayout, WrappingBreaksWhenTheNextItemDoesNotFit)
{
    struct Case
    {
        FlexWrap wrap;
        int32_t width;
        std::vector<Rect> rects;
    };
    const std::vector<Case> cases = {
        // 40 + 10 + 40 = 90; 90 + 10 + 40 − 0.5 > 100.
        {FlexWrap::Wrap, 100, {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 20, 40, 20}}},
        {FlexWrap::Wrap, 140, {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}}},
        // The last line first.
        {FlexWrap::WrapReverse, 100, {{0, 20, 40, 20}, {50, 20, 40, 20}, {0, 0, 40, 20}}},
        // Without wrapping the three shrink into one line: 120 − 10 over three bases of 40.
        {FlexWrap::NoWrap, 100, {{0, 0, 27, 20}, {37, 0, 27, 20}, {73, 0, 27, 20}}},
    };
    for (const auto& c : cases) {
        const auto flexBox = container(c.width, 100);
        flexBox->setFlexWrap(c.wrap);
        flexBox->setColumnGap(10);
        flexBox->setAlignContent(AlignContent::FlexStart);
        items(flexBox, {{"0 1 40px", {}, 20}, {"0 1 40px", {}, 20}, {"0 1 40px", {}, 20}});
        layoutFlex(flexBox);
        EXPECT_EQ(str(rectsOf(flexBox)), str(c.rects)) << int(c.wrap) << " " << c.width;
    }
}

TEST_F(FlexLayout, JustifyContentSpreadsTheFreeSpace)
{
    struct Case
    {
        JustifyContent justify;
        FlexDirection direction;
        size_t count;
        std::vector<int32_t> x;
    };
    // Two items of 50 in 200: 100 free pixels.
    const std::vector<Case> cases = {
        {JustifyContent::FlexStart, FlexDirection::Row, 2, {0, 50}},
        {JustifyContent::FlexEnd, FlexDirection::Row, 2, {100, 150}},
        {JustifyContent::Center, FlexDirection::Row, 2, {50, 100}},
        {JustifyContent::SpaceBetween, FlexDirection::Row, 2, {0, 150}},
        {JustifyContent::SpaceBetween, FlexDirection::Row, 1, {0}},
        // Offset 25, step 50.
        {JustifyContent::SpaceAround, FlexDirection::Row, 2, {25, 125}},
        // Offset and step 33.33.
        {JustifyContent::SpaceEvenly, FlexDirection::Row, 2, {33, 117}},
        // The first item at the right end.
        {JustifyContent::FlexStart, FlexDirection::RowReverse, 2, {150, 100}},
        {JustifyContent::FlexEnd, FlexDirection::RowReverse, 2, {50, 0}},
    };
    for (const auto& c : cases) {
        const auto flexBox = container(200, 50);
        flexBox->setJustifyContent(c.justify);
        flexBox->setFlexDirection(c.direction);
        for (size_t i = 0; i < c.count; ++i)
            item(flexBox, {"0 0 50px"});
        layoutFlex(flexBox);
        std::vector<int32_t> x;
        for (const auto& child : flexBox->getChildren())
            x.push_back(child->getX());
        EXPECT_EQ(x, c.x) << int(c.justify) << " " << int(c.direction) << " " << c.count;
    }
}

// The cross space the lines leave is shared between them as the main space is between items; stretching
// widens the lines instead.
TEST_F(FlexLayout, AlignContentSpreadsTheLines)
{
    struct Case
    {
        AlignContent align;
        int32_t rowGap;
        std::vector<int32_t> y;
    };
    // Three lines of one 40 x 20 item each in 100 pixels: 40 free, 20 with gaps of 10.
    const std::vector<Case> cases = {
        // Lines of 33.33.
        {AlignContent::Stretch, 0, {0, 33, 67}},
        {AlignContent::FlexStart, 0, {0, 20, 40}},
        {AlignContent::FlexStart, 10, {0, 30, 60}},
        {AlignContent::FlexEnd, 0, {40, 60, 80}},
        {AlignContent::Center, 0, {20, 40, 60}},
        {AlignContent::SpaceBetween, 0, {0, 40, 80}},
        {AlignContent::SpaceBetween, 10, {0, 40, 80}},
        // Offset 6.67, step 33.33.
        {AlignContent::SpaceAround, 0, {7, 40, 73}},
        {AlignContent::SpaceEvenly, 0, {10, 40, 70}},
        // The gap is part of the offset too: 10 + 20 / 4.
        {AlignContent::SpaceEvenly, 10, {15, 50, 85}},
    };
    for (const auto& c : cases) {
        const auto flexBox = container(50, 100);
        flexBox->setFlexWrap(FlexWrap::Wrap);
        flexBox->setRowGap(c.rowGap);
        flexBox->setAlignContent(c.align);
        items(flexBox, {{"0 0 40px", {}, 20}, {"0 0 40px", {}, 20}, {"0 0 40px", {}, 20}});
        layoutFlex(flexBox);
        std::vector<int32_t> y;
        for (const auto& child : flexBox->getChildren())
            y.push_back(child->getY());
        EXPECT_EQ(y, c.y) << int(c.align) << " " << c.rowGap;
    }
}

// Lower orders come first; equal orders keep the document order.
TEST_F(FlexLayout, OrderRearrangesTheItemsStably)
{
    const auto flexBox = container(300, 50);
    const auto made = items(flexBox, {{"0 0 10px"}, {"0 0 20px"}, {"0 0 30px"}, {"0 0 40px"}});
    made[3]->setOrder(-1);
    made[0]->setOrder(1);
    layoutFlex(flexBox);
    // 40, then 20 and 30 in document order, then 10.
    EXPECT_EQ(made[3]->getX(), 0);
    EXPECT_EQ(made[1]->getX(), 40);
    EXPECT_EQ(made[2]->getX(), 60);
    EXPECT_EQ(made[0]->getX(), 90);
}

// Across the main axis an item stretches over its line unless it has a height of its own or aligns
// otherwise; paddings move the content and borders count into the outer size.
TEST_F(FlexLayout, ItemsAlignAcrossTheLine)
{
    struct Case
    {
        AlignItems alignItems;
        AlignSelf alignSelf;
        std::optional<int32_t> height;
        int32_t border;
        Rect rect;
    };
    // The inner box is at (10, 10), 180 x 80; the item has a top margin of 4.
    const std::vector<Case> cases = {
        {AlignItems::Stretch, AlignSelf::Auto, {}, 0, {10, 14, 50, 76}},
        // The outer 50 x 76 less the borders.
        {AlignItems::Stretch, AlignSelf::Auto, {}, 2, {10, 14, 46, 72}},
        {AlignItems::Stretch, AlignSelf::Auto, 20, 0, {10, 14, 50, 20}},
        {AlignItems::FlexStart, AlignSelf::Auto, 20, 0, {10, 14, 50, 20}},
        {AlignItems::FlexEnd, AlignSelf::Auto, 20, 0, {10, 70, 50, 20}},
        // 14 + (80 − 20 − 4) / 2.
        {AlignItems::Center, AlignSelf::Auto, 20, 0, {10, 42, 50, 20}},
        {AlignItems::Stretch, AlignSelf::FlexEnd, 20, 0, {10, 70, 50, 20}},
        {AlignItems::FlexEnd, AlignSelf::Stretch, {}, 0, {10, 14, 50, 76}},
        // A taller item is cut to its line.
        {AlignItems::FlexStart, AlignSelf::Auto, 300, 0, {10, 14, 50, 76}},
    };
    for (const auto& c : cases) {
        const auto flexBox = container(180, 80, 10);
        flexBox->setAlignItems(c.alignItems);
        const auto child = item(flexBox, {"0 0 50px", {}, c.height, -1, {4, 0, 0, 0}, false, c.alignSelf});
        child->setBorderWidth(c.border);
        layoutFlex(flexBox);
        EXPECT_EQ(str({child->getRect()}), str({c.rect})) << int(c.alignItems) << " " << int(c.alignSelf);
    }
}

// A column stacks its items downwards, stretches their automatic widths over its inner width and, with an
// automatic height, takes the height of what it holds.
TEST_F(FlexLayout, AColumnStacksAndFitsItsHeight)
{
    const auto flexBox = box(root(), DisplayFlex);
    flexBox->setRect({0, 0, 1, 1});
    flexBox->setPadding(3);
    setCssLength(flexBox, true, "100px");
    flexBox->setSizeFromCss(false, "auto");
    flexBox->setFlexDirection(FlexDirection::Column);
    flexBox->setRowGap(5);
    const auto made = items(flexBox, {{"", {}, 30}, {.width = 40, .height = 20, .alignSelf = AlignSelf::Center}});
    made[0]->setSizeFromCss(true, "auto");
    layoutFlex(flexBox);
    EXPECT_EQ(str(rectsOf(flexBox)), str({{3, 3, 100, 30}, {33, 38, 40, 20}}));
    // 30 + 5 + 20 and the paddings.
    EXPECT_EQ(flexBox->getHeight(), 61);
    EXPECT_EQ(flexBox->getWidth(), 106);
}

// An inline flex box with a fit-content width takes its items' widths; its automatic height the tallest item.
TEST_F(FlexLayout, AnInlineFlexBoxFitsItsContent)
{
    const auto flexBox = box(root(), DisplayInlineFlex);
    flexBox->setRect({0, 0, 500, 500});
    flexBox->setSizeFromCss(true, "fit-content");
    flexBox->setSizeFromCss(false, "auto");
    flexBox->setPaddingLeft(4);
    flexBox->setColumnGap(6);
    items(flexBox, {{"", 30, 10}, {"", 50, 25, -1, {0, 2, 0, 0}}});
    layoutFlex(flexBox);
    EXPECT_EQ(flexBox->getWidth(), 4 + 30 + 6 + 50 + 2);
    EXPECT_EQ(flexBox->getHeight(), 25);
    EXPECT_EQ(str(rectsOf(flexBox)), str({{4, 0, 30, 10}, {40, 0, 50, 25}}));
}

// Hidden and absolutely positioned children take no part: their rects stay as they were.
TEST_F(FlexLayout, OnlyDisplayedChildrenInTheFlowTakePart)
{
    const auto flexBox = container(200, 50);
    const auto hidden = item(flexBox, {"0 0 50px"});
    hidden->setDisplay(DisplayNone);
    const auto absolute = item(flexBox, {"0 0 50px"});
    absolute->setPositionType(PositionAbsolute);
    absolute->setRect({120, 30, 5, 5});
    const auto placed = item(flexBox, {"0 0 50px"});
    placed->setRect({77, 77, 1, 1});
    layoutFlex(flexBox);
    EXPECT_EQ(placed->getRect(), Rect(0, 0, 50, 50));
    EXPECT_EQ(absolute->getRect(), Rect(120, 30, 5, 5));

    placed->destroy();
    EXPECT_NO_FATAL_FAILURE(layoutFlex(flexBox)) << "no child takes part";
    EXPECT_EQ(absolute->getRect(), Rect(120, 30, 5, 5));
}

// CSS values far beyond any screen give rects whose corners still fit a coordinate.
TEST_F(FlexLayout, HugeLengthsStayWithinTheRangeOfARect)
{
    const auto flexBox = container(300, 40);
    const auto made = items(flexBox, {{"0 0 1e30px"}, {"0 0 1e30px"}, {"0 0 -1e30px"}});
    layoutFlex(flexBox);
    constexpr int32_t limit = (1 << 30) - 1;
    EXPECT_EQ(made[0]->getRect(), Rect(0, 0, limit, 40));
    EXPECT_EQ(made[1]->getRect(), Rect(limit, 0, limit, 40));
    EXPECT_EQ(made[2]->getRect(), Rect(limit, 0, 0, 40));
}

// Boxes on which the CSS flexible box layout gives the same result; the numbers are those that CSS defines
// for the same HTML (display: flex, the same widths, flex values, gaps and alignments).
TEST_F(FlexLayout, AgreesWithCssOnBoxesBothDefine)
{
    struct Case
    {
        std::string css;
        int32_t width;
        int32_t height;
        std::function<void(UIWidget&)> style;
        std::vector<ItemBox> items;
        std::vector<Rect> rects;
    };
    const auto none = [](UIWidget&) {};
    const std::vector<Case> cases = {
        {"width:600px; > flex:1 1 100px | flex:2 1 100px | flex:0 0 100px",
         600,
         40,
         none,
         {{"1 1 100px"}, {"2 1 100px"}, {"0 0 100px"}},
         {{0, 0, 200, 40}, {200, 0, 300, 40}, {500, 0, 100, 40}}},
        {"width:300px; > flex:0 1 300px | flex:0 1 100px (shrink weighted by basis)",
         300,
         40,
         none,
         {{"0 1 300px"}, {"0 1 100px"}},
         {{0, 0, 225, 40}, {225, 0, 75, 40}}},
        {"width:400px; > flex:1 1 0 max-width:50px | flex:1 1 0 | flex:1 1 0",
         400,
         40,
         none,
         {{"1 1 0px", {}, {}, 50}, {"1 1 0px"}, {"1 1 0px"}},
         {{0, 0, 50, 40}, {50, 0, 175, 40}, {225, 0, 175, 40}}},
        {"width:250px; justify-content:space-between > three of width 50",
         250,
         40,
         [](UIWidget& w) { w.setJustifyContent(JustifyContent::SpaceBetween); },
         {{"0 0 50px"}, {"0 0 50px"}, {"0 0 50px"}},
         {{0, 0, 50, 40}, {100, 0, 50, 40}, {200, 0, 50, 40}}},
        {"width:200px; height:100px; align-items:center > height 40 | align-self:flex-end height 30",
         200,
         100,
         [](UIWidget& w) { w.setAlignItems(AlignItems::Center); },
         {{"0 0 50px", {}, 40}, {.flex = "0 0 50px", .height = 30, .alignSelf = AlignSelf::FlexEnd}},
         {{0, 30, 50, 40}, {50, 70, 50, 30}}},
        {"width:100px; height:100px; flex-wrap:wrap; align-content:space-between > two of 60 x 20",
         100,
         100,
         [](UIWidget& w) {
             w.setFlexWrap(FlexWrap::Wrap);
             w.setAlignContent(AlignContent::SpaceBetween);
         },
         {{"0 0 60px", {}, 20}, {"0 0 60px", {}, 20}},
         {{0, 0, 60, 20}, {0, 80, 60, 20}}},
        {"width:200px; height:60px; flex-wrap:wrap > two of 120, stretched lines of 30",
         200,
         60,
         [](UIWidget& w) { w.setFlexWrap(FlexWrap::Wrap); },
         {{"0 0 120px"}, {"0 0 120px"}},
         {{0, 0, 120, 30}, {0, 30, 120, 30}}},
        {"width:300px; > margin-left:auto on the second of two widths 50",
         300,
         40,
         none,
         {{"0 0 50px"}, {.flex = "0 0 50px", .marginLeftAuto = true}},
         {{0, 0, 50, 40}, {250, 0, 50, 40}}},
    };
    for (const auto& c : cases) {
        const auto flexBox = container(c.width, c.height);
        c.style(*flexBox);
        items(flexBox, c.items);
        layoutFlex(flexBox);
        EXPECT_EQ(str(rectsOf(flexBox)), str(c.rects)) << c.css;
    }
}

// Rows in a column: each row sizes itself to its items, the column stacks the rows and takes their height,
// and a row that the column moved lays its items out again where it now stands.
TEST_F(FlexLayout, NestedContainersSizeThemselvesAndFollowWhenMoved)
{
    const auto column = box(root(), DisplayFlex);
    column->setRect({0, 0, 1, 1});
    setCssLength(column, true, "200px");
    column->setSizeFromCss(false, "auto");
    column->setFlexDirection(FlexDirection::Column);
    std::vector<UIWidgetPtr> rows;
    for (const int32_t height : {30, 20}) {
        const auto row = box(column, DisplayFlex);
        row->setSizeFromCss(true, "auto");
        row->setSizeFromCss(false, "auto");
        items(row, {{"0 0 50px", {}, height}, {"1 1 50px", {}, height}});
        rows.push_back(row);
    }
    layoutFlex(column);
    EXPECT_EQ(column->getHeight(), 50);
    EXPECT_EQ(str(rectsOf(column)), str({{0, 0, 200, 30}, {0, 30, 200, 20}}));
    EXPECT_EQ(str(rectsOf(rows[0])), str({{0, 0, 50, 30}, {50, 0, 150, 30}}));
    EXPECT_EQ(str(rectsOf(rows[1])), str({{0, 30, 50, 20}, {50, 30, 150, 20}}));
}

// Every rect below the widget, depth first.
void collectRects(const UIWidgetPtr& widget, std::vector<Rect>& rects)
{
    for (const auto& child : widget->getChildren()) {
        rects.push_back(child->getRect());
        collectRects(child, rects);
    }
}

// A row of columns of rows of growing items, as a document nests them; the second column's rows have a left
// margin and the outer row centres its content, so that not every box ends where it was first measured.
UIWidgetPtr nestedFlexTree(const std::function<UIWidgetPtr(const UIWidgetPtr&)>& makeBox,
                           const std::function<void(const UIWidgetPtr&, bool, const std::string&)>& setLength,
                           int32_t width)
{
    const auto outer = makeBox(nullptr);
    setLength(outer, true, fmt::format("{}px", width));
    setLength(outer, false, "200px");
    outer->setJustifyContent(JustifyContent::Center);
    for (int c = 0; c < 3; ++c) {
        const auto column = makeBox(outer);
        column->setFlexDirection(FlexDirection::Column);
        column->setFlex(c == 2 ? "0 1 40px" : "1 1 0px");
        column->setSizeFromCss(true, "auto");
        column->setSizeFromCss(false, "auto");
        for (int r = 0; r < 2; ++r) {
            const auto row = makeBox(column);
            row->setSizeFromCss(true, "auto");
            row->setSizeFromCss(false, "auto");
            row->setColumnGap(3);
            if (c == 1) row->setMarginLeft(5);
            for (int i = 0; i < 3; ++i) {
                const auto item = makeBox(row);
                item->setDisplay(DisplayBlock);
                item->setFlex(i == 0 ? "0 0 7px" : "1 1 5px");
                setLength(item, false, fmt::format("{}px", 6 + r));
            }
        }
    }
    return outer;
}

TEST_F(FlexLayout, ARelayoutAfterAResizePlacesEveryBoxWhereAFreshLayoutDoes)
{
    const auto makeBox = [this](const UIWidgetPtr& parent) {
        const auto widget = box(parent ? parent : root(), DisplayFlex);
        widget->setRect({0, 0, 1, 1});
        return widget;
    };
    struct Case
    {
        int32_t first;
        int32_t second;
    };
    for (const auto& [first, second] : std::vector<Case>{{300, 270}, {270, 300}, {300, 301}, {120, 500}}) {
        const auto resized = nestedFlexTree(makeBox, setCssLength, first);
        layoutFlex(resized);
        setCssLength(resized, true, fmt::format("{}px", second));
        layoutFlex(resized);
        const auto fresh = nestedFlexTree(makeBox, setCssLength, second);
        layoutFlex(fresh);

        std::vector<Rect> relaidOut;
        std::vector<Rect> expected;
        collectRects(resized, relaidOut);
        collectRects(fresh, expected);
        ASSERT_EQ(relaidOut.size(), 3u * (1 + 2 * (1 + 3)));
        EXPECT_EQ(str(relaidOut), str(expected)) << first << " to " << second;
        resized->destroy();
        fresh->destroy();
    }
}

// Text that wraps at the widget's width: a line of 10 pixels for every `width` pixels of its length.
class WrappingText : public UIWidget
{
public:
    explicit WrappingText(int32_t length) : m_length(length) {}
    void updateText() override
    {
        const int32_t width = std::max(getWidth(), 1);
        setHeight(10 * ((m_length + width - 1) / width));
    }

private:
    int32_t m_length;
};

// A row whose height follows its items measures them again at their final widths; the free space it aligns
// its lines in is that of the heights they then have, so a centred line stays inside the row.
TEST_F(FlexLayout, ARowThatFollowsItsItemsFitsTheirFinalHeights)
{
    const auto row = container(200, 0);
    row->setSizeFromCss(false, "auto");
    row->setAlignContent(AlignContent::Center);
    // One line while it is 300 wide, three at its basis of 100.
    g_lua.registerClass<WrappingText, UIWidget>();
    const auto text = std::make_shared<WrappingText>(300);
    text->setHtmlNode(std::make_shared<HtmlNode>());
    text->setDisplay(DisplayBlock);
    text->setRect({0, 0, 300, 10});
    text->setFlex("0 0 100px");
    row->addChild(text);
    layoutFlex(row);
    EXPECT_EQ(text->getRect(), Rect(0, 0, 100, 30));
    EXPECT_EQ(row->getHeight(), 30);
    text->destroy();
}

class FailingText : public UIWidget
{
public:
    void updateText() override { throw stdext::exception("the font is gone"); }
};

// A pass that ends in an exception leaves no container marked as running and no level of nesting behind, so the
// next pass starts afresh.
TEST_F(FlexLayout, APassLeftByAnExceptionLeavesNothingRunning)
{
    g_lua.registerClass<FailingText, UIWidget>();
    const auto outer = container(200, 50);
    const auto inner = box(outer, DisplayFlex);
    inner->setFlex("1 1 0px");
    const auto text = std::make_shared<FailingText>();
    text->setHtmlNode(std::make_shared<HtmlNode>());
    text->setDisplay(DisplayBlock);
    text->setFlex("0 0 30px");
    inner->addChild(text);
    EXPECT_THROW(layoutFlex(outer), stdext::exception);
    EXPECT_FALSE(outer->isInFlexLayout());
    EXPECT_FALSE(inner->isInFlexLayout());
    EXPECT_EQ(flexNestingDepth(), 0);

    text->destroy();
    item(inner, {"0 0 30px"});
    layoutFlex(outer);
    EXPECT_EQ(inner->getRect(), Rect(0, 0, 200, 50));
    EXPECT_EQ(inner->getChildren().front()->getRect(), Rect(0, 0, 30, 50));
}

// The lists of a pass stay with its level of nesting for the next pass, emptied: once a pass has ended, no
// more owners hold a nested item than before it. The boxes stand away from the pointer, so that no hovering
// holds an item either.
TEST_F(FlexLayout, FinishedPassesHoldNoWidget)
{
    const auto outer = container(200, 50);
    outer->setRect({5000, 5000, 1, 1});
    const auto inner = box(outer, DisplayFlex);
    inner->setFlex("1 1 0px");
    const auto nested = item(inner, {"0 0 30px"});
    poll();
    const long owners = nested.use_count();

    layoutFlex(outer);
    poll();
    EXPECT_EQ(nested->getWidth(), 30);
    EXPECT_EQ(nested.use_count(), owners);
}

// Each pass lays out its nested containers more than once; a container nested 33 levels deep is skipped with
// one warning per outermost pass, and the pass still ends in reasonable time.
TEST_F(FlexLayout, NestingDeeperThan32LevelsIsSkippedWithOneWarning)
{
    constexpr std::string_view warning = "layoutFlex: maximum nesting depth (32) exceeded, skipping layout";
    for (const int levels : {32, 33}) {
        const auto outer = container(300, 100);
        UIWidgetPtr deepest = outer;
        for (int level = 2; level <= levels; ++level)
            deepest = box(deepest, DisplayFlex);
        const auto leaf = item(deepest, {"0 0 10px"});
        leaf->setRect({5, 5, 3, 3});
        for (int pass = 0; pass < 2; ++pass) {
            const std::string log = capturingLog([&] { layoutFlex(outer); });
            EXPECT_EQ(countOf(log, warning), levels > 32 ? 1u : 0u) << levels << " levels, pass " << pass;
        }
        if (levels > 32)
            EXPECT_EQ(leaf->getRect(), Rect(5, 5, 3, 3)) << "the deepest level is not laid out";
        else
            EXPECT_EQ(leaf->getWidth(), 10);
        EXPECT_FALSE(deepest->isInFlexLayout());
        EXPECT_EQ(flexNestingDepth(), 0);
    }
}

// A widget queued during a pass has the automatic and percentage sizes below it measured again when its level
// ends; pixel sizes and hidden subtrees keep theirs, and outside a pass nothing is queued.
TEST_F(FlexLayout, QueuedWidgetsHaveTheSizesBelowThemMeasuredAgain)
{
    const auto top = box(root(), DisplayBlock);
    const auto sized = [&](const UIWidgetPtr& parent, const std::string& width, const std::string& height) {
        const auto widget = box(parent, DisplayBlock);
        widget->setSizeFromCss(true, width);
        widget->setSizeFromCss(false, height);
        HtmlSize resolved = widget->getCssWidth();
        resolved.needsResolve = false;
        resolved.resolved = 7;
        widget->setCssSizeRecord(true, resolved);
        resolved = widget->getCssHeight();
        resolved.needsResolve = false;
        resolved.resolved = 7;
        widget->setCssSizeRecord(false, resolved);
        return widget;
    };
    const auto automatic = sized(top, "auto", "50%");
    const auto pixels = sized(top, "40px", "fit-content");
    const auto grandchild = sized(automatic, "fit-content", "12px");
    const auto hidden = sized(top, "auto", "auto");
    hidden->setDisplay(DisplayNone);
    const auto belowHidden = sized(hidden, "auto", "auto");
    const auto state = [](const HtmlSize& size) { return fmt::format("{}:{}", size.needsResolve, size.resolved); };
    const auto states = [&] {
        std::string text;
        for (const auto& w : {automatic, pixels, grandchild, hidden, belowHidden})
            text += state(w->getCssWidth()) + "/" + state(w->getCssHeight()) + " ";
        return text;
    };
    const std::string untouched = "false:7/false:7 false:7/false:7 false:7/false:7 false:7/false:7 false:7/false:7 ";

    queueFlexLayout(top);
    flushFlexLayoutQueue();
    EXPECT_EQ(states(), untouched) << "outside a pass";

    const auto holder = box(root(), DisplayFlex);
    {
        const FlexNestingLevel level(*holder);
        EXPECT_TRUE(holder->isInFlexLayout());
        queueFlexLayout(automatic);
        // Already covered by the ancestor queued before it, then covering it.
        queueFlexLayout(grandchild);
        queueFlexLayout(top);
        EXPECT_EQ(states(), untouched) << "nothing before the level ends";
    }
    EXPECT_FALSE(holder->isInFlexLayout());
    EXPECT_EQ(states(), "true:0/true:0 false:7/true:0 true:0/false:7 false:7/false:7 false:7/false:7 ");
}

} // namespace
