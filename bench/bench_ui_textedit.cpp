// One keystroke in a multi-line text edit of 1,000 and of 10,000 characters, from the typed character to the finished layout
// (the new text, its displayed form and index maps, the glyph places, the scroll to the cursor and every
// glyph's screen and texture rect), against the font placing the glyphs of the same text alone. Each
// iteration types a character in the middle of the text and erases it again: two keystrokes. The
// "vs_anchor" counter is the edit's fastest run over the anchor's fastest.
//
// And 1,000 appends at the end of a text of a megabyte, a word or a line break each, against one setText of
// the whole text they make: appends cost what they add, so the thousand together stay near the one setText
// (a ratio of 1,000 would mean that each laid the whole text out again), and the same pieces inserted at the
// front of the text, where each moves the whole text along.
#include "fontbench.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/ui/textedit/uitextedit.h"
#include "widgetworld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = 10'000;
constexpr size_t kLargeTextLength = 1 << 20;
constexpr size_t kLineLength = 80;
// Each iteration types a character and erases it.
constexpr size_t kKeystrokes = 2;
constexpr size_t kAppends = 1'000;

// Words of 2 to 9 letters and lines of 80 characters.
std::string benchText(size_t length)
{
    std::string text;
    text.reserve(length);
    for (size_t i = 0; text.size() < length; ++i) {
        if (text.size() % (kLineLength + 1) == kLineLength)
            text += '\n';
        else
            text += i % 7 == 3 ? ' ' : static_cast<char>('a' + i % 26);
    }
    return text;
}

// The anchor's fastest run per text length.
std::map<size_t, double> g_anchorFastest;

void BM_FontPlacesTheGlyphs(benchmark::State& state)
{
    const auto length = static_cast<size_t>(state.range(0));
    const BitmapFontPtr font = fontbench::proportionalFont();
    const std::string text = benchText(length);
    std::vector<Point> positions;
    g_anchorFastest[length] = fontbench::fastestOf(state, kKeystrokes, [&] {
        for (size_t keystroke = 0; keystroke < kKeystrokes; ++keystroke) {
            Size box;
            font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
            benchmark::DoNotOptimize(box);
        }
        benchmark::ClobberMemory();
    });
}

void BM_KeystrokeToLayout(benchmark::State& state)
{
    const auto length = static_cast<size_t>(state.range(0));
    const WidgetWorld world;
    g_fonts.setDefaultWidgetFont(fontbench::proportionalFont());
    auto edit = std::make_shared<UITextEdit>();
    edit->setMultiline(true);
    edit->setRect({0, 0, 400, 300});
    edit->setText(benchText(length));
    edit->setCursorPos(static_cast<int32_t>(length / 2));
    const double fastest = fontbench::fastestOf(state, kKeystrokes, [&] {
        // Read after each keystroke: a change is laid out when the edit is next looked at.
        edit->appendText("x");
        benchmark::DoNotOptimize(edit->getTextTotalSize());
        edit->removeCharacter(false);
        benchmark::DoNotOptimize(edit->getTextTotalSize());
    });
    state.counters["us_per_keystroke"] = fastest / kKeystrokes * 1e6;
    if (g_anchorFastest[length] > 0) state.counters["vs_anchor"] = fastest / g_anchorFastest[length];
    edit->destroy();
    g_fonts.setDefaultWidgetFont(nullptr);
}

const char* appended(size_t i)
{
    return i % 10 == 9 ? "\n" : "word ";
}

// The fastest run of `work`, each run after an untimed `setUp`.
template <typename SetUp, typename Work> double fastestAfter(benchmark::State& state, SetUp setUp, Work work)
{
    double fastest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        setUp();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

std::shared_ptr<UITextEdit> largeEdit()
{
    g_fonts.setDefaultWidgetFont(fontbench::proportionalFont());
    auto edit = std::make_shared<UITextEdit>();
    edit->setMultiline(true);
    edit->setRect({0, 0, 400, 300});
    return edit;
}

double g_setTextFastest = 0;

// Each side out of line, so that callgrind counts it alone: --toggle-collect='*setTheWholeText*' and
// --toggle-collect='*typeThePieces*'.
[[gnu::noinline]] void setTheWholeText(UITextEdit& edit, const std::string& text)
{
    edit.setText(text);
    edit.setCursorPos(-1);
    benchmark::DoNotOptimize(edit.getTextTotalSize());
}
[[gnu::noinline]] void typeThePieces(UITextEdit& edit)
{
    for (size_t i = 0; i < kAppends; ++i)
        edit.appendText(appended(i));
    benchmark::DoNotOptimize(edit.getTextTotalSize());
}

void BM_SetTextOfALargeText(benchmark::State& state)
{
    const WidgetWorld world;
    const auto edit = largeEdit();
    std::string text = benchText(kLargeTextLength);
    for (size_t i = 0; i < kAppends; ++i)
        text += appended(i);
    g_setTextFastest = fastestAfter(
        state, [&] { edit->setText(""); },
        [&] { setTheWholeText(*edit, text); });
    edit->destroy();
    g_fonts.setDefaultWidgetFont(nullptr);
}

// The thousand pieces typed at `cursor` (-1: the end) of the megabyte, against one setText of the whole.
void piecesIntoALargeText(benchmark::State& state, int32_t cursor)
{
    const WidgetWorld world;
    const auto edit = largeEdit();
    const std::string text = benchText(kLargeTextLength);
    const double fastest = fastestAfter(
        state,
        [&] {
            edit->setText("");
            edit->setText(text);
            edit->setCursorPos(cursor);
        },
        [&] { typeThePieces(*edit); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAppends));
    if (g_setTextFastest > 0) state.counters["vs_anchor"] = fastest / g_setTextFastest;
    edit->destroy();
    g_fonts.setDefaultWidgetFont(nullptr);
}

void BM_AppendsToALargeText(benchmark::State& state)
{
    piecesIntoALargeText(state, -1);
}

// The same thousand pieces inserted at the front of the megabyte, the cursor left where setText put it, as
// a script that never moves it does: the changes of one frame are laid out once, when the size is read,
// and each insert moves the text after it once, so the thousand stay near one setText of a text of the same
// size and make.
void BM_InsertsAtTheFrontOfALargeText(benchmark::State& state)
{
    piecesIntoALargeText(state, 0);
}

} // namespace

BENCHMARK(BM_FontPlacesTheGlyphs)->ArgName("chars")->Arg(1'000)->Arg(kTextLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToLayout)->ArgName("chars")->Arg(1'000)->Arg(kTextLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetTextOfALargeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendsToALargeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertsAtTheFrontOfALargeText)->Unit(benchmark::kMillisecond);
