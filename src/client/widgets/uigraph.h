#pragma once

#include "client/widgets/graphtext.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/render/drawpool/polyline.h"
#include "framework/ui/uiwidget.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// What one line of a graph hands to the draw pool: the points, width and colour as they were when the line
// was recorded, so the render thread never reads the widget.
struct GraphLineDraw
{
    std::shared_ptr<const Polyline> line;
    Color color;

    // Runs on the render thread.
    void operator()() const;
};

// Line graphs of integer values, scaled together into the padding rectangle, with value labels along the
// left edge, a title and, while hovered, a box per graph with the value nearest to the mouse. Scripts
// number the graphs from 1.
class UIGraph : public UIWidget
{
public:
    struct Graph
    {
        // The points of the line and its triangles, shared with the lines recorded since the last update; an
        // update makes a new one.
        std::shared_ptr<const Polyline> line{std::make_shared<const Polyline>()};
        std::deque<int> values;
        Rect infoLine{0, 0, 1, 1};
        Rect savedInfoRect;
        Rect infoTextRect;
        Rect infoRect;
        Rect infoIndicatorRect{0, 0, 10, 10};
        Rect infoPointRect{0, 0, 5, 5};
        Rect infoPointBorderRect{0, 0, 7, 7};
        std::string infoValue;
        std::string infoText{"Value: "};
        Color infoLineColor{Color::white};
        Color textBackground{0, 0, 0, 100};
        Color lineColor{Color::white};
        int width{1};
        int infoIndex{-1};
        bool visible{true};
        GraphText infoValueText;
    };

    ~UIGraph() override;

    size_t createGraph();
    size_t getGraphsCount() const { return m_graphs.size(); }
    void clear();
    void addValue(size_t index, int value, bool ignoreSmallValues);
    void setLineWidth(size_t index, int width);
    void setLineColor(size_t index, const Color& color);
    void setInfoText(size_t index, const std::string& text);
    void setInfoLineColor(size_t index, const Color& color);
    void setTextBackground(size_t index, const Color& color);
    void setGraphVisible(size_t index, bool visible);
    void setCapacity(int64_t capacity);
    void setTitle(const std::string& title) { m_title = title; }
    void setShowLabels(bool show) { m_showLabels = show; }
    void setShowInfo(bool show) { m_showInfo = show; }

    // The value as labels and boxes show it: 1.5K for 1500, 2.5KK for two and a half million.
    static std::string formatValue(int value);

    // Read by tests and the drawing.
    const Graph& getGraph(size_t index) const { return m_graphs.at(index - 1); }
    const std::string& getMinLabel() const { return m_minLabel; }
    const std::string& getMaxLabel() const { return m_maxLabel; }
    const std::string& getMiddleLabel() const { return m_middleLabel; }
    int64_t getCapacity() const { return m_capacity; }
    bool needsUpdate() const { return m_needsUpdate; }

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onLayoutUpdate() override;
    void onVisibilityChange(bool visible) override;

private:
    // The values of a graph reach from min over range (never 0, so equal values lie on the bottom).
    struct ValueSpan
    {
        int min;
        int max;
        float range;
    };
    // Of a graph with values.
    static ValueSpan spanOf(const std::deque<int>& values);
    // The graph of the script's index, or null after the warning naming the operation.
    Graph* graphAt(size_t index, const char* operation);
    void update();
    // Whether the box of the graph moved to another value.
    bool updateInfo(Graph& graph, const Rect& padding);
    void resolveInfoOverlaps(const Rect& padding);
    // Moves the box to the top, keeping its height, with its text and key square centred in it again.
    static void placeInfoBox(Graph& graph, int top);
    void drawLines();
    void drawInfo(const Rect& padding);
    void drawLabels(const Rect& padding);

    std::string m_minLabel;
    std::string m_maxLabel;
    std::string m_middleLabel;
    std::string m_title;
    bool m_showLabels{true};
    bool m_showInfo{true};
    bool m_needsUpdate{false};
    int64_t m_capacity{100};
    uint64_t m_smallValueCount{0};
    std::vector<Graph> m_graphs;
    // Laid out again only when their text, place or font changes.
    GraphText m_titleText;
    GraphText m_maxLabelText;
    GraphText m_minLabelText;
    GraphText m_middleLabelText;
};
