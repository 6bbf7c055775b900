// Animated texts: a frame of 500 rising texts drawn into the texts pool (pool 3), against 500 CachedText::draw
// calls of the same texts at fixed rectangles; "vs_cached_text" is the fastest texts frame over the fastest
// anchor frame. Merging: 10,000 numeric texts taken into one text of their square, against std::from_chars of
// the same two strings and their addition; "vs_from_chars" is the fastest merging run over the fastest anchor
// run. The texts use the demo's glyph sheet, as the game draws them.
#include "client/game-objects/animatedtext.h"
#include "drawpoolbench.h"
#include "framework/core/clock.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 500;
constexpr int kMerges = 10'000;
constexpr int kRed = 180;
const Rect kVisible(0, 0, 1280, 960);

// The draw pools and the demo font as the default font, kept for the executable's life.
struct TextBench
{
    TextBench()
    {
        g_resources.init("bench_texts");
        g_resources.addSearchPath(MARLWICK_SOURCE_DIR "/data");
        if (!g_fonts.importFont("/fonts/sans-11.mwfont")) std::abort();
    }
    DrawPoolBench drawPools;
};

void startTextBench()
{
    static TextBench bench;
}

Point destOf(int i)
{
    return Point((i % 25) * 48, 100 + (i / 25) * 40);
}

// Each side's work in a function of its own, so that callgrind can count the instructions of either.
[[gnu::noinline]] void drawAnimatedTexts(const std::vector<std::shared_ptr<AnimatedText>>& texts)
{
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i]->drawText(destOf(static_cast<int>(i)), kVisible);
}

[[gnu::noinline]] void drawCachedTexts(std::vector<CachedText>& texts)
{
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].draw(Rect(destOf(static_cast<int>(i)), texts[i].getTextSize()), Color::from8bit(kRed));
}

[[gnu::noinline]] int64_t mergeTexts(const std::vector<AnimatedText>& others)
{
    int64_t merged = 0;
    AnimatedText receiver("0", kRed);
    for (const AnimatedText& other : others)
        merged += receiver.merge(other) ? 1 : 0;
    benchmark::DoNotOptimize(receiver.getText());
    return merged;
}

[[gnu::noinline]] int64_t addFromChars(const std::vector<std::string>& numbers)
{
    int64_t sum = 0;
    const std::string receiver = "0";
    for (const std::string& number : numbers) {
        int64_t a = 0;
        int64_t b = 0;
        std::from_chars(receiver.data(), receiver.data() + receiver.size(), a);
        std::from_chars(number.data(), number.data() + number.size(), b);
        sum += a + b;
    }
    return sum;
}

void BM_AnimatedTextsAgainstCachedTexts(benchmark::State& state)
{
    startTextBench();
    std::vector<std::shared_ptr<AnimatedText>> texts;
    std::vector<CachedText> anchors(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        const std::string number = std::to_string(i * 37 % 1000);
        texts.push_back(std::make_shared<AnimatedText>(number, kRed));
        anchors[static_cast<size_t>(i)].setFont(g_fonts.getDefaultFont());
        anchors[static_cast<size_t>(i)].setText(number);
    }

    DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND_MAP);
    const auto frame = [&](auto draw) {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND_MAP, draw);
        pool.takeNewFrame();
    };
    // The texts rise a little every frame; the clock starts again before they would have faded.
    int64_t frameTime = 0;
    const auto textsFrame = [&] {
        frameTime = (frameTime + 16) % 800;
        g_clock.set(1'000'000'000 + frameTime * 1000);
        frame([&] { drawAnimatedTexts(texts); });
    };
    const auto anchorFrame = [&] { frame([&] { drawCachedTexts(anchors); }); };
    g_clock.set(1'000'000'000);
    // Their removal, queued on the text dispatcher, which does not run here, never comes.
    for (const auto& text : texts)
        text->onAppear();
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        textsFrame();
        anchorFrame();
    }
    const auto [textsFastest, anchorFastest] = fastestRuns(state, textsFrame, anchorFrame);
    state.counters["vs_cached_text"] = textsFastest / anchorFastest;
    state.counters["ns_per_text"] = textsFastest * 1e9 / kTexts;
}

void BM_MergingNumericTextsAgainstFromChars(benchmark::State& state)
{
    startTextBench();
    std::vector<std::string> numbers;
    std::vector<AnimatedText> others;
    others.reserve(kMerges);
    for (int i = 0; i < kMerges; ++i) {
        numbers.push_back(std::to_string((i * 7919) % 2000 - 1000));
        others.emplace_back(numbers.back(), kRed);
    }

    g_clock.set(1'000'000'000);
    int64_t merged = 0;
    const auto merging = [&] { merged += mergeTexts(others); };
    int64_t anchorSum = 0;
    const auto anchor = [&] {
        anchorSum += addFromChars(numbers);
        benchmark::DoNotOptimize(anchorSum);
    };
    const auto [mergingFastest, anchorFastest] = fastestRuns(state, merging, anchor);
    if (merged % kMerges != 0) state.SkipWithError("a merge was refused");
    state.counters["vs_from_chars"] = mergingFastest / anchorFastest;
    state.counters["ns_per_merge"] = mergingFastest * 1e9 / kMerges;
}

} // namespace

BENCHMARK(BM_AnimatedTextsAgainstCachedTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergingNumericTextsAgainstFromChars)->Unit(benchmark::kMicrosecond);
