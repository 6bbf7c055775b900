#include "framework/graphics/coordsbuffer.h"
#include "framework/ui/textedit/textindexmaps.h"
#include "framework/ui/textmarkup.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

// Clickable spans of the text: taken out of the markup as byte ranges of the text, placed on the drawn text
// as one screen rect per line, each with a dotted underline unless the span asks for none.

namespace {
// The span text as shown, and whether it asked for no underline.
std::pair<std::string_view, bool> shownSpanText(std::string_view spanText)
{
    if (!spanText.empty() && spanText.front() == textmarkup::kNoUnderline) return {spanText.substr(1), true};
    return {spanText, false};
}

// Dashes of 2 by 2 pixels every 4 pixels along the rect's bottom.
void addUnderline(CoordsBuffer& underline, const Rect& rect)
{
    for (int x = rect.x1; x <= rect.x2; x += 4)
        underline.addRect(Rect(x, rect.y2 - 1, 2, 2));
}
} // namespace

void UIWidget::processTextEvents()
{
    m_textEvents.clear();
    // A text without spans stays where it is: a listening edit takes them out at each change of its text.
    if (!textmarkup::findSpan(m_text)) return;
    const std::string source = std::exchange(m_text, {});
    size_t from = 0;
    while (const auto span = textmarkup::findSpan(source, from)) {
        m_text.append(source, from, span->begin - from);
        const auto [shown, noUnderline] =
            shownSpanText(std::string_view(source).substr(span->textBegin, span->textEnd - span->textBegin));
        m_textEvents.push_back({std::string(shown), m_text.size(), m_text.size() + shown.size(), noUnderline});
        m_text.append(shown);
        from = span->end;
    }
    m_text.append(source, from);
}

void UIWidget::appendStrippingTextEvents(std::string& text, std::string_view piece)
{
    using textmarkup::kSpanClose;
    using textmarkup::kSpanOpen;
    // What is left to scan; it becomes a string of its own only when a span holds another opening marker.
    std::string nested;
    std::string_view rest = piece;
    while (rest.size() >= kSpanOpen.size()) {
        const size_t open = rest.find(kSpanOpen);
        const size_t close = open == std::string_view::npos ? open : rest.find(kSpanClose, open + kSpanOpen.size());
        if (close == std::string_view::npos) break;
        text.append(rest.substr(0, open));
        const auto [shown, noUnderline] =
            shownSpanText(rest.substr(open + kSpanOpen.size(), close - open - kSpanOpen.size()));
        const std::string_view after = rest.substr(close + kSpanClose.size());
        if (shown.find(kSpanOpen) != std::string_view::npos) {
            // The span's text is scanned again from where the span began.
            nested = std::string(shown).append(after);
            rest = nested;
            continue;
        }
        // A span with a line break inside loses its markers but is no text event.
        if (shown.find('\n') == std::string_view::npos && shown.find('\r') == std::string_view::npos)
            m_textEvents.push_back({std::string(shown), text.size(), text.size() + shown.size(), noUnderline});
        text.append(shown);
        rest = after;
    }
    text.append(rest);
}

void UIWidget::updateTextEvents(const std::vector<Rect>& glyphRects)
{
    m_textEventAreas.clear();
    if (m_textUnderline) m_textUnderline->clear();
    if (glyphRects.empty() || m_textEvents.empty()) return;
    if (!m_textUnderline) m_textUnderline = std::make_shared<CoordsBuffer>();

    // Wrapping inserted line breaks and dropped spaces: spans move with the text onto the drawn text.
    const bool mapped = hasProperty(PropTextWrap) && m_rect.isValid() && m_drawText != m_text;
    std::vector<int32_t> textToDrawn;
    if (mapped) textToDrawn = buildTextIndexMaps(m_text, m_drawText).textToDisplay;

    for (const TextEvent& event : m_textEvents) {
        size_t first = event.start;
        size_t last = event.end;
        if (mapped) {
            const size_t start = std::min(event.start, m_text.size());
            const size_t end = std::min(event.end, m_text.size());
            first = start < end ? std::min<size_t>(textToDrawn[start], m_drawText.size()) : 0;
            last = start < end ? std::min<size_t>(textToDrawn[end], m_drawText.size()) : 0;
        }
        first = std::min(first, glyphRects.size());
        last = std::min(last, glyphRects.size());
        if (first >= last) continue;

        const auto addArea = [&](const Rect& rect) {
            m_textEventAreas.push_back({rect, event.text});
            if (!event.noUnderline) addUnderline(*m_textUnderline, rect);
        };
        Rect line;
        bool lineStarts = true;
        for (size_t i = first; i < last; ++i) {
            if (i < m_drawText.size() && m_drawText[i] == '\n') {
                if (!lineStarts && line.isValid()) addArea(line);
                lineStarts = true;
                continue;
            }
            if (lineStarts) {
                line = glyphRects[i];
                lineStarts = false;
            } else {
                line.x2 += glyphRects[i].x2 - glyphRects[i].x1 + 1;
            }
        }
        if (!lineStarts && line.isValid()) addArea(line);
    }
}

std::string UIWidget::getTextByPos(const Point& point)
{
    // The areas of a text whose layout is still due are those of its last layout.
    settleTextLayout();
    for (const auto& area : m_textEventAreas)
        if (area.rect.contains(point)) return area.text;
    return {};
}

void UIWidget::setEventListener(uint8_t events)
{
    if ((m_eventListeners & events) != 0) return;
    m_eventListeners |= events;
    // The hit areas of a single text event need the characters' places before the next draw; the draw builds
    // them for any listener.
    if ((events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) && m_textEventAreas.empty())
        calculateGlyphRects();
}

void UIWidget::removeEventListener(uint8_t events)
{
    if ((m_eventListeners & events) == 0) return;
    m_eventListeners &= static_cast<uint8_t>(~events);
    // Without a listener the characters' places are not kept up.
    if (events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) {
        m_glyphRects.clear();
        m_textEventAreas.clear();
        m_textUnderline.reset();
        m_textCachedRect = Rect();
    }
}
