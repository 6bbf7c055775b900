#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/ui/textedit/textlines.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The widget the user types into, on one line or several: a cursor, a selection, keyboard and mouse
// editing, the clipboard and an optional mask, and a text area that scrolls to follow the cursor. Positions
// are byte indices into the text; the displayed text can differ from it (the mask, the line breaks that
// wrapping inserts), and the two index maps convert between them.
class UITextEdit : public UIWidget
{
public:
    enum EditFlag : uint32_t
    {
        TextHidden = 0x1,
        ShiftNavigation = 0x2,
        Multiline = 0x4,
        CursorInView = 0x8,
        CursorVisible = 0x10,
        Editable = 0x20,
        ChangeCursorImage = 0x40,
        AutoScroll = 0x100,
        Selectable = 0x200,
        GlyphsChanged = 0x400,
    };

    UITextEdit();

    // ---- cursor and selection (uitextedit.cpp) ----
    // A negative position stands for the text length. Unless `keepColumn`, the remembered column is dropped.
    void setCursorPos(int32_t pos, bool focusCursor = true) { setCursorPos(pos, false, focusCursor); }
    void setCursorPos(int32_t pos, bool keepColumn, bool focusCursor);
    // Ordered and clamped to the text; an end of -1 stands for the text length.
    void setSelection(int32_t start, int32_t end);
    void selectAll() { setSelection(0, static_cast<int32_t>(getText().size())); }
    void clearSelection() { setSelection(0, 0); }
    std::string getSelection() const;
    bool hasSelection() const { return m_selectionEnd - m_selectionStart > 0; }
    // Wraps around at either end of the text.
    void moveCursorHorizontally(bool right);
    void blinkCursor();

    // ---- editing (uitextedit.cpp) ----
    void appendText(const std::string& text);
    void insertCharacter(char c);
    void removeCharacter(bool right);
    void deleteSelection();
    void deleteSelectionOrCharacter(bool right);
    // What the Delete key does; false when there was nothing it could delete.
    bool del();
    // A hidden text never reaches the clipboard: both answer an empty string and change nothing then.
    std::string copy();
    std::string cut();
    void paste(const std::string& text);

    // ---- flags, colours and limits ----
    void setTextHidden(bool hidden);
    void setShiftNavigation(bool on) { setEditFlag(ShiftNavigation, on); }
    void setMultiline(bool on) { setEditFlag(Multiline, on); }
    void setEditable(bool on) { setEditFlag(Editable, on); }
    void setSelectable(bool on) { setEditFlag(Selectable, on); }
    void setCursorVisible(bool on) { setEditFlag(CursorVisible, on); }
    void setChangeCursorImage(bool on) { setEditFlag(ChangeCursorImage, on); }
    void setAutoScroll(bool on) { setEditFlag(AutoScroll, on); }
    void setValidCharacters(const std::string& characters) { m_validCharacters = characters; }
    void setMaxLength(int32_t maxLength) { m_maxLength = maxLength; }
    void setSelectionColor(const Color& color) { m_selectionColor = color; }
    void setSelectionBackgroundColor(const Color& color) { m_selectionBackgroundColor = color; }
    void setPlaceholder(const std::string& placeholder) { m_placeholder = placeholder; }
    void setPlaceholderColor(const Color& color) { m_placeholderColor = color; }
    void setPlaceholderAlign(Fw::AlignmentFlag align) { m_placeholderAlign = align; }
    // The font manager's font of that name; an unknown name gives its default font.
    void setPlaceholderFont(const std::string& fontName);
    void setTextVirtualOffset(const Point& offset);

