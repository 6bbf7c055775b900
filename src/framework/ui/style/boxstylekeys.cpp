/*
 * Maps box model and flexible box attributes to widget setters through a second constant table of
 * names and readers. A reader first brings the text into the form it needs, then translates words
 * to enum values or small codes, and finally calls the setter. Some readers lower the case first
 * and others compare the text as written, so the choice of helper decides which spellings match. A
 * few of the widget's own setters and the gap parser used by the table follow at the end.
 */
#include "framework/core/markup/mwmlexception.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/stdext/string.h"
#include "framework/ui/layouts/flex/flexkeywords.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uiwidget.h"

#include <fmt/format.h>
#include <string>

// The attributes of the CSS box model and of the flexible box. Their words translate to 0 when unknown,
// except those of "display", which must be known.

namespace {

// Lowers the case but leaves blanks at the ends; readers that must tolerate those trim the result
// themselves.
std::string lowerCasedText(const MWMLNodePtr& node)
{
    std::string word = styleText(node);
    stdext::tolower(word);
    return word;
}

// Serves "top", "bottom", "left" and "right" alike; the node's tag tells the setter which side is
// meant.
void readPositionOffset(UIWidget& widget, const MWMLNodePtr& node)
{
    std::string value = lowerCasedText(node);
    stdext::trim(value);
    widget.setPositionOffset(value, node->tag());
}

void readDisplay(UIWidget& widget, const MWMLNodePtr& node)
{
    const std::string word = lowerCasedText(node);
    const auto display = translateDisplay(word);
    // Thrown before setDisplay(), so an unknown word leaves the widget's display mode unchanged.
    // The message shows the word in lower case.
    if (!display) throw MWMLException(*node, fmt::format("Invalid display value '{}'", word));
    widget.setDisplay(*display);
}

// Directions and wrap modes in any order; other words are ignored.
void readFlexFlow(UIWidget& widget, const MWMLNodePtr& node)
{
    // Only the parts named are set: "wrap" alone keeps the current direction. Of two directions
    // the later wins, and empty pieces from repeated blanks match nothing.
    for (std::string word : stdext::split(lowerCasedText(node), " ")) {
        stdext::trim(word);
        if (word == "row" || word == "row-reverse" || word == "column" || word == "column-reverse")
            widget.setFlexDirection(parseFlexDirection(word));
        else if (word == "wrap" || word == "nowrap" || word == "wrap-reverse")
            widget.setFlexWrap(parseFlexWrap(word));
    }
}

// The text as a number when it is one, else the node's own number, which throws the cast error.
float flexFactor(const MWMLNodePtr& node)
{
    float factor = 0.0f;
    // The conditional evaluates just one branch, so the node's own conversion, which may throw,
    // runs only after the parser has refused the text.
    return parseFlexNumber(styleText(node), factor) ? factor : node->value<float>();
}

// Takes the same two steps as flexFactor(), for a whole number.
int32_t flexOrder(const MWMLNodePtr& node)
{
    int32_t order = 0;
    return parseFlexOrder(styleText(node), order) ? order : node->value<int>();
}

void readOverflow(UIWidget& widget, const MWMLNodePtr& node)
{
    const std::string word = lowerCasedText(node);
    // These starting values also serve "visible" and unknown words. "auto" changes the mode but
    // leaves clipping off.
    OverflowType mode = OverflowVisible;
    bool clipping = false;
    if (word == "hidden") {
        mode = OverflowHidden;
        clipping = true;
    } else if (word == "scroll") {
        mode = OverflowScroll;
        clipping = true;
    } else if (word == "auto") {
        mode = OverflowAuto;
    } else if (word == "clip") {
        mode = OverflowClip;
        clipping = true;
    }
    // Both setters run for every word, so "visible" undoes the clipping of an earlier "hidden".
    // The separate "clipping" attribute writes the same setting, so the later of the two wins.
    widget.setOverflow(mode);
    widget.setClipping(clipping);
}

PositionType positionType(const std::string& word)
{
    // Anything but these two words, "static" included, means static positioning.
    if (word == "absolute") return PositionAbsolute;
    if (word == "relative") return PositionRelative;
    return PositionStatic;
}

uint8_t floatType(const std::string& word)
{
    // These codes are not those of clearType(), where "both" takes 3 and moves "inline-start" to 4
    // and "inline-end" to 5. The two functions cannot be merged.
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "inline-start") return 3;
    if (word == "inline-end") return 4;
    return 0;
}

// Compared as written.
uint8_t clearType(const std::string& word)
{
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "both") return 3;
    if (word == "inline-start") return 4;
    if (word == "inline-end") return 5;
    return 0;
}

