/*
 * Records a graph widget's drawing for the draw pool and replays its lines on the render thread.
 * drawSelf runs a pending update first, so lines, hover boxes and labels all rest on the same
 * points. While the mouse is over the widget, updateInfo picks a value per graph and lays out its
 * box, and resolveInfoOverlaps then moves the boxes apart. A recorded line shares ownership of its
 * polyline, so an update can give the graph a new one while the old still waits to be drawn.
 */
#include "client/widgets/backgroundopacity.h"
#include "client/widgets/uigraph.h"
#include "framework/graphics/painter.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <numbers>
#include <utility>

namespace {

const Color kSilver{192, 192, 192, 255};

void recordLine(UIDrawRecorder& recorder, std::shared_ptr<const Polyline> line, const Color& color)
{
    if (line->triangles.empty()) return;
    // The reference is taken before the move, since the order in which arguments are evaluated is
    // not fixed and line may already be null. The polyline itself lives on in the GraphLineDraw.
    const Polyline& shown = *line;
    recorder.addPolyline(shown, color, GraphLineDraw{std::move(line), color});
}

} // namespace

void GraphLineDraw::operator()() const
{
    // Every line of every graph is drawn on the render thread, one after the other: one buffer serves them all.
    static std::vector<float> vertices;
    const std::vector<PointF>& points = line->points;
    // The painter gets x and y in turn: points (3,4) and (5,6) become 3, 4, 5, 6. Its count
    // argument is points, not floats.
    vertices.resize(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        vertices[2 * i] = points[i].x;
        vertices[2 * i + 1] = points[i].y;
    }
    g_painter->setColor(color);
    g_painter->drawLine(vertices.data(), static_cast<int>(points.size()), static_cast<float>(line->width));
}

void UIGraph::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    const Rect& rect = getRect();
    if (getBackgroundColor().a() > kInvisibleOpacity) drawBackground(rect);
    drawImage(rect);
    // Has to come before anything that reads the lines, the values' boxes or the labels.
    if (m_needsUpdate) update();
    if (!m_graphs.empty()) {
        const Rect padding = getPaddingRect();
        drawLines();
        if (m_showInfo && isHovered()) drawInfo(padding);
        if (!m_title.empty())
            m_titleText.draw(g_ui.getDrawRecorder(), getTextFont(), m_title, padding, Fw::AlignTopCenter, kSilver);
        if (m_showLabels) drawLabels(padding);
    }
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}

void UIGraph::drawLines()
{
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    for (const Graph& graph : m_graphs)
        if (graph.visible) recordLine(recorder, graph.line, graph.lineColor);
}

// Works in passes over the graphs, so all the markers lie above the hover lines and the boxes
// above all the markers. The boxes are placed before the first of them is recorded.
void UIGraph::drawInfo(const Rect& padding)
{
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    const auto shown = [](const Graph& graph) { return graph.visible && !graph.values.empty(); };
    bool changed = false;
    for (Graph& graph : m_graphs) {
        if (!shown(graph)) continue;
        // The compound assignment calls updateInfo for each shown graph; a short-circuiting "or"
        // would skip the rest after the first change.
        changed |= updateInfo(graph, padding);
        const Rect& line = graph.infoLine;
        std::vector<PointF> ends{PointF(static_cast<float>(line.left()), static_cast<float>(line.top())),
                                 PointF(static_cast<float>(line.right()), static_cast<float>(line.bottom()))};
        recordLine(recorder, std::make_shared<const Polyline>(std::move(ends), 1), graph.infoLineColor);
    }
    if (changed) resolveInfoOverlaps(padding);
    for (const Graph& graph : m_graphs) {
        if (!shown(graph)) continue;
        recorder.addFilledRect(graph.infoPointBorderRect, Color::white);
        recorder.addFilledRect(graph.infoPointRect, graph.lineColor);
    }
    for (Graph& graph : m_graphs) {
        if (!shown(graph)) continue;
        recorder.addFilledRect(graph.infoRect, graph.textBackground);
        recorder.addFilledRect(graph.infoIndicatorRect, graph.lineColor);
        graph.infoValueText.draw(recorder, getTextFont(), graph.infoValue, graph.infoTextRect, Fw::AlignLeftCenter,
                                 kSilver);
    }
}

