/*
 * Stores the values of numbered line graphs and turns them into pixel points and label texts.
 * Setters that affect the points only raise m_needsUpdate; update then does the work once, however
 * many values came in between. Each graph is scaled to its own smallest and largest value. A
 * change of size or layout, or becoming visible, also asks for new points, because they are kept
 * in screen coordinates.
 */
#include "client/widgets/uigraph.h"

#include "framework/core/logger.h"
#include "framework/core/markup/mwmlnode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace {

std::string wholeOrTenths(float count, const char* unit)
{
    if (count == std::floor(count)) return fmt::format("{}{}", static_cast<int64_t>(count), unit);
    return fmt::format("{:.1f}{}", count, unit);
}

} // namespace

UIGraph::~UIGraph() = default;

// Needs at least one value, since the iterators of an empty deque must not be read. The
// subtraction is done in 64 bits because the distance between two ints may not fit in an int.
// Values 10, 20 and 30 give min 10, max 30 and range 20.
UIGraph::ValueSpan UIGraph::spanOf(const std::deque<int>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const int64_t range = static_cast<int64_t>(*high) - *low;
    return {*low, *high, range == 0 ? 1.0f : static_cast<float>(range)};
}

size_t UIGraph::createGraph()
{
    // The new size is also the new graph's index, as scripts count from 1. Growing the vector may
    // move the graphs, so a pointer from graphAt must not be kept across this call.
    m_graphs.emplace_back();
    return m_graphs.size();
}

void UIGraph::clear()
{
    m_graphs.clear();
    m_needsUpdate = true;
}

// Index 0 is refused before the subtraction, which would wrap around in an unsigned type. Callers
// do nothing on null, so a wrong index costs a warning and changes nothing.
UIGraph::Graph* UIGraph::graphAt(size_t index, const char* operation)
{
    if (index >= 1 && index <= m_graphs.size()) return &m_graphs[index - 1];
    if (std::string_view(operation) == "addValue")
        g_logger.warning("[UIGraph::addValue ({})] Graph of index {} out of bounds. Use:\n"
                         "    if graph:getGraphsCount() == 0 then\n"
                         "        graph:createGraph()\n"
                         "        graph:setLineWidth(1, 1)\n"
                         "        graph:setLineColor(1, \"#FF0000\")\n"
                         "    end\n"
                         "    graph:addValue(1,value)",
                         getId(), index);
    else
        g_logger.warning("[UIGraph::{} ({})] Graph of index {} out of bounds.", operation, getId(), index);
    return nullptr;
}

void UIGraph::addValue(size_t index, int value, bool ignoreSmallValues)
{
    Graph* graph = graphAt(index, "addValue");
    if (!graph) return;
    if (ignoreSmallValues) {
        // Idle stretches of 0, 1 and 2 would flatten the rest of the graph: only every eleventh is kept.
        if (!graph->values.empty() && graph->values.back() <= 2 && value <= 2 && ++m_smallValueCount <= 10) return;
        m_smallValueCount = 0;
    }
    graph->values.push_back(value);
    // A loop, not a single pop, because setCapacity trims nothing itself: after a drop from 100 to
    // 20 the next value removes all the surplus, oldest first.
    while (static_cast<int64_t>(graph->values.size()) > m_capacity)
        graph->values.pop_front();
    m_needsUpdate = true;
}

// The width is part of the stored polyline, so it needs an update. The line colour does not, as it
// is read whenever the line is recorded.
void UIGraph::setLineWidth(size_t index, int width)
{
    if (Graph* graph = graphAt(index, "setLineWidth")) {
        graph->width = width;
        m_needsUpdate = true;
    }
}

void UIGraph::setLineColor(size_t index, const Color& color)
{
    if (Graph* graph = graphAt(index, "setLineColor")) graph->lineColor = color;
}

void UIGraph::setInfoText(size_t index, const std::string& text)
{
    if (Graph* graph = graphAt(index, "setInfoText")) graph->infoText = text;
}

void UIGraph::setInfoLineColor(size_t index, const Color& color)
{
    if (Graph* graph = graphAt(index, "setInfoLineColor")) graph->infoLineColor = color;
}

void UIGraph::setTextBackground(size_t index, const Color& color)
{
    if (Graph* graph = graphAt(index, "setTextBackground")) graph->textBackground = color;
}

