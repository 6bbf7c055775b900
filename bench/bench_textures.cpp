// 1,000 small PNG files loaded as textures through g_textures (read, decode, cache, upload) against reading
// and decoding the same files with our decoder alone and uploading with a bare glTexImage2D. The "vs_bare"
// counter of the texture manager's row is its fastest run over the anchor's fastest.
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "graphicsbench.h"

#include <GL/glew.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr int kFiles = 1000;
constexpr int kSide = 32;

// Sprite-like files: a few flat colours with soft noise, as small game images are.
struct SpriteFiles
{
    // Writes the files first and only then sets up g_resources, which is given the finished
    // directory and the name init.lua to find it by; that is why the small init.lua lies beside
    // the images.
    SpriteFiles()
    {
        directory = std::filesystem::temp_directory_path() / "marlwick-bench-textures";
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "init.lua") << "-- bench\n";
        // The fixed seed gives the same pixels, and so the same decoding work, on every run.
        std::mt19937 random(7);
        for (int i = 0; i < kFiles; ++i) {
            std::vector<uint8_t> pixels(kSide * kSide * 4);
            const uint8_t base = static_cast<uint8_t>(random());
            // Every fourth byte is alpha and stays 255. The others rise by 3 a column with noise
            // of 0 to 7 and wrap at 256: base 200 in column 31 with noise 7 gives 300, stored as
            // 44.
            for (size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = p % 4 == 3 ? 255 : static_cast<uint8_t>(base + (p / 4 % kSide) * 3 + random() % 8);
            std::ofstream out(directory / fmt::format("sprite{}.png", i), std::ios::binary);
            savePNG(out, kSide, kSide, 4, pixels.data());
            names.push_back(fmt::format("/sprite{}.png", i));
        }
        g_resources.init("bench_textures");
        g_resources.discoverWorkDirAmong({directory.string() + "/"}, "init.lua");
    }
    // g_resources lets go of the directory before it is removed. The error_code form of remove_all
    // reports a failure instead of throwing it out of a destructor.
    ~SpriteFiles()
    {
        g_resources.terminate();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path directory;
    std::vector<std::string> names;
};

// The files are made on the first call and shared by both benchmarks. Both call this after their
// display check, so nothing is written without a display.
SpriteFiles& spriteFiles()
{
    static SpriteFiles files;
    return files;
}

// Seconds of the anchor's fastest run, handed from one benchmark to the next; zero means that the
// anchor has not run, and then no ratio is reported.
double g_bareFastest = 0;

void BM_BareDecodeAndUpload(benchmark::State& state)
{
    if (!startBenchGraphics()) return state.SkipWithError("no display");
    const SpriteFiles& files = spriteFiles();
    std::vector<GLuint> names(kFiles);
    g_bareFastest = fastestGLRun(
        state, kFiles,
        [&] {
            for (int i = 0; i < kFiles; ++i) {
                const std::string bytes = g_resources.readFileContents(files.names[i]);
                ApngData decoded;
                // The return leaves only this lambda, so the files after a failed one are not
                // loaded in that run. Names still zero are ignored by glDeleteTextures.
                if (loadApng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), decoded,
                             files.names[i]) != 0)
                    return state.SkipWithError("decoding");
                glGenTextures(1, &names[i]);
                glBindTexture(GL_TEXTURE_2D, names[i]);
                // OpenGL copies the pixels before the call returns, so decoded may die at the end
                // of the pass.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.frame(0));
            }
        },
        [&] { glDeleteTextures(kFiles, names.data()); });
}

void BM_TextureManagerLoad(benchmark::State& state)
{
    if (!startBenchGraphics()) return state.SkipWithError("no display");
    const SpriteFiles& files = spriteFiles();
    std::vector<TexturePtr> textures(kFiles);
    const double fastest = fastestGLRun(
        state, kFiles,
        [&] {
            for (int i = 0; i < kFiles; ++i) {
                textures[i] = g_textures.getTexture(files.names[i]);
                textures[i]->create();
            }
        },
        [&] {
            // The references held here go first, then the cache's, then the deletes still pending.
            // With the cache left filled, the next run could be answered from it instead of from
            // the files.
            std::fill(textures.begin(), textures.end(), nullptr);
            g_textures.clearCache();
            g_textures.flushPendingDeletes();
        });
    if (g_bareFastest > 0) state.counters["vs_bare"] = fastest / g_bareFastest;
}

} // namespace

// The anchor has to be registered first, as its result is read by the row after it.
BENCHMARK(BM_BareDecodeAndUpload)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_TextureManagerLoad)->Unit(benchmark::kMillisecond)->Iterations(15);