// Needs a graph with values, because count - 1 and spanOf depend on it. While the nearest value
// stays the same the old layout is kept, including any shift made by resolveInfoOverlaps.
bool UIGraph::updateInfo(Graph& graph, const Rect& padding)
{
    const size_t count = graph.values.size();
    const auto x1 = static_cast<float>(padding.left());
    const auto y1 = static_cast<float>(padding.top());
    const auto height = static_cast<float>(padding.height());
    const float step = static_cast<float>(padding.width()) / static_cast<float>(std::max<size_t>(count - 1, 1));
    // Adding a half before the cut rounds to the nearest value. With the left edge at 100 and a
    // step of 25, a mouse at 160 gives 2.4 + 0.5 = 2.9, so index 2. The clamp comes before the
    // cast, so a mouse outside the padding takes the first or last value.
    const float nearest = (static_cast<float>(g_ui.hooks().mousePosition().x) - x1) / step + 0.5f;
    const int index = static_cast<int>(std::clamp(nearest, 0.0f, static_cast<float>(count - 1)));
    if (index == graph.infoIndex) return false;

    graph.infoIndex = index;
    const int value = graph.values[static_cast<size_t>(index)];
    const float x = static_cast<float>(index) * step + x1;
    const int lineX = static_cast<int>(x);
    graph.infoLine = Rect::fromCorners(lineX, padding.top(), lineX, padding.bottom());
    graph.infoValue = fmt::format("{} {}", graph.infoText, formatValue(value));

    const ValueSpan span = spanOf(graph.values);
    const float y = y1 + height - static_cast<float>(static_cast<int64_t>(value) - span.min) / span.range * height;
    const BitmapFontPtr& font = getTextFont();
    const Size text = font ? font->calculateTextRectSize(graph.infoValue) : Size(0, 0);
    const int w = text.width(), h = text.height();

    // Centres the box on the point; it is 8 pixels higher than its text.
    const int top = static_cast<int>(y - static_cast<float>(h + 8) * 0.5f);
    int left = 0, right = 0;
    // Boxes open away from the nearer side, so they stay inside the graph.
    if (lineX >= padding.left() + (padding.right() - padding.left()) / 2) {
        right = lineX - 10;
        left = right - w - 23;
    } else {
        left = lineX + 10;
        right = left + w + 23;
    }
    // The place before any shift is saved, so resolveInfoOverlaps can start from it.
    graph.savedInfoRect = Rect::fromCorners(left, top, right, top + h + 7);
    graph.infoRect = graph.savedInfoRect;
    // Only the x positions count here; placeInfoBox sets the y of both. A line at 150 in the left
    // half with a text 60 wide and 14 high gives a box from 160 to 243, the key square at 166 and
    // the text at 180.
    graph.infoTextRect = Rect(right - w - 3, 0, w, h);
    graph.infoIndicatorRect = Rect(left + (h - 2) / 2, 0, 10, 10);
    placeInfoBox(graph, top);
    const Point marker(static_cast<int>(x - 3.0f), static_cast<int>(y - 3.0f));
    graph.infoPointRect = Rect(marker, Size(5, 5));
    graph.infoPointBorderRect = Rect(marker.x - 1, marker.y - 1, 7, 7);
    return true;
}

// Takes the text height back from the box, so infoRect must already have its size. For a box 22
// high the text height is 14: the text starts 4 below the top and the square 6 below it, both
// centred.
void UIGraph::placeInfoBox(Graph& graph, int top)
{
    const int h = graph.infoRect.height() - 8;
    graph.infoRect.moveTo(graph.infoRect.left(), top);
    graph.infoTextRect.moveTo(graph.infoTextRect.left(), top + (h + 7) / 2 - (h - 1) / 2);
    graph.infoIndicatorRect.moveTo(graph.infoIndicatorRect.left(), top + (h + 7) / 2 - 4);
}