// Compared as written.
uint8_t justifyItems(const std::string& word)
{
    // Synonyms share a code: "start" and "flex-start" both give 2, "end" and "right" both give 3.
    // A word outside the lists, such as "stretch", gives 0.
    if (word == "center") return 1;
    if (word == "left" || word == "flex-start" || word == "start" || word == "inline-start") return 2;
    if (word == "right" || word == "flex-end" || word == "end" || word == "inline-end") return 3;
    return 0;
}

} // namespace

std::span<const StyleKey> UIWidget::boxStyleKeys()
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    // Static storage keeps the span usable after the return. An attribute with a reader that can
    // throw, such as "display" or "flex-grow", stops at the exception before its setter is called.
    static constexpr StyleKey keys[] = {
        {"top", readPositionOffset},
        {"bottom", readPositionOffset},
        {"left", readPositionOffset},
        {"right", readPositionOffset},
        {"display", readDisplay},
        {"flex-direction", [](W& w, N n) { w.setFlexDirection(parseFlexDirection(styleText(n))); }},
        {"flex-wrap", [](W& w, N n) { w.setFlexWrap(parseFlexWrap(styleText(n))); }},
        {"flex-flow", readFlexFlow},
        {"justify-content", [](W& w, N n) { w.setJustifyContent(parseJustifyContent(styleText(n))); }},
        {"align-items", [](W& w, N n) { w.setAlignItems(parseAlignItems(styleText(n))); }},
        {"align-content", [](W& w, N n) { w.setAlignContent(parseAlignContent(styleText(n))); }},
        {"gap",
         [](W& w, N n) {
             // Parsed once and used for both rows and columns; "row-gap" or "column-gap" later in
             // the style can then change one of them.
             const int32_t gap = parseGap(styleText(n));
             w.setGap(gap, gap);
         }},
        {"row-gap", [](W& w, N n) { w.setRowGap(parseGap(styleText(n))); }},
        {"column-gap", [](W& w, N n) { w.setColumnGap(parseGap(styleText(n))); }},
        {"flex", [](W& w, N n) { w.setFlex(styleText(n)); }},
        {"flex-grow", [](W& w, N n) { w.setFlexGrow(flexFactor(n)); }},
        {"flex-shrink", [](W& w, N n) { w.setFlexShrink(flexFactor(n)); }},
        {"flex-basis", [](W& w, N n) { w.setFlexBasis(parseFlexBasis(styleText(n))); }},
        {"order", [](W& w, N n) { w.setOrder(flexOrder(n)); }},
        {"align-self", [](W& w, N n) { w.setAlignSelf(parseAlignSelf(styleText(n))); }},
        {"overflow", readOverflow},
        {"position", [](W& w, N n) { w.setPositionType(positionType(lowerCasedText(n))); }},
        {"float", [](W& w, N n) { w.setFloatType(floatType(lowerCasedText(n))); }},
        {"clear", [](W& w, N n) { w.setClearType(clearType(styleText(n))); }},
        {"justify-items", [](W& w, N n) { w.setJustifyItems(justifyItems(styleText(n))); }},
        {"line-height", [](W& w, N n) { w.setLineHeight(styleText(n)); }},
    };
    return keys;
}

void UIWidget::setClearType(uint8_t clearType)
{
    m_clearType = clearType;
    // Scheduled after the field is stored, so the flow update works with the new value.
    scheduleHtmlUpdate(PropHtmlFlowUpdatePending);
}

// Runs onMarginChange() even when the flag keeps its value. applyStyleMargin() relies on this to
// announce the margin it has just set to 0.
void UIWidget::setMarginTopAuto(bool automatic)
{
    m_marginAuto.top = automatic;
    onMarginChange();
}

void UIWidget::setMarginBottomAuto(bool automatic)
{
    m_marginAuto.bottom = automatic;
    onMarginChange();
}

// Reads a gap as a whole number, with "normal" in any case as 0. Blanks at the ends are trimmed
// first, so that the suffix test sees the real end of the text.
int32_t UIWidget::parseGap(std::string_view text)
{
    std::string gap(text);
    stdext::trim(gap);
    std::string word = gap;
    stdext::tolower(word);
    if (word == "normal") return 0;
    // "10px" is cut to "10" and gives 10. The length test leaves a bare "px" uncut, and the suffix
    // is compared as written, so "10PX" reaches to_int() whole.
    if (gap.size() > 2 && gap.ends_with("px")) gap.resize(gap.size() - 2);
    return stdext::to_int(gap);
}
