#include "framework/graphics/fonts/bitmapfont.h"

#include <algorithm>

namespace {

constexpr uint32_t kNoBreakSpace = 0x00A0;
constexpr uint32_t kSoftHyphen = 0x00AD;
constexpr uint32_t kZeroWidthSpace = 0x200B;
constexpr uint32_t kWordJoiner = 0x2060;

struct Character
{
    uint32_t codePoint;
    size_t length;
};

// Lenient on purpose: the bytes after a lead byte are taken as they are, and a lead byte that starts no
// sequence, or one cut off by the end of the text, is a character of its own whose code point is the byte.
Character decodeCharacter(std::string_view text, size_t at)
{
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t length = 1;
    uint32_t codePoint = lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    }
    if (length == 1 || at + length > text.size()) return {lead, 1};
    for (size_t k = 1; k < length; ++k)
        codePoint = codePoint << 6 | (static_cast<uint8_t>(text[at + k]) & 0x3F);
    return {codePoint, length};
}

bool isCjk(uint32_t codePoint)
{
    return (codePoint >= 0x4E00 && codePoint <= 0x9FFF) || (codePoint >= 0x3400 && codePoint <= 0x4DBF) ||
           (codePoint >= 0x3040 && codePoint <= 0x30FF) || (codePoint >= 0xAC00 && codePoint <= 0xD7AF);
}

// The state of one wrap: the output so far, the width of its last line, and the last place the line may
// break at (b), with the line width there and whether a hyphen goes there.
class LineBreaker
{
public:
    LineBreaker(std::string& output, const TextWrapOptions& options, TextColorRuns* colors)
        : m_output(output), m_options(options), m_colors(colors)
    {}

    int width() const { return m_width; }
    bool hasBreakPosition() const { return m_breakPosition >= 0; }
    void widen(int width) { m_width += width; }

    void markBreakPosition(bool hyphen)
    {
        m_breakPosition = static_cast<long>(m_output.size());
        m_widthAtBreak = m_width;
        m_hyphenAtBreak = hyphen;
    }

    // A newline of the text itself.
    void newLine()
    {
        m_output.push_back('\n');
        m_width = 0;
        forgetBreakPosition();
    }

    // At the break position the text already written after it moves to the new line with its width; without
    // one the line ends where the output ends, with a hyphen when forced and hyphenation is automatic.
    void breakLine(bool force)
    {
        if (m_breakPosition >= 0) {
            if (m_hyphenAtBreak) insert(static_cast<size_t>(m_breakPosition++), '-');
            insert(static_cast<size_t>(m_breakPosition), '\n');
            m_width = std::max(0, m_width - m_widthAtBreak);
        } else {
            if (force && m_options.hyphens == TextWrapOptions::HyphensAuto) insert(m_output.size(), '-');
            insert(m_output.size(), '\n');
            m_width = 0;
        }
        forgetBreakPosition();
    }

private:
    void forgetBreakPosition()
    {
        m_breakPosition = -1;
        m_widthAtBreak = 0;
        m_hyphenAtBreak = false;
    }

    void insert(size_t at, char byte)
    {
        m_output.insert(m_output.begin() + static_cast<std::ptrdiff_t>(at), byte);
        if (!m_colors) return;
        for (auto& [start, color] : *m_colors)
            if (start > static_cast<int>(at)) ++start;
    }

    std::string& m_output;
    const TextWrapOptions& m_options;
    TextColorRuns* m_colors;
    int m_width = 0;
    long m_breakPosition = -1;
    int m_widthAtBreak = 0;
    bool m_hyphenAtBreak = false;
};

} // namespace

std::string BitmapFont::wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options,
                                 TextColorRuns* colors) const
{
    if (text.empty() || maxWidth < 1) return std::string(text);

    const int spacing = m_glyphSpacing.width();
    const auto byteWidth = [&](uint8_t byte) {
        const int advance = m_glyphsAdvance[byte];
        return spacing + (advance > 0 ? advance : m_glyphsSize[byte].width());
    };
    // A lone byte by its advance and the spacing after it; the bytes of a sequence as the font lays them out.
    const auto characterWidth = [&](std::string_view bytes) {
        return bytes.size() == 1 ? byteWidth(static_cast<uint8_t>(bytes[0])) : calculateTextRectSize(bytes).width();
    };
    const bool breaksWords = options.overflowWrap == TextWrapOptions::OverflowWrapBreakWord ||
                             options.overflowWrap == TextWrapOptions::OverflowWrapAnywhere ||
                             options.wordBreak == TextWrapOptions::WordBreakBreakAll;

    std::string output;
    output.reserve(text.size() + text.size() / 8);
    LineBreaker line(output, options, colors);
    // A character that does not fit: at the break position when there is one, else forced when the options
    // let words break.
    const auto breakBefore = [&](int width, bool mayForce) {
        if (line.width() + width <= maxWidth) return;
        line.breakLine(!line.hasBreakPosition() && mayForce);
    };

    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == '\n') {
            line.newLine();
            ++i;
            continue;
        }
        const Character character = decodeCharacter(text, i);
        const std::string_view bytes = text.substr(i, character.length);
        const uint32_t codePoint = character.codePoint;
        i += character.length;

        if ((codePoint == kNoBreakSpace && options.allowNoBreakSpace) ||
            (codePoint == kWordJoiner && options.allowWordJoiner)) {
            const int width = characterWidth(bytes);
            if (line.width() + width > maxWidth) line.breakLine(true);
            output.append(bytes);
            line.widen(width);
        } else if (codePoint == kZeroWidthSpace && options.allowZeroWidthSpace) {
            line.markBreakPosition(false);
        } else if (codePoint == kSoftHyphen && options.allowSoftHyphen) {
            line.markBreakPosition(options.hyphens == TextWrapOptions::HyphensManual ||
                                   options.hyphens == TextWrapOptions::HyphensAuto);
        } else if (character.length > 1 || byte >= 128) {
            const int width = characterWidth(bytes);
            breakBefore(width, breaksWords || (!options.keepCjkWhole && isCjk(codePoint)));
            output.append(bytes);
            line.widen(width);
        } else if (byte == ' ' || byte == '\t') {
            const int width = byteWidth(' ');
            if (line.width() + width <= maxWidth) {
                output.push_back(' ');
                line.widen(width);
                line.markBreakPosition(false);
            } else {
                // The space stays at the start of the new line and no break position is kept.
                line.breakLine(false);
                output.push_back(' ');
                line.widen(width);
            }
        } else if (byte == '-') {
            const int width = byteWidth(byte);
            if (line.width() + width > maxWidth) line.breakLine(false);
            output.push_back('-');
            line.widen(width);
            line.markBreakPosition(false);
        } else {
            const int width = byteWidth(byte);
            breakBefore(width, breaksWords);
            output.push_back(static_cast<char>(byte));
            line.widen(width);
        }
    }
    return output;
}
