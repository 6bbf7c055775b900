// A 100 MB file read whole through the resource manager (PhysicsFS, readFileContents) against
// std::ifstream reading the same file into a string, in the same run. Both read from the page cache once
// the first iteration has warmed it. The "vs_ifstream" counter of the resource manager's row is its time
// over the anchor's.
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Times whole reads of one large file of random bytes through two paths. A shared fixture, built
// when the first benchmark asks for it, writes the file to the temporary directory and adds that
// directory to the resource manager's search path; at exit it undoes both. The ifstream row is
// registered first and leaves its mean seconds per read in a global, which the manager's row
// divides by.
constexpr size_t kFileSize = 100'000'000;

struct BenchFile
{
    std::filesystem::path directory;
    std::filesystem::path file;

    BenchFile()
    {
        directory = std::filesystem::temp_directory_path() / "marlwick-bench-resources";
        std::filesystem::create_directories(directory);
        file = directory / "big.bin";
        // A file left by an earlier run is reused if its size matches; a partly written one is
        // made anew.
        if (!std::filesystem::exists(file) || std::filesystem::file_size(file) != kFileSize) {
            std::string data(kFileSize, '\0');
            std::mt19937_64 random(11);
            // The size is a multiple of 8, so 12,500,000 values fill the file exactly.
            for (size_t i = 0; i + 8 <= data.size(); i += 8) {
                const uint64_t value = random();
                std::memcpy(data.data() + i, &value, 8);
            }
            // The temporary stream closes at the end of this statement, so the data is written out
            // before anything reads it.
            std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        g_resources.init("bench_resources");
        g_resources.addSearchPath(directory.string());
    }
    ~BenchFile()
    {
        g_resources.terminate();
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

BenchFile& benchFile()
{
    static BenchFile file;
    return file;
}

double g_anchorSeconds = 0;

std::string readWithIfstream(const std::filesystem::path& path)
{
    // Opened at the end so that tellg gives the size; the seek back to 0 is then needed before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<size_t>(in.tellg());
    std::string content(size, '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(size));
    return content;
}

template <typename Read> double timePerRead(benchmark::State& state, Read read)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string content = read();
        // The clock stops before the size check and before the string is freed, so neither counts
        // in the ratio.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (content.size() != kFileSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(content.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
    return seconds / static_cast<double>(state.iterations());
}

void BM_Anchor_Ifstream(benchmark::State& state)
{
    const auto& file = benchFile().file;
    // The framework may call this several times with growing iteration counts; the last call's
    // mean stays.
    g_anchorSeconds = timePerRead(state, [&] { return readWithIfstream(file); });
}

void BM_ResourceManager_ReadFileContents(benchmark::State& state)
{
    // Makes the file and the search path before the timing starts, also when this row runs alone.
    benchFile();
    const double seconds = timePerRead(state, [] { return g_resources.readFileContents("/big.bin"); });
    if (g_anchorSeconds > 0) state.counters["vs_ifstream"] = seconds / g_anchorSeconds;
}

} // namespace

BENCHMARK(BM_Anchor_Ifstream)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ResourceManager_ReadFileContents)->Unit(benchmark::kMillisecond)->MinTime(2.0);
