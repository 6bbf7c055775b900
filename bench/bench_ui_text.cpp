// Widget text against the font work it is made of, in the same run. Coloured text: setColoredText of a 10 KB
// chat line (the pieces split out, their colours parsed, the spans taken out, the text laid out) against a
// bare scanner splitting the same line into the same text and colour runs ("vs_anchor"), and against that
// split followed by the font's glyph layout of the text ("vs_split_and_layout"). Labels: setText and the draw of
// 1,000 labels with new texts, recorded into a recorder that keeps nothing, against the glyph layout and
// quad fill of the same texts straight through the font. The "vs_anchor" counter of each project row is its
// fastest run over its anchor's fastest.
#include "discardingrecorder.h"
#include "fontbench.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/ui/uiwidget.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace fontbench;

constexpr int kLabels = 1000;
constexpr size_t kChatLineBytes = 10 * 1024;

// Chat messages as the game's scripts colour them: a coloured name, plain text, now and then a coloured
// link span.
std::string chatLine()
{
    std::mt19937 random(7);
    const char* const names[] = {"Aldren", "Mira", "Tobias", "Seraphine"};
    const char* const colors[] = {"#ffcc00", "#80c0ff", "#ff6060", "#a0ffa0"};
    std::string line;
    while (line.size() < kChatLineBytes) {
        line += std::string("{") + names[random() % 4] + ", " + colors[random() % 4] + "}: ";
        for (int word = 0; word < 6; ++word) {
            for (size_t letter = 0, length = 2 + random() % 7; letter < length; ++letter)
                line.push_back(static_cast<char>('a' + random() % 26));
            line.push_back(' ');
        }
        if (random() % 3 == 0) line += "{[text-event]look[/text-event], #c0a0ff} ";
    }
    return line;
}

double g_bareSplitFastest = 0;
double g_bareSplitAndLayoutFastest = 0;

// The chat line's text and colour runs as a bare scanner finds them: a "{" up to the next "}", the piece up to
// the last comma, the colour text after the comma and its space; the colours stay unparsed.
void bareSplit(const std::string& line, std::string& text, std::vector<std::pair<int, std::string_view>>& runs)
{
    text.clear();
    runs.clear();
    size_t from = 0;
    const auto plain = [&](size_t end) {
        if (end <= from) return;
        runs.emplace_back(static_cast<int>(text.size()), std::string_view());
        text.append(line, from, end - from);
    };
    while (true) {
        const size_t open = line.find('{', from);
        const size_t close = open == std::string::npos ? open : line.find('}', open);
        if (close == std::string::npos) break;
        const size_t comma = line.rfind(',', close);
        plain(open);
        runs.emplace_back(static_cast<int>(text.size()), std::string_view(line).substr(comma + 2, close - comma - 2));
        text.append(line, open + 1, comma - open - 1);
        from = close + 1;
    }
    plain(line.size());
}

void BM_BareScannerSplitsTheChatLine(benchmark::State& state)
{
    const std::string line = chatLine();
    std::string text;
    std::vector<std::pair<int, std::string_view>> runs;
    g_bareSplitFastest = fastestOf(state, line.size(), [&] {
        bareSplit(line, text, runs);
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(runs.data());
    });
}

// The split, then the glyph layout of the text that the widget also does.
void BM_BareScannerSplitsAndLaysOutTheChatLine(benchmark::State& state)
{
    const std::string line = chatLine();
    const BitmapFontPtr font = proportionalFont();
    std::string text;
    std::vector<std::pair<int, std::string_view>> runs;
    std::vector<Point> positions;
    g_bareSplitAndLayoutFastest = fastestOf(state, line.size(), [&] {
        bareSplit(line, text, runs);
        Size box;
        font->calculateGlyphsPositions(text, Fw::AlignCenter, positions, &box);
        benchmark::DoNotOptimize(positions.data());
    });
}

void BM_SetColoredTextOfTheChatLine(benchmark::State& state)
{
    const WidgetWorld world;
    const std::string line = chatLine();
    g_fonts.setDefaultWidgetFont(proportionalFont());
    const auto widget = std::make_shared<UIWidget>();
    widget->setRect({0, 0, 400, 20});
    const double fastest = fastestOf(state, line.size(), [&] {
        widget->setColoredText(line);
        benchmark::DoNotOptimize(widget->getText().data());
    });
    widget->destroy();
    g_fonts.setDefaultWidgetFont(nullptr);
    if (g_bareSplitFastest > 0) state.counters["vs_anchor"] = fastest / g_bareSplitFastest;
    if (g_bareSplitAndLayoutFastest > 0) state.counters["vs_split_and_layout"] = fastest / g_bareSplitAndLayoutFastest;
}

// Two sets of label texts, so that every pass gives each label a new text.
std::vector<std::string> labelTexts(int set)
{
    std::vector<std::string> texts;
    for (int i = 0; i < kLabels; ++i)
        texts.push_back((set == 0 ? "Health " : "Mana ") + std::to_string(i * 37 % 1000) + " / 1000");
    return texts;
}

Rect labelRect(int i)
{
    return {(i % 10) * 100, (i / 10) * 20, 100, 20};
}

double g_glyphFillFastest = 0;

void BM_FontLaysOutAndFillsTheLabelTexts(benchmark::State& state)
{
    const BitmapFontPtr font = proportionalFont();
    const std::vector<std::string> texts[] = {labelTexts(0), labelTexts(1)};
    std::vector<CoordsBufferPtr> coords;
    std::vector<std::vector<Point>> positions(kLabels);
    for (int i = 0; i < kLabels; ++i)
        coords.push_back(std::make_shared<CoordsBuffer>());
    int pass = 0;
    g_glyphFillFastest = fastestOf(state, kLabels, [&] {
        const std::vector<std::string>& set = texts[pass++ % 2];
        for (int i = 0; i < kLabels; ++i) {
            Size box;
            font->calculateGlyphsPositions(set[i], Fw::AlignCenter, positions[i], &box);
            font->fillTextCoords(coords[i], set[i], box, Fw::AlignCenter, labelRect(i), positions[i]);
        }
        benchmark::DoNotOptimize(coords.back()->getVertexCount());
    });
}

void BM_SetTextAndDrawTheLabels(benchmark::State& state)
{
    const WidgetWorld world;
    g_fonts.setDefaultWidgetFont(proportionalFont());
    DiscardingRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const std::vector<std::string> texts[] = {labelTexts(0), labelTexts(1)};
    std::vector<UIWidgetPtr> labels;
    for (int i = 0; i < kLabels; ++i) {
        labels.push_back(std::make_shared<UIWidget>());
        labels.back()->setRect(labelRect(i));
    }
    int pass = 0;
    const double fastest = fastestOf(state, kLabels, [&] {
        const std::vector<std::string>& set = texts[pass++ % 2];
        for (int i = 0; i < kLabels; ++i) {
            labels[i]->setText(set[i]);
            labels[i]->drawText(labels[i]->getRect());
        }
    });
    for (const auto& label : labels)
        label->destroy();
    g_ui.setDrawRecorder(nullptr);
    g_fonts.setDefaultWidgetFont(nullptr);
    if (g_glyphFillFastest > 0) state.counters["vs_anchor"] = fastest / g_glyphFillFastest;
}

} // namespace

BENCHMARK(BM_BareScannerSplitsTheChatLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareScannerSplitsAndLaysOutTheChatLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetColoredTextOfTheChatLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontLaysOutAndFillsTheLabelTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetTextAndDrawTheLabels)->Unit(benchmark::kMicrosecond);