// Graphs are settled in order, and an earlier box stays where it is while a later one gives way. A
// box tries the place above the other first, then the one below, and is held inside the padding
// each time.
void UIGraph::resolveInfoOverlaps(const Rect& padding)
{
    std::vector<Rect> placed(m_graphs.size());
    for (size_t i = 0; i < m_graphs.size(); ++i) {
        Graph& graph = m_graphs[i];
        if (!graph.visible || graph.values.empty()) continue;
        // Starts from the saved place, so shifts do not add up and a box returns once its
        // neighbour has moved away.
        graph.infoRect = graph.savedInfoRect;
        placeInfoBox(graph, graph.infoRect.top());
        const int height = graph.infoRect.height();
        for (size_t j = 0; j < placed.size(); ++j) {
            const Rect& other = placed[j];
            if (j == i || !graph.infoRect.intersects(other)) continue;
            // With the other box from 100 to 121 and a height of 22, the new top is 77 and the
            // bottom 98. Below, the top would be 123.
            placeInfoBox(graph, other.top() - 2 - (height - 1));
            if (graph.infoRect.top() < padding.top()) placeInfoBox(graph, padding.top());
            if (!graph.infoRect.intersects(other)) continue;
            placeInfoBox(graph, other.bottom() + 2);
            if (graph.infoRect.bottom() > padding.bottom()) placeInfoBox(graph, padding.bottom() - (height - 1));
        }
        placed[i] = graph.infoRect;
    }
}

void UIGraph::drawLabels(const Rect& padding)
{
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    const int x = padding.left() - 10;
    const std::array<std::pair<GraphText*, const std::string*>, 3> labels{{
        {&m_maxLabelText, &m_maxLabel},
        {&m_minLabelText, &m_minLabel},
        {&m_middleLabelText, &m_middleLabel},
    }};
    // In the order of the labels above: max at the top, min at the bottom, middle halfway. The two
    // arrays are matched by position.
    const std::array<int, 3> anchorsY{padding.top(), padding.bottom(),
                                      padding.top() + (padding.bottom() - padding.top()) / 2};
    // A dark rim around the silver text keeps it readable over any line.
    const Color diagonalShadow(0, 0, 0, 200), sideShadow(0, 0, 0, 150);
    const std::array<std::pair<Point, Color>, 8> shadows{{
        {{-1, -1}, diagonalShadow},
        {{1, -1}, diagonalShadow},
        {{-1, 1}, diagonalShadow},
        {{1, 1}, diagonalShadow},
        {{0, -1}, sideShadow},
        {{0, 1}, sideShadow},
        {{-1, 0}, sideShadow},
        {{1, 0}, sideShadow},
    }};
    const BitmapFontPtr& font = getTextFont();
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto [text, label] = labels[i];
        const int y = anchorsY[i];
        // Each label turns a quarter around its own anchor. The pop after it keeps the turn from
        // reaching the next label and whatever is recorded later.
        recorder.pushTransformMatrix();
        recorder.rotate(PointF(static_cast<float>(x), static_cast<float>(y)), -std::numbers::pi_v<float> / 2.0f);
        // A box of 100 by 16 pixels centred on the anchor, so the centred text stays on it after
        // the turn.
        const Rect box = Rect::fromCorners(x - 50, y - 8, x + 49, y + 7);
        for (const auto& [offset, color] : shadows)
            text->draw(recorder, font, *label, box, Fw::AlignCenter, color, offset);
        // Comes last so that the silver text lies over its eight dark copies.
        text->draw(recorder, font, *label, box, Fw::AlignCenter, kSilver);
        recorder.popTransformMatrix();
    }
}