void UIGraph::setGraphVisible(size_t index, bool visible)
{
    if (Graph* graph = graphAt(index, "setGraphVisible")) graph->visible = visible;
}

void UIGraph::setCapacity(int64_t capacity)
{
    // A negative capacity would leave no value in any graph at its next addValue.
    if (capacity < 0) {
        g_logger.warning("[UIGraph::setCapacity ({})] Capacity {} is negative; it stays {}.", getId(), capacity,
                         m_capacity);
        return;
    }
    m_capacity = capacity;
    m_needsUpdate = true;
}

// The sign is split off first, in 64 bits, so even the smallest int has a positive counterpart.
// From a hundred million on the fraction is cut: 123456789 becomes 123KK, while -1500 becomes
// -1.5K.
std::string UIGraph::formatValue(int value)
{
    const std::string sign = value < 0 ? "-" : "";
    const int64_t v = std::llabs(static_cast<int64_t>(value));
    if (v < 1000) return sign + std::to_string(v);
    if (v < 1000000) return sign + wholeOrTenths(static_cast<float>(v) / 1000.0f, "K");
    const float millions = static_cast<float>(v) / 1000000.0f;
    if (millions >= 100.0f) return sign + fmt::format("{}KK", static_cast<int64_t>(millions));
    return sign + wholeOrTenths(millions, "KK");
}

void UIGraph::update()
{
    // Leaves m_needsUpdate set, so the next drawing tries again once the widget has a valid
    // rectangle.
    if (!getRect().isValid()) return;
    const Rect padding = getPaddingRect();
    const auto x1 = static_cast<float>(padding.left());
    const auto y1 = static_cast<float>(padding.top());
    const auto width = static_cast<float>(padding.width());
    const auto height = static_cast<float>(padding.height());
    m_minLabel.assign(1, '0');
    m_maxLabel.assign(1, '1');
    for (Graph& graph : m_graphs) {
        // The boxes stood for the old points; the next hovered drawing places them anew.
        graph.infoIndex = -1;
        if (graph.values.empty()) continue;
        const ValueSpan span = spanOf(graph.values);
        const size_t count = graph.values.size();
        // There is one gap fewer than there are values: 5 values over 100 pixels lie 25 apart, the
        // last on the right edge. The max keeps a single value from dividing by zero.
        const float step = width / static_cast<float>(std::max<size_t>(count - 1, 1));
        std::vector<PointF> points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const float x = step * static_cast<float>(i) + x1;
            // Screen y grows downwards, so the share of the height is taken from the bottom. With
            // values from 10 to 30, a 20 lies halfway up.
            const float y = height + y1 -
                            static_cast<float>(static_cast<int64_t>(graph.values[i]) - span.min) / span.range * height;
            points.emplace_back(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
        }
        // A width the painter cannot draw gives no line.
        graph.line = std::make_shared<const Polyline>(std::move(points),
                                                      static_cast<uint16_t>(std::clamp(graph.width, 0, 0xffff)));
        m_minLabel = formatValue(span.min);
        m_maxLabel = formatValue(span.max);
    }
    m_middleLabel = "0.5";
    // The middle label is the average of the first graph, not the midpoint between min and max,
    // cut to a whole number: 1, 2 and 2 give 1.
    if (!m_graphs.empty() && !m_graphs.front().values.empty()) {
        const std::deque<int>& values = m_graphs.front().values;
        float sum = 0.0f;
        for (const int value : values)
            sum += static_cast<float>(value);
        m_middleLabel = formatValue(static_cast<int>(sum / static_cast<float>(values.size())));
    }
    m_needsUpdate = false;
}

void UIGraph::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "capacity")
            setCapacity(node->value<int>());
        else if (tag == "title")
            setTitle(node->value<std::string>());
        else if (tag == "show-labels")
            setShowLabels(node->value<bool>());
        else if (tag == "show-info")
            setShowInfo(node->value<bool>());
    }
}

void UIGraph::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    m_needsUpdate = true;
}

void UIGraph::onLayoutUpdate()
{
    UIWidget::onLayoutUpdate();
    m_needsUpdate = true;
}

void UIGraph::onVisibilityChange(bool visible)
{
    UIWidget::onVisibilityChange(visible);
    // Hiding drops a pending update, which is harmless because showing the widget asks for one
    // again.
    m_needsUpdate = visible;
}
