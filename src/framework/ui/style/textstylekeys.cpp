#include "framework/core/logger.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

// The text attributes, read in a pass of their own after the base attributes, so that the text is laid out
// in the widget's styled rect. The TrueType settings are gathered first: a face is loaded once, with its
// size and outline together, and then takes the place of a "font" of the same style.

namespace {
struct TrueTypeStyle
{
    std::string file;
    int32_t size{12};
    int32_t strokeWidth{0};
    Color strokeColor{Color::black};
    bool named{false};

    // "2 red": the width, then the colour when one follows.
    void readStroke(const std::string& text)
    {
        std::istringstream in(text);
        int32_t width = 0;
        if (!(in >> width)) width = 0;
        strokeWidth = width;
        if (std::string word; in >> word) strokeColor = Color(word);
    }

    void read(const MWMLNodePtr& attribute)
    {
        const std::string_view tag = attribute->tagView();
        if (StyleAttributes::kindOfTag(tag) != StyleAttributes::TrueType) return;
        if (tag == "ttf-font-size")
            size = attribute->value<int32_t>();
        else if (tag == "ttf-font") {
            file = styleText(attribute);
            named = true;
        } else if (tag == "ttf-stroke" || tag == "stroke")
            readStroke(styleText(attribute));
        else if (tag == "ttf-stroke-width")
            strokeWidth = attribute->value<int32_t>();
        else if (tag == "ttf-stroke-color")
            strokeColor = attribute->value<Color>();
    }
};

uint8_t channelByte(float channel)
{
    return static_cast<uint8_t>(static_cast<int>(channel * 255.0f) % 256);
}

// A whole number of any size, clamped to the lengths a text can be cut to; anything else goes to the cast,
// which raises its error for a value that is not a whole number.
uint16_t overflowLengthOf(const MWMLNodePtr& node)
{
    constexpr uint64_t kLongest = std::numeric_limits<uint16_t>::max();
    const std::string text = styleText(node);
    const bool negative = text.starts_with('-');
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (digits.empty() || end != digits.data() + digits.size())
        return static_cast<uint16_t>(std::clamp<int>(node->value<int>(), 0, kLongest));
    if (negative) return 0;
    return static_cast<uint16_t>(error == std::errc::result_out_of_range ? kLongest : std::min(magnitude, kLongest));
}
} // namespace

std::span<const StyleKey> UIWidget::textStyleKeys()
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    static constexpr StyleKey textKeys[] = {
        {"text", [](W& w, N n) { w.setText(styleText(n)); }},
        {"text-align", [](W& w, N n) { w.setTextAlign(Fw::translateAlignment(styleText(n))); }},
        {"text-offset", [](W& w, N n) { w.setTextOffset(n->value<Point>()); }},
        {"text-wrap", [](W& w, N n) { w.setTextWrap(n->value<bool>()); }},
        {"text-auto-resize", [](W& w, N n) { w.setTextAutoResize(n->value<bool>()); }},
        {"text-horizontal-auto-resize", [](W& w, N n) { w.setTextHorizontalAutoResize(n->value<bool>()); }},
        {"text-vertical-auto-resize", [](W& w, N n) { w.setTextVerticalAutoResize(n->value<bool>()); }},
        {"text-only-upper-case",
         [](W& w, N n) {
             w.setProperty(PropTextOnlyUpperCase, n->value<bool>());
             w.setText(w.m_text);
         }},
        {"font-scale", [](W& w, N n) { w.setFontScale(n->value<float>()); }},
        {"font-size",
         [](W& w, N n) {
             // "12px" and "12" both give 12; a tenth of the size is the scale.
             if (const int size = stdext::to_int(styleText(n)); size > 0)
                 w.setFontScale(static_cast<float>(size) / 10.0f);
         }},
        {"word-break", [](W& w, N n) { w.m_textWrapOptions.wordBreak = wordBreakFromStyle(styleText(n)); }},
        {"overflow-wrap", [](W& w, N n) { w.m_textWrapOptions.overflowWrap = overflowWrapFromStyle(styleText(n)); }},
        {"hyphens", [](W& w, N n) { w.m_textWrapOptions.hyphens = hyphensFromStyle(styleText(n)); }},
        {"text-lang", [](W& w, N n) { w.m_textWrapOptions.language = styleText(n); }},
        {"text-overflow-length", [](W& w, N n) { w.setTextOverflowLength(overflowLengthOf(n)); }},
        {"text-overflow-character", [](W& w, N n) { w.setTextOverflowCharacter(styleText(n)); }},
    };
    return textKeys;
}

void UIWidget::parseTextStyle(const StyleAttributes& attributes)
{
    TrueTypeStyle trueType;
    if (attributes.has(StyleAttributes::TrueType)) {
        for (const StyleAttribute& attribute : attributes.list)
            trueType.read(attribute.node);
    }
    if (!trueType.file.empty()) {
        const Color& stroke = trueType.strokeColor;
        g_logger.debug("parseTextStyle: setting TTF font '{}' size {} stroke {} rgba({},{},{},{})", trueType.file,
                       trueType.size, trueType.strokeWidth, channelByte(stroke.r()), channelByte(stroke.g()),
                       channelByte(stroke.b()), channelByte(stroke.a()));
        setTTFFont(trueType.file, trueType.size, trueType.strokeWidth, trueType.strokeColor);
    }
    if (!attributes.has(StyleAttributes::TextKeys | StyleAttributes::Font)) return;
    for (const StyleAttribute& attribute : attributes.list) {
        if (isDestroyed()) return;
        if (attribute.node->tagView() == "font") {
            if (!trueType.named) setFont(styleText(attribute.node));
            continue;
        }
        if (attribute.readIn(StylePass::Text)) attribute.read(*this, attribute.node);
    }
}
