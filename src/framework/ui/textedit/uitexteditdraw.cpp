#include "framework/core/clock.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/ui/textedit/uitextedit.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>

// What the edit draws each frame from its layout: the placeholder or the glyphs, the selection over them and
// the blinking cursor.

namespace {
// The cursor shows for the first third of its cycle and hides for the second; the cycle then restarts.
constexpr int64_t kCursorShownMillis = 333;
constexpr int64_t kCursorCycleMillis = 665;

bool isAllZero(const Color& color)
{
    return color.rgba() == 0;
}
} // namespace

void UITextEdit::setPlaceholderFont(const std::string& fontName)
{
    m_placeholderFont = g_fonts.getFont(fontName);
}

void UITextEdit::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    drawBackground(getRect());
    drawBorder(getRect());
    drawImage(getRect());
    drawIcon(getRect());

    const BitmapFontPtr& font = getTextFont();
    if (!font || !font->getTexture()) return;
    settleTextLayout();
    const bool glyphsChanged = hasEditFlag(GlyphsChanged);
    setEditFlag(GlyphsChanged, false);
    if (const AtlasRegion* region = font->getAtlasRegion(); region != m_fontAtlasRegion) {
        m_fontAtlasRegion = region;
        updateLayout(false, true);
    }

    drawPlaceholder();
    drawGlyphs();
    drawTextUnderline();
    drawSelection(glyphsChanged);
    if (glyphsChanged) m_cursorLines.clear();
    drawCursor();
}

void UITextEdit::drawPlaceholder()
{
    if (laidOutCount() != 0 || isAllZero(m_placeholderColor) || m_placeholder.empty()) return;
    const BitmapFontPtr& font = m_placeholderFont ? m_placeholderFont : g_fonts.getDefaultFont();
    if (!font) return;
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    for (const auto& [screen, source] : font->getDrawTextCoords(m_placeholder, m_drawArea, m_placeholderAlign))
        recorder.addTexturedRect(screen, font->getTexture(), source, m_placeholderColor);
}

void UITextEdit::drawGlyphs()
{
    if (isAllZero(getColor())) return;
    const TexturePtr& texture = getTextFont()->getTexture();
    const TextColorRuns& runs = getDrawTextColorRuns();
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    // The glyphs come in displayed order, so the run covering each one is found by walking on. Only the
    // ranges the layout placed can hold a shown glyph.
    size_t run = 0;
    for (const auto& [begin, end] : m_placedGlyphs)
        for (size_t k = begin; k < std::min(end, laidOutCount()); ++k) {
            while (run + 1 < runs.size() && static_cast<size_t>(runs[run + 1].first) <= k)
                ++run;
            const bool inRun = !runs.empty() && static_cast<size_t>(runs[run].first) <= k;
            const auto& [screen, source] = m_glyphCoords[k];
            if (screen.isValid() && source.isValid())
                recorder.addTexturedRect(screen, texture, source, inRun ? runs[run].second : getColor());
        }
}

void UITextEdit::rebuildSelection()
{
    m_selectionGlyphs.clear();
    m_selectionRects.clear();
    if (m_layoutLines.empty()) return;
    const BitmapFont& font = *getTextFont();
    const int glyphHeight = font.getGlyphHeight();
    const Rect area = getPaddingRect();
    // A text changed since the last layout is drawn as far as that layout placed it.
    const auto displayed = static_cast<int32_t>(laidOutCount());
    // Where a displayed position starts on the screen, on its line.
    const auto screenX = [&](const TextLine& line, int32_t pos) {
        const auto c = static_cast<uint8_t>(m_displayedText[static_cast<size_t>(pos)]);
        const int offset = c >= BitmapFont::kFirstPrintable ? font.getGlyphOffset(c).x : 0;
        return m_drawArea.x1 - m_textVirtualOffset.x + layoutX(line, pos) + offset;
    };

    const int32_t end = std::min(toDisplayPos(m_selectionEnd), displayed);
    for (int32_t p = toDisplayPos(m_selectionStart); p < end; ++p) {
        const auto k = static_cast<size_t>(p);
        if (isValidGlyph(k)) m_selectionGlyphs.push_back(m_glyphCoords[k]);

        const TextLine& line = m_layoutLines[lineHolding(m_layoutLines, p, m_layoutLines.size() - 1)];
        const auto c = static_cast<uint8_t>(m_displayedText[k]);
        const int x = screenX(line, p);
        int width = 0;
        if (c != '\n' && p + 1 < displayed && screenX(line, p + 1) != x) {
            width = screenX(line, p + 1) - x;
        } else if (c == '\n') {
            width = glyphHeight / 4;
        } else if (c < BitmapFont::kFirstPrintable) {
            width = 0;
        } else {
            width = font.getGlyphOffset(c).x + font.getGlyphSize(c).width();
            if (c == ' ')
                width = std::max(width, glyphHeight / 4);
            else if (isValidGlyph(k))
                width = std::max(width, m_glyphCoords[k].first.x2 - x + 1);
        }
        if (width <= 0) continue;
        // Like the glyphs, the background never reaches out of the text area when the view is scrolled.
        const Rect background =
            Rect(x, m_drawArea.y1 - m_textVirtualOffset.y + line.top, width, glyphHeight).intersection(area);
        if (background.isValid()) m_selectionRects.push_back(background);
    }
}

void UITextEdit::drawSelection(bool glyphsChanged)
{
    if (!hasSelection()) return;
    if (glyphsChanged) rebuildSelection();
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    for (const Rect& rect : m_selectionRects)
        recorder.addFilledRect(rect, m_selectionBackgroundColor);
    const TexturePtr& texture = getTextFont()->getTexture();
    for (const auto& [screen, source] : m_selectionGlyphs)
        if (source.isValid()) recorder.addTexturedRect(screen, texture, source, m_selectionColor);
}

void UITextEdit::drawCursor()
{
    if (!isExplicitlyEnabled() || !isCursorVisible() || !hasEditFlag(CursorInView) || !isActive() || m_cursorPos < 0)
        return;
    const int64_t now = g_clock.millis();
    const int64_t elapsed = now - m_cursorTicks;
    if (elapsed > kCursorCycleMillis) m_cursorTicks = now;
    if (elapsed > kCursorShownMillis) return;

    // A blinking cursor is drawn every frame; its lines change only with the layout.
    if (m_cursorLines.empty()) m_cursorLines = cursorLines();
    const std::vector<TextLine>& lines = m_cursorLines;
    const int32_t pos = toDisplayPos(m_cursorPos);
    const TextLine& line = lines[lineHolding(lines, pos, lines.size() - 1)];
    int x = line.left;
    if (line.hasGlyphs) {
        if (isValidGlyph(static_cast<size_t>(pos)))
            x = m_glyphCoords[static_cast<size_t>(pos)].first.x1;
        else if (pos > 0 && isValidGlyph(static_cast<size_t>(pos - 1)))
            x = m_glyphCoords[static_cast<size_t>(pos - 1)].first.x2;
    }
    const bool onSelection = hasSelection() && m_selectionStart <= m_cursorPos && m_cursorPos <= m_selectionEnd;
    g_ui.getDrawRecorder().addFilledRect(Rect(x, line.top, 1, getTextFont()->getGlyphHeight()),
                                         onSelection ? m_selectionColor : getColor());
}