    bool isTextHidden() const { return hasEditFlag(TextHidden); }
    bool isShiftNavigation() const { return hasEditFlag(ShiftNavigation); }
    bool isMultiline() const { return hasEditFlag(Multiline); }
    bool isEditable() const { return hasEditFlag(Editable); }
    bool isSelectable() const { return hasEditFlag(Selectable); }
    bool isCursorVisible() const { return hasEditFlag(CursorVisible); }
    bool isChangingCursorImage() const { return hasEditFlag(ChangeCursorImage); }
    int32_t getMaxLength() const { return m_maxLength; }
    int32_t getCursorPos() const { return m_cursorPos; }
    int32_t getSelectionStart() const { return m_selectionStart; }
    int32_t getSelectionEnd() const { return m_selectionEnd; }
    const Color& getSelectionColor() const { return m_selectionColor; }
    const Color& getSelectionBackgroundColor() const { return m_selectionBackgroundColor; }
    const std::string& getPlaceholder() const { return m_placeholder; }
    const Color& getPlaceholderColor() const { return m_placeholderColor; }
    // These four show the text as it is now: a change still waiting for its layout is laid out first.
    const Point& getTextVirtualOffset()
    {
        settleTextLayout();
        return m_textVirtualOffset;
    }
    const Size& getTextVirtualSize()
    {
        settleTextLayout();
        return m_textVirtualSize;
    }
    const Size& getTextTotalSize()
    {
        settleTextLayout();
        return m_textTotalSize;
    }
    const std::string& getDisplayedText()
    {
        settleTextLayout();
        return m_displayedText;
    }
    int64_t getCursorTicks() const { return m_cursorTicks; }

    // ---- display (uitexteditdisplay.cpp, uitexteditlayout.cpp, uitexteditpointing.cpp) ----
    // The shown text (masked, wrapped) and the index maps.
    void updateDisplayedText() { makeDisplayedText(displayShape()); }
    // A change of text is displayed and laid out once, when the edit is next drawn, pointed at or asked for
    // what it shows, or at the end of the dispatcher's poll, whichever comes first: a script that edits a
    // large text many times in one frame pays for one layout, not one for each edit
    // (uitexteditduelayout.cpp).
    void settleTextLayout() override;
    // Places every displayed character in the draw area; `focusCursor` scrolls to the cursor when auto
    // scroll is on. The text area's event fires when its offset or sizes changed, unless suppressed.
    void updateLayout(bool focusCursor, bool suppressAreaEvent = false);
    // Wraps the text itself to the edit's width: the inserted line breaks become part of it.
    void wrapText();
    // To the same column of the line above or below; the column sticks over repeated moves.
    void moveCursorVertically(bool up);
    // The text position under a screen point: 0 above the text, its length below it.
    int32_t getTextPos(const Point& point);
    // Selects the run of whitespace, word or other characters around `pos` as a double click does.
    void selectRunAt(int32_t pos, bool extend);

    bool isTextEdit() override { return true; }
    // The edit's characters have their places from its layout, where the text events are placed too.
    void calculateGlyphRects() override { updateLayout(false, true); }
    // Background, border and icon, then the placeholder or the glyphs, the selection and the cursor.
    void drawSelf(DrawPoolType pane) override;

protected:
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onFocusChange(bool focused, Fw::FocusReason reason) override;
    void onHoverChange(bool hovered) override;
    bool onKeyText(const std::string& keyText) override;
    bool onKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks) override;
    bool onMousePress(const Point& mousePos, Fw::MouseButton button) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;
    bool onDoubleClick(const Point& mousePos) override;
    void updateText() override;
    virtual void onTextAreaUpdate(const Point& offset, const Size& visibleSize, const Size& totalSize);

