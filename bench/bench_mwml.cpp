// Markup parsing against reading the same text line by line (the least any parser of a line-based format
// does), and parse time as a node's sibling count grows, which the merge rule of addChild must keep linear.
// A parse is timed until its document is destroyed, since freeing a tree is part of what every reader of
// markup pays. "allocs/node" counts native heap allocations per node of the parsed tree (a large document's
// arena chunks are mappings, not heap blocks); "getline_faults" and "parse_faults" the fresh pages each side
// touched (medians; a huge page counts once), which tell whether the heap handed the last iteration's memory
// back to the system, since that changes the times of both.
#include "allocationcounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>

#include <fmt/format.h>

#include "framework/core/markup/mwmldocument.h"

namespace {

// At least `bytes` of text in the shapes layouts and data documents have: nested widgets, key-value lines,
// quoted texts, lists, comments and blocks.
const std::string& generatedMarkup(int64_t bytes)
{
    static std::map<int64_t, std::string> texts;
    std::string& out = texts[bytes];
    for (int i = 0; out.size() < static_cast<size_t>(bytes); ++i) {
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
}

// Kept out of line, so that a callgrind run can count the instructions of each side on its own
// (callgrind_annotate --inclusive=yes).
__attribute__((noinline)) size_t readLines(const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    size_t lines = 0;
    while (std::getline(stream, line))
        lines += line.size() > 0 ? 1 : 0;
    return lines;
}

__attribute__((noinline)) void parseAndDestroy(const std::string& text)
{
    std::istringstream stream(text);
    MWMLDocumentPtr doc = MWMLDocument::parse(stream, "/bench.mwml");
    benchmark::DoNotOptimize(doc.get());
}

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

size_t countNodes(const MWMLNode& node)
{
    size_t count = 1;
    for (int i = 0; i < node.size(); ++i)
        count += countNodes(*node.at(i));
    return count;
}

double allocationsPerNode(const std::string& text)
{
    std::istringstream stream(text);
    const long before = g_allocations.load();
    const size_t nodes = countNodes(*MWMLDocument::parse(stream, "/bench.mwml"));
    return static_cast<double>(g_allocations.load() - before) / static_cast<double>(nodes);
}

// Each iteration reads the text line by line, then parses it and destroys the document, so that both sides
// meet the same state of the machine; the row's time is the parse's, and "x_getline" is the parse's median
// over the anchor's median.
void BM_ParseMarkup(benchmark::State& state)
{
    const std::string& text = generatedMarkup(state.range(0));
    state.counters["allocs/node"] = allocationsPerNode(text);
    std::vector<double> anchor;
    std::vector<double> parse;
    std::vector<double> anchorFaults;
    std::vector<double> parseFaults;
    for (auto _ : state) {
        const double start = minorFaults();
        anchor.push_back(secondsOf([&] { benchmark::DoNotOptimize(readLines(text)); }));
        const double middle = minorFaults();
        parse.push_back(secondsOf([&] { parseAndDestroy(text); }));
        state.SetIterationTime(parse.back());
        anchorFaults.push_back(middle - start);
        parseFaults.push_back(minorFaults() - middle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["getline_ms"] = median(anchor) * 1e3;
    state.counters["parse_ms"] = median(parse) * 1e3;
    state.counters["x_getline"] = median(parse) / median(anchor);
    state.counters["getline_faults"] = median(anchorFaults);
    state.counters["parse_faults"] = median(parseFaults);
}
// 10 MB for the comparison; 1 MB for instruction counts under callgrind.
BENCHMARK(BM_ParseMarkup)
    ->Arg(10 << 20)
    ->Arg(1 << 20)
    ->MinWarmUpTime(2)
    ->MinTime(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
