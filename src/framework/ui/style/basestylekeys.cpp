/*
 * Turns style attributes into setter calls on a widget, through a constant table that pairs an
 * attribute name with a reader. Short readers stand in the table as lambdas, while those that must
 * split, check or spread several words are functions above it. The readers share no state beyond
 * the widget and node they are given, so a later attribute can overwrite what an earlier one set.
 * Margins take a path of their own through applyStyleMargin(), because a side can be a number or
 * "auto".
 */
#include "framework/core/markup/mwmlnode.h"
#include "framework/geometry/color.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uiwidget.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The attributes that every widget understands. Each key acts on its node's value; the readers run in the
// order the attributes stand in the style.

namespace {

// A lenient number: units and other letters are ignored.
int32_t lenient(const MWMLNodePtr& node)
{
    // Used by the minimum and maximum sizes, border widths and single padding sides. Keys that
    // call value<int>() use the node's own conversion instead.
    return stdext::to_int(styleText(node));
}

// Works on its own copy, so readBorder() still has the word as written for reading the colour.
std::string lowerCased(std::string word)
{
    stdext::tolower(word);
    return word;
}

// The blank-separated words of the value, trimmed, without empty ones.
std::vector<std::string> words(const MWMLNodePtr& node)
{
    std::vector<std::string> pieces;
    for (std::string piece : stdext::split(styleText(node), " ")) {
        stdext::trim(piece);
        // Repeated blanks can leave empty pieces between words. Keeping them would shift the
        // positions by which "margin" picks its sides and would spoil the single-word test in
        // readBorder().
        if (!piece.empty()) pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Shared by the five draw-order keys. A number beyond a byte wraps instead of failing: 257 becomes
// 1.
uint8_t drawOrder(const MWMLNodePtr& node)
{
    // The low byte, as the draw orders are bytes.
    return static_cast<uint8_t>(node->value<int>());
}

// Expects a word already in lower case. As "none" and "hidden" are in the list, they are skipped
// when they stand among other words and clear the border only when alone.
bool isBorderStyleWord(const std::string& lowerWord)
{
    constexpr std::array<std::string_view, 10> styles{"solid", "dashed", "dotted", "double", "groove",
                                                      "ridge", "inset",  "outset", "hidden", "none"};
    for (const auto style : styles)
        if (lowerWord == style) return true;
    return false;
}

// Returns no value for a word that is neither a keyword nor contains a digit, so that readBorder()
// can tell a missing width from a width of 0. A digit anywhere in the word is enough, as in "2px".
std::optional<int32_t> borderWidthWord(const std::string& word, const std::string& lowerWord)
{
    if (lowerWord == "thin") return 1;
    if (lowerWord == "medium") return 2;
    if (lowerWord == "thick") return 3;
    if (word.find_first_of("0123456789") != std::string::npos) return stdext::to_int(word);
    return std::nullopt;
}

// "1px solid red": a width and a colour, in any order, with style words between them; or "none" alone.
void readBorder(UIWidget& widget, const MWMLNodePtr& node)
{
    const std::vector<std::string> pieces = words(node);
    // Only a lone word can clear the border. A lone "solid" falls through and ends in the
    // exception below, as it gives neither width nor colour.
    if (pieces.size() == 1) {
        const std::string word = lowerCased(pieces.front());
        if (word == "none" || word == "hidden") {
            widget.setBorderWidth(0);
            widget.setBorderColor(Color(0, 0, 0, 0));
            return;
        }
    }
    // Optionals keep "not found yet" apart from a real 0 or a transparent colour.
    std::optional<int32_t> width;
    std::optional<Color> color;
    for (const std::string& piece : pieces) {
        const std::string word = lowerCased(piece);
        if (isBorderStyleWord(word)) continue;
        // The colour is tried before the width, because a colour written with digits, such as
        // "#102030", would otherwise be taken as a width. Once a colour is found, later words can
        // only supply the width, and the first match of each kind wins.
        if (!color) {
            // A separate variable, so a failed conversion leaves the colour unset.
            Color parsed;
            if (mwml::castValue(piece, parsed)) {
                color = parsed;
                continue;
            }
        }
        if (!width) width = borderWidthWord(piece, word);
    }
    // Thrown before the setters run, so a bad or empty value leaves the widget's border as it was.
    if (!width || !color) throw MWMLException(*node, "border param must include width and color");
    widget.setBorderWidth(*width);
    widget.setBorderColor(*color);
}

// Reads one to four numbers in the order top, right, bottom, left and fills the missing sides from
// the given ones. The sides are set only after the number of words is known to fit.
void readPadding(UIWidget& widget, const MWMLNodePtr& node)
{
    std::array<int32_t, 4> sides{};
    size_t count = 0;
    forEachStyleWord(styleText(node), " ", [&](std::string_view piece) {
        // Words past the fourth are counted but not stored, which keeps the index inside the array
        // and still lets the switch see that there were too many.
        if (count < sides.size()) sides[count] = stdext::to_int(piece);
        ++count;
    });
    switch (count) {
    case 1:
        // The braces build a complete new array before the assignment, so each element is read
        // from the old values.
        sides = {sides[0], sides[0], sides[0], sides[0]};
        break;
    case 2:
        // "4 8" gives 4 for top and bottom, and 8 for right and left.
        sides = {sides[0], sides[1], sides[0], sides[1]};
        break;
    case 3:
        // "1 2 3" gives top 1, right 2, bottom 3 and left 2.
        sides = {sides[0], sides[1], sides[2], sides[1]};
        break;
    case 4:
        break;
    // No words, or more than four, leave the current padding untouched.
    default:
        return;
    }
    widget.setPaddingTop(sides[0]);
    widget.setPaddingRight(sides[1]);
    widget.setPaddingBottom(sides[2]);
    widget.setPaddingLeft(sides[3]);
}

// Only switches listeners on: dropping a name from the style does not switch one off here. Names
// must match exactly, several can be given at once, and unknown ones are passed over.
void readEvents(UIWidget& widget, const MWMLNodePtr& node)
{
    forEachStyleWord(styleText(node), " ", [&](std::string_view name) {
        if (name == "text-click")
            widget.setEventListener(EVENT_TEXT_CLICK);
        else if (name == "text-hover")
            widget.setEventListener(EVENT_TEXT_HOVER);
    });
}

} // namespace

std::span<const StyleKey> UIWidget::baseStyleKeys()
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    // Static storage keeps the returned span valid after the call. The lambdas capture nothing, so
    // they work only from their two arguments. "x" and "y" each read the other coordinate back
    // from the widget, so both can be given in either order. "padding" uses the same setters as
    // its single sides, so whichever stands later in the style wins. Any "visibility" other than
    // "visible" hides the widget, and "pointer-events" makes it a phantom only for "none".
    static constexpr StyleKey keys[] = {
        // Draw orders.
        {"background-draw-order", [](W& w, N n) { w.setBackgroundDrawOrder(drawOrder(n)); }},
        {"border-draw-order", [](W& w, N n) { w.setBorderDrawOrder(drawOrder(n)); }},
        {"icon-draw-order", [](W& w, N n) { w.setIconDrawOrder(drawOrder(n)); }},
        {"image-draw-order", [](W& w, N n) { w.setImageDrawOrder(drawOrder(n)); }},
        {"text-draw-order", [](W& w, N n) { w.setTextDrawOrder(drawOrder(n)); }},

        // Colour and shader.
        {"color", [](W& w, N n) { w.setColor(n->value<Color>()); }},
        {"shader", [](W& w, N n) { w.setShader(styleText(n)); }},

        // Position and size.
        {"x", [](W& w, N n) { w.move(n->value<int>(), w.getY()); }},
        {"y", [](W& w, N n) { w.move(w.getX(), n->value<int>()); }},
        {"pos", [](W& w, N n) { w.setPosition(n->value<Point>()); }},
        {"min-width", [](W& w, N n) { w.setMinWidth(lenient(n)); }},
        {"max-width", [](W& w, N n) { w.setMaxWidth(lenient(n)); }},
        {"min-height", [](W& w, N n) { w.setMinHeight(lenient(n)); }},
        {"max-height", [](W& w, N n) { w.setMaxHeight(lenient(n)); }},
        {"width", [](W& w, N n) { w.setSizeFromCss(true, styleText(n)); }},
        {"height", [](W& w, N n) { w.setSizeFromCss(false, styleText(n)); }},
        {"rect", [](W& w, N n) { w.setRect(n->value<Rect>()); }},
        // A document widget takes its size from CSS, not from "size".
        {"size",
         [](W& w, N n) {
             // Converted before the check, so the value must be a readable size even on a document
             // widget that then ignores it.
             const Size size = n->value<Size>();
             if (!w.isOnHtml()) w.resize(size.width(), size.height());
         }},
        {"fixed-size", [](W& w, N n) { w.setFixedSize(n->value<bool>()); }},
        {"min-size", [](W& w, N n) { w.setMinSize(n->value<Size>()); }},
        {"max-size", [](W& w, N n) { w.setMaxSize(n->value<Size>()); }},

        // Background.
        {"background", [](W& w, N n) { w.setBackgroundColor(n->value<Color>()); }},
        {"background-color", [](W& w, N n) { w.setBackgroundColor(n->value<Color>()); }},
        // The offsets on one axis move only the near edge.
        {"background-offset-x",
         [](W& w, N n) {
             // Changes a copy of the whole rect, so the other three edges stay: a background from
             // 0 to 50 given 10 runs from 10 to 50 and becomes narrower.
             Rect rect = w.getBackgroundRect();
             rect.x1 = n->value<int>();
             w.setBackgroundRect(rect);
         }},
        {"background-offset-y",
         [](W& w, N n) {
             // As on the x axis, the far edge stays in place, so the height changes with the
             // offset.
             Rect rect = w.getBackgroundRect();
             rect.y1 = n->value<int>();
             w.setBackgroundRect(rect);
         }},
        {"background-offset", [](W& w, N n) { w.setBackgroundOffset(n->value<Point>()); }},
        {"background-width", [](W& w, N n) { w.setBackgroundWidth(n->value<int>()); }},
        {"background-height", [](W& w, N n) { w.setBackgroundHeight(n->value<int>()); }},
        {"background-size", [](W& w, N n) { w.setBackgroundSize(n->value<Size>()); }},
        {"background-rect", [](W& w, N n) { w.setBackgroundRect(n->value<Rect>()); }},

        // Icon; a relative file is taken from the style document's folder.
        {"icon", [](W& w, N n) { w.setIcon(stdext::resolve_path(styleText(n), n->source())); }},
        {"icon-source", [](W& w, N n) { w.setIcon(stdext::resolve_path(styleText(n), n->source())); }},
        {"icon-color", [](W& w, N n) { w.setIconColor(n->value<Color>()); }},
        {"icon-offset-x", [](W& w, N n) { w.setIconOffsetX(n->value<int>()); }},
        {"icon-offset-y", [](W& w, N n) { w.setIconOffsetY(n->value<int>()); }},
        {"icon-offset", [](W& w, N n) { w.setIconOffset(n->value<Point>()); }},
        {"icon-width", [](W& w, N n) { w.setIconWidth(n->value<int>()); }},
        {"icon-height", [](W& w, N n) { w.setIconHeight(n->value<int>()); }},
        {"icon-size", [](W& w, N n) { w.setIconSize(n->value<Size>()); }},
        {"icon-rect", [](W& w, N n) { w.setIconRect(n->value<Rect>()); }},
        {"icon-clip", [](W& w, N n) { w.setIconClip(n->value<Rect>()); }},
        {"icon-align", [](W& w, N n) { w.setIconAlign(Fw::translateAlignment(styleText(n))); }},

        // Appearance and behaviour.
        {"opacity", [](W& w, N n) { w.setOpacity(n->value<float>()); }},
        {"rotation", [](W& w, N n) { w.setRotation(n->value<float>()); }},
        {"enabled", [](W& w, N n) { w.setEnabled(n->value<bool>()); }},
        {"visible", [](W& w, N n) { w.setVisible(n->value<bool>()); }},
        {"visibility", [](W& w, N n) { w.setVisible(styleText(n) == "visible"); }},
        {"checked", [](W& w, N n) { w.setChecked(n->value<bool>()); }},
        {"draggable", [](W& w, N n) { w.setDraggable(n->value<bool>()); }},
        {"on", [](W& w, N n) { w.setOn(n->value<bool>()); }},
        {"focusable", [](W& w, N n) { w.setFocusable(n->value<bool>()); }},
        {"auto-focus", [](W& w, N n) { w.setAutoFocusPolicy(Fw::translateAutoFocusPolicy(styleText(n))); }},
        {"phantom", [](W& w, N n) { w.setPhantom(n->value<bool>()); }},
        {"pointer-events", [](W& w, N n) { w.setPhantom(styleText(n) == "none"); }},
        {"clipping", [](W& w, N n) { w.setClipping(n->value<bool>()); }},

        // Border.
        {"border", readBorder},
        {"border-width", [](W& w, N n) { w.setBorderWidth(lenient(n)); }},
        {"border-width-top", [](W& w, N n) { w.setBorderWidthTop(lenient(n)); }},
        {"border-top-width", [](W& w, N n) { w.setBorderWidthTop(lenient(n)); }},
        {"border-width-right", [](W& w, N n) { w.setBorderWidthRight(lenient(n)); }},
        {"border-right-width", [](W& w, N n) { w.setBorderWidthRight(lenient(n)); }},
        {"border-width-bottom", [](W& w, N n) { w.setBorderWidthBottom(lenient(n)); }},
        {"border-bottom-width", [](W& w, N n) { w.setBorderWidthBottom(lenient(n)); }},
        {"border-width-left", [](W& w, N n) { w.setBorderWidthLeft(lenient(n)); }},
        {"border-left-width", [](W& w, N n) { w.setBorderWidthLeft(lenient(n)); }},
        {"border-color", [](W& w, N n) { w.setBorderColor(n->value<Color>()); }},
        {"border-color-top", [](W& w, N n) { w.setBorderColorTop(n->value<Color>()); }},
        {"border-color-right", [](W& w, N n) { w.setBorderColorRight(n->value<Color>()); }},
        {"border-color-bottom", [](W& w, N n) { w.setBorderColorBottom(n->value<Color>()); }},
        {"border-color-left", [](W& w, N n) { w.setBorderColorLeft(n->value<Color>()); }},

        // Margin and padding.
        {"margin-top", [](W& w, N n) { w.applyStyleMargin(BoxSide::Top, styleText(n)); }},
        {"margin-bottom", [](W& w, N n) { w.applyStyleMargin(BoxSide::Bottom, styleText(n)); }},
        {"margin-right", [](W& w, N n) { w.applyStyleMargin(BoxSide::Right, styleText(n)); }},
        {"margin-left", [](W& w, N n) { w.applyStyleMargin(BoxSide::Left, styleText(n)); }},
        {"margin",
         [](W& w, N n) {
             const std::vector<std::string> pieces = words(n);
             // An empty value leaves all four margins as they are.
             if (pieces.empty()) return;
             // Top, right, bottom, left as CSS spreads one to four values.
             const size_t count = pieces.size();
             // Each missing side falls back on one already chosen, so left follows right, which
             // may itself follow top. "5 10" gives top 5, right 10, bottom 5, left 10, and "1 2 3"
             // gives left 2. Words after the fourth are ignored, whereas "padding" rejects such a
             // value altogether.
             const std::string& top = pieces[0];
             const std::string& right = count > 1 ? pieces[1] : top;
             const std::string& bottom = count > 2 ? pieces[2] : top;
             const std::string& left = count > 3 ? pieces[3] : right;
             // Each side is interpreted separately, so "0 auto" sets top and bottom to 0 and makes
             // right and left automatic.
             w.applyStyleMargin(BoxSide::Top, top);
             w.applyStyleMargin(BoxSide::Bottom, bottom);
             w.applyStyleMargin(BoxSide::Right, right);
             w.applyStyleMargin(BoxSide::Left, left);
         }},
        {"padding-top", [](W& w, N n) { w.setPaddingTop(lenient(n)); }},
        {"padding-right", [](W& w, N n) { w.setPaddingRight(lenient(n)); }},
        {"padding-bottom", [](W& w, N n) { w.setPaddingBottom(lenient(n)); }},
        {"padding-left", [](W& w, N n) { w.setPaddingLeft(lenient(n)); }},
        {"padding", readPadding},

        // Structure.
        {"layout", [](W& w, N n) { w.applyStyleLayout(n); }},
        {"events", readEvents},
    };
    return keys;
}

// Trims and lowers a copy before comparing, so " Auto " counts as automatic while an empty text
// does not.
bool UIWidget::isAutoValue(std::string_view text)
{
    std::string word(text);
    stdext::trim(word);
    stdext::tolower(word);
    return word == "auto";
}

// Sets one side from its text, either as a number through the ordinary margin setter or as
// automatic. Both the single margin keys and the "margin" shorthand end here, so a change to this
// reading affects them all.
void UIWidget::applyStyleMargin(BoxSide side, const std::string& text)
{
    // Top and bottom read "auto" in any form, left and right only as written.
    const bool vertical = side == BoxSide::Top || side == BoxSide::Bottom;
    // "AUTO" is automatic for the top, but for the left it goes on to to_int() like a number.
    if (vertical ? !isAutoValue(text) : text != "auto") {
        const int32_t margin = stdext::to_int(text);
        switch (side) {
        case BoxSide::Top:
            setMarginTop(margin);
            break;
        case BoxSide::Right:
            setMarginRight(margin);
            break;
        case BoxSide::Bottom:
            setMarginBottom(margin);
            break;
        case BoxSide::Left:
            setMarginLeft(margin);
            break;
        }
        return;
    }
    // Reached only for "auto". The old number is cleared directly in the field and before the flag
    // is set, because setMarginTopAuto() and setMarginBottomAuto() call onMarginChange(), which
    // would otherwise run with the old margin still in place.
    m_margin.at(side) = 0;
    switch (side) {
    case BoxSide::Top:
        setMarginTopAuto(true);
        break;
    case BoxSide::Right:
        setMarginRightAuto(true);
        break;
    case BoxSide::Bottom:
        setMarginBottomAuto(true);
        break;
    case BoxSide::Left:
        setMarginLeftAuto(true);
        break;
    }
}
