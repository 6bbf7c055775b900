// decompressLzma against the xz command decoding the same .xz file to /dev/null, in the same run. The
// "vs_xz" counter of the decoder's row is its fastest iteration over the command's fastest (the fastest
// runs are the least disturbed by other load on the machine).
#include "framework/core/archives/lzma.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <lzma.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

// Compares two decoders on one generated .xz stream of 200,000,000 decoded bytes. The fixture
// generates and encodes the data on first use, keeping it in memory for decodeLzma and on disk for
// the xz process. BM_XzCommand leaves its fastest time in g_xzFastest, which BM_DecompressLzma
// reads for its ratio, so the command's benchmark has to run first.
extern char** environ;

namespace {

constexpr size_t kOutputSize = 200'000'000;

// Asset-like bytes: runs of repeated values, short repeated phrases and some noise (about 4:1 with xz).
std::string makeData()
{
    std::string data;
    data.reserve(kOutputSize);
    std::mt19937 random(2024);
    const std::string phrases[] = {"<item id=\"", "\" name=\"", "sprite", "\"/>\n", "0000", "ffffff"};
    // Each round appends one piece of random kind and length, so the last may overshoot; the
    // resize after the loop cuts the data to the exact size.
    while (data.size() < kOutputSize) {
        switch (random() % 4) {
        case 0:
            data.append(4 + random() % 60, static_cast<char>(random()));
            break;
        case 1:
            data += phrases[random() % std::size(phrases)];
            break;
        case 2:
            data += std::to_string(random() % 100000);
            break;
        default:
            for (int i = 0, n = 1 + random() % 6; i < n; ++i)
                data += static_cast<char>(random());
        }
    }
    data.resize(kOutputSize);
    return data;
}

std::string encode(const std::string& data)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&stream, 1, LZMA_CHECK_CRC64) != LZMA_OK) throw std::runtime_error("xz encoder");
    // The whole input is encoded by a single lzma_code call, so the buffer must have its full size
    // at the start. Any result but LZMA_STREAM_END counts as failure, and the unused tail is cut
    // off afterwards.
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("xz encoding");
    out.resize(stream.total_out);
    lzma_end(&stream);
    return out;
}

// The .xz file, made once per run in the temporary directory.
struct Fixture
{
    Fixture()
    {
        encoded = encode(makeData());
        path = std::filesystem::temp_directory_path() / "marlwick-bench-lzma.xz";
        // The temporary stream closes at the end of this statement, so the file is written out
        // before xz opens it.
        std::ofstream(path, std::ios::binary).write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    }
    ~Fixture() { std::filesystem::remove(path); }

    std::string encoded;
    std::filesystem::path path;
};

// Built on the first call and destroyed at program exit, which removes the file. Both benchmarks
// call it before their timed loops, keeping generation and encoding out of the measurements.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// In seconds; stays 0 until BM_XzCommand has finished.
double g_xzFastest = 0;

void runXz(const std::filesystem::path& file)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable characters, so the arguments are held in named strings that outlive the
    // spawn call.
    std::string program = "xz";
    std::string flags = "-dc";
    std::string name = file.string();
    char* argv[] = {program.data(), flags.data(), name.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    // Waiting for the child makes the measured time cover its whole run. A failed spawn, a death
    // by signal and a non-zero exit code all throw.
    if (posix_spawnp(&pid, "xz", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("xz -dc failed");
    posix_spawn_file_actions_destroy(&actions);
}

void BM_XzCommand(benchmark::State& state)
{
    const auto& file = fixture().path;
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runXz(file);
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    g_xzFastest = fastest;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

void BM_DecompressLzma(benchmark::State& state)
{
    const std::string& encoded = fixture().encoded;
    ArchiveLimits limits;
    std::string output;
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!decodeLzma(encoded, output, limits) || output.size() != kOutputSize) state.SkipWithError("decoding");
        benchmark::DoNotOptimize(output.data());
        // Taken before the output is released, so freeing the memory does not count towards the
        // fastest time.
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        output = std::string(); // every run fills fresh memory, as a real download does
    }
    // Left out when the command's benchmark has not run, for example because of a filter. A value
    // above 1 means slower than xz.
    if (g_xzFastest > 0) state.counters["vs_xz"] = fastest / g_xzFastest;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

} // namespace

// The decoding happens in a child process, so this process's CPU time would miss it; real time is
// used instead.
BENCHMARK(BM_XzCommand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DecompressLzma)->Unit(benchmark::kMillisecond)->Iterations(5);
