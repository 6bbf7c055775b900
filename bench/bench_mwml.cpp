// Markup parsing against reading the same text line by line (the least any parser of a line-based format
// does), and parse time as a node's sibling count grows, which the merge rule of addChild must keep linear.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "framework/core/markup/mwmldocument.h"

namespace {

// Memory that one run frees is kept for the next, as in a running client, so that the figures compare the
// work of parsing rather than the first touch of fresh pages (which costs more than the parse itself on a
// virtual machine). The warm-up runs make those pages.
const int kKeepFreedMemory = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    return 0;
}();

// About 10 MB in the shapes layouts and data documents have: nested widgets, key-value lines, quoted texts,
// lists, comments and blocks.
const std::string& generatedMarkup()
{
    static const std::string text = [] {
        std::string out;
        for (int i = 0; out.size() < 10 * 1024 * 1024; ++i) {
            out += fmt::format("// window {0}\n"
                               "Window{0} < MainWindow\n"
                               "  id: window{0}\n"
                               "  size: 200 100\n"
                               "  anchors.top: parent.top\n"
                               "  text: \"Hello \\\"world\\\" {0}\"\n"
                               "  color: #ffcc00\n"
                               "  list: [a, b, c]\n"
                               "\n"
                               "  Label\n"
                               "    id: label{0}\n"
                               "    text: Name\n"
                               "    margin-left: 4\n"
                               "  Button\n"
                               "    id: ok{0}\n"
                               "    text: OK\n"
                               "    @onClick: |\n"
                               "      modules.client.ok({0})\n"
                               "      return true\n"
                               "  - item one\n"
                               "  - item two\n",
                               i);
        }
        return out;
    }();
    return text;
}

size_t readLines(const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    size_t lines = 0;
    while (std::getline(stream, line))
        lines += line.size() > 0 ? 1 : 0;
    return lines;
}

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GetlineAnchor(benchmark::State& state)
{
    const std::string& text = generatedMarkup();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GetlineAnchor)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// The parse alone (the document is destroyed outside the measure); reports the ratio to the anchor measured
// in the same process as the counter "x_getline".
void BM_ParseMarkup(benchmark::State& state)
{
    const std::string& text = generatedMarkup();
    double anchor = 1e9;
    for (int i = 0; i < 5; ++i)
        anchor = std::min(anchor, secondsOf([&] { benchmark::DoNotOptimize(readLines(text)); }));

    double total = 0;
    for (auto _ : state) {
        std::istringstream stream(text);
        MWMLDocumentPtr doc;
        const double seconds = secondsOf([&] { doc = MWMLDocument::parse(stream, "/bench.mwml"); });
        state.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["x_getline"] = total / static_cast<double>(state.iterations()) / anchor;
}
BENCHMARK(BM_ParseMarkup)->MinWarmUpTime(2)->MinTime(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void parseSiblings(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::istringstream stream(text);
        benchmark::DoNotOptimize(MWMLDocument::parse(stream, "/siblings.mwml"));
    }
    state.SetComplexityN(state.range(0));
}

// n siblings with tags of their own, each unique: every addChild looks for a namesake and finds none.
void BM_ParseUniqueSiblings(benchmark::State& state)
{
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("key{}: value {}\n", i, i);
    parseSiblings(state, text);
}
BENCHMARK(BM_ParseUniqueSiblings)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// n siblings, then n more lines that each replace the last of them.
void BM_ParseReplacedSiblings(benchmark::State& state)
{
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("key{}: value\n", i);
    for (int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("key{}: again {}\n", state.range(0) - 1, i);
    parseSiblings(state, text);
}
BENCHMARK(BM_ParseReplacedSiblings)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// n plain siblings of one tag (a layout's many labels), each of which must pass the unique-sibling check.
void BM_ParseRepeatedSiblings(benchmark::State& state)
{
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "Label\n  text: x\n";
    parseSiblings(state, text);
}
BENCHMARK(BM_ParseRepeatedSiblings)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

} // namespace