private:
    void setEditFlag(uint32_t flag, bool on)
    {
        if (on)
            m_editFlags |= flag;
        else
            m_editFlags &= ~flag;
    }
    bool hasEditFlag(uint32_t flag) const { return (m_editFlags & flag) != 0; }
    int32_t textLength() const { return static_cast<int32_t>(getText().size()); }
    // After the text shrank, the cursor and the selection point at most to its end.
    void keepPositionsInText();
    // How the displayed text is made from the text: wrapped or not, to which width, with which word breaking.
    struct DisplayShape
    {
        bool wraps = false;
        int width = -1;
        TextWrapOptions wrapWith;
    };
    DisplayShape displayShape() const;
    void makeDisplayedText(const DisplayShape& shape);
    // Whether a text change may wait for settleTextLayout: not in an edit that sizes itself to its text, whose
    // size everything around it reads, and whose resize is reported, at once after the change.
    bool defersLayout() const;
    // Marks the displayed text and the layout as due, made as the edit's shape is now, and asks the
    // dispatcher to settle them at the end of its poll.
    void deferLayout();
    // The text with `inserted` at the cursor, when the length limit and the valid characters allow it.
    bool insertAtCursor(const std::string& inserted);
    // Whether `added`, typed at the end of the text, can be stored and laid out for what it adds alone: the
    // text before it keeps its displayed form and its layout. Colour runs, text events, an alignment that
    // moves whole lines and a size that follows the text make the whole text count.
    bool appendsInPlace(std::string_view added) const;
    // updateText and the change event for a text that grew at its end, from what it was.
    void appendAtEnd(std::string_view added);
    // The displayed text and the maps for the text that grew from `oldLength` bytes; the number of displayed
    // bytes kept as they were, or none when the whole text has to be displayed again.
    std::optional<size_t> extendDisplayedText(size_t oldLength);
    void deleteWordBeforeCursor();
    // Start and end of the cursor's displayed line, as text positions.
    int32_t lineStartPos() const;
    int32_t lineEndPos() const;
    // Keeps or clears the selection after a Shift move from `oldPos` to `newPos`.
    void extendSelection(int32_t oldPos, int32_t newPos, bool honourShiftNavigation);
    // Editable, and a selection or a text to delete from.
    bool canDelete() const { return isEditable() && (hasSelection() || !getText().empty()); }
    bool onPlainKey(Fw::Key keyCode);
    bool onCtrlKey(Fw::Key keyCode);
    bool onShiftKey(Fw::Key keyCode);

    // Position conversions through the index maps, clamped to both texts.
    int32_t toDisplayPos(int32_t textPos) const;
    int32_t toTextPos(int32_t displayPos) const;
    // The last text position whose displayed position is not beyond `displayPos`.
    int32_t lastTextPosWithin(int32_t displayPos) const;
    // Wrapped by the font to the padding rect's width less the text offset, with the widget's word breaking.
    std::string wrapToWidth(std::string_view text) const { return wrapToWidth(text, wrapWidth(), getWordBreak()); }
    std::string wrapToWidth(std::string_view text, int width, const TextWrapOptions& options) const;
    int wrapWidth() const { return getPaddingRect().width() - getTextOffset().x; }
    // The widget's colour runs in displayed positions.
    void updateDrawnColorRuns();
    // Takes the span markups out of the text of an edit that listens for text events; the displayed text
    // follows.
    void takeTextEvents();
    // The text events placed on the laid-out glyphs.
    void placeTextEvents();
    // Laid-out glyphs that can be drawn: at most one per displayed character.
    size_t laidOutCount() const { return std::min(m_displayedText.size(), m_glyphCoords.size()); }
    bool isValidGlyph(size_t index) const { return index < laidOutCount() && m_glyphCoords[index].first.isValid(); }
    // The x of a displayed position in text coordinates, on its layout line.
    int layoutX(const TextLine& line, int32_t displayPos) const;
    // updateLayout, where the first `keptLength` displayed bytes (none: 0) kept their places since the last.
    void layOut(bool focusCursor, bool suppressAreaEvent, size_t keptLength);
    // The glyphs of the displayed text after its first `keptLength` bytes placed after those; the first
    // position placed again, where the font took up the line.
    size_t placeAppendedGlyphs(size_t keptLength);
    // The text box of the text laid out in parts, from the widths of its lines.
    Size appendedTextBox();
    // The layout lines in text coordinates, from the glyph positions, and their widths. Those before the last
    // line kept from the last layout are kept too, and so are its glyphs before `from` when nothing of it was
    // cut (`keptLength` 0: every line is new).
    void buildLayoutLines(size_t keptLength, size_t from);
    // The ranges of displayed characters whose glyphs can show at the scroll offset, in order.
    std::vector<std::pair<size_t, size_t>> glyphsInView(const Point& alignShift) const;
    // Scrolls the view to the cursor, or tells whether it is in view; answers whether it is.
    bool followCursor(bool focusCursor, const TextLine& line, int cursorX);
    // The screen rect and texture rect of every displayed character, clipped to the padding rect.
    void placeGlyphs(const Size& textBox);
    // The lines of the laid-out glyphs on the screen, as a click finds them.
    std::vector<TextLine> hitTestLines() const;
    // The same, as the cursor stands on them.
    std::vector<TextLine> cursorLines() const;
    void drawPlaceholder();
    void drawGlyphs();
    void rebuildSelection();
    void drawSelection(bool glyphsChanged);
    void drawCursor();

    std::string m_validCharacters;
    int32_t m_maxLength = 0;
    Rect m_drawArea;
    Point m_textVirtualOffset;
    Size m_textVirtualSize{-1, -1};
    Size m_textTotalSize{-1, -1};
    int64_t m_cursorTicks = 0;
    uint32_t m_editFlags =
        CursorInView | CursorVisible | Editable | ChangeCursorImage | AutoScroll | Selectable | GlyphsChanged;
    int32_t m_selectionReference = 0;
    int32_t m_selectionStart = 0;
    int32_t m_selectionEnd = 0;
    int32_t m_cursorPos = 0;
    int32_t m_cursorColumn = -1;
    // Both empty while the displayed text is the text, byte for byte.
    std::vector<int32_t> m_textToDisplay;
    std::vector<int32_t> m_displayToText;
    Color m_selectionColor{255, 255, 255, 255};
    Color m_selectionBackgroundColor{0, 0, 0, 255};
    std::string m_displayedText;
    std::string m_placeholder;
    Color m_placeholderColor{160, 160, 160, 255};
    Fw::AlignmentFlag m_placeholderAlign = Fw::AlignLeftCenter;
    // Null: the font manager's default font at the time of drawing.
    BitmapFontPtr m_placeholderFont;
    // One entry per displayed character: where it lands on the screen and its texture rect; empty when not
    // shown.
    GlyphQuads m_glyphCoords;
    GlyphQuads m_selectionGlyphs;
    std::vector<Rect> m_selectionRects;
    // The cursor's lines from the last layout, made when the cursor is next drawn; empty until then.
    std::vector<TextLine> m_cursorLines;
    std::vector<TextLine> m_layoutLines;
    // The font texture's atlas region that the glyph coordinates were made for.
    const AtlasRegion* m_fontAtlasRegion = nullptr;
    // The ranges of `m_glyphCoords` that may hold a shown glyph: every other entry is hidden.
    std::vector<std::pair<size_t, size_t>> m_placedGlyphs;
    // What the last layout of the displayed text was made with; no font while the displayed text changed
    // after it.
    struct LaidOutWith
    {
        const BitmapFont* font = nullptr;
        Fw::AlignmentFlag align = Fw::AlignNone;
    };
    LaidOutWith m_laidOut;
    // The widest of the layout lines above the last one, and the last one's width, as the font measures them.
    int m_widthAboveLastLine = 0;
    int m_lastLineWidth = 0;
    // The width and the word breaking the displayed text was wrapped with; a width of -1 when it was not.
    int m_wrappedWidth = -1;
    TextWrapOptions m_wrappedWith;
    // A text change whose displayed text and layout wait for settleTextLayout, and the shape the displayed
    // text takes then: the one it had at the change, as geometry changes alone do not wrap the text again.
    bool m_layoutDue = false;
    DisplayShape m_dueShape;
};
