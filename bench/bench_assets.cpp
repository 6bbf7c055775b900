// The asset readers, each beside an anchor doing the least the same work needs, in the same run: loading a
// thing-type file of 40,000 types against reading and copying it once; a sprite sheet's decode against
// liblzma's raw decoder alone on the same data; a classic sprite's decode against clearing and copying its
// 4 KiB of pixels.
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/classicsprite.h"
#include "client/things/spritesheetfile.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/luaengine/luainterface.h"
#include "support/datwriter.h"
#include "support/sheetwriter.h"
#include "support/sprwriter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lzma.h>
#include <vector>

namespace {

constexpr int kThingTypes = 40000;

// A file of 40,000 items of one to four cells, some animated, with a few attributes each.
std::string thingTypeFile()
{
    DatFile dat;
    for (int i = 0; i < kThingTypes; ++i) {
        DatThing thing;
        thing.attributes = {DatAttribute::u16(0, static_cast<uint16_t>(i % 300)), DatAttribute::flag(5),
                            DatAttribute::u16Pair(21, 3, 215)};
        DatFrameGroup& group = thing.groups.front();
        // Width and height follow the same remainder, so an item is 1 x 1 or 2 x 2 and never
        // oblong, while the phases go from 1 to 3. Item 5, for example, is 2 x 2 with 3 phases.
        group.width = static_cast<uint8_t>(1 + i % 2);
        group.height = static_cast<uint8_t>(1 + i % 2);
        group.phases = static_cast<uint8_t>(1 + i % 3);
        dat.things[0].push_back(std::move(thing));
    }
    // The layout written here has to be the one the loader expects: Assets sets the same version,
    // 1098, and enables three features, so change the two places together.
    return DatWriter(1098, {true, true, true}).write(dat);
}

// Owns the directory on disk and the global managers that the thing-type benchmarks use, from the
// first call of assets() to the end of the program.
struct Assets
{
    Assets()
    {
        g_logger.setLevel(Fw::LogError);
        directory = std::filesystem::temp_directory_path() / "marlwick-bench-assets";
        std::filesystem::create_directories(directory);
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before anything reads it. Binary mode keeps the bytes as they were generated.
        std::ofstream(directory / "things.dat", std::ios::binary) << thingTypeFile();
        g_resources.init("bench_assets");
        g_resources.addSearchPath(directory.string());
        g_lua.init();
        g_things.init();
        g_gameConfig.setLastSupportedVersion(1400);
        g_game.setClientVersion(1098);
        g_game.enableFeature(Mwk::GameSpriteIds32Bit);
        g_game.enableFeature(Mwk::GameThingAnimators);
        g_game.enableFeature(Mwk::GameCreatureFrameGroups);
    }
    ~Assets()
    {
        // The managers are shut down in the reverse of the order they were started in, and the
        // directory goes last, once the resource manager that searches it has ended.
        g_things.terminate();
        g_lua.terminate();
        g_resources.terminate();
        std::filesystem::remove_all(directory);
    }
    std::filesystem::path directory;
};

Assets& assets()
{
    static Assets instance;
    return instance;
}

void BM_LoadThingTypeFile(benchmark::State& state)
{
    // Called for its effect alone: the first call generates the file and starts the managers,
    // which has to happen outside the timed loop.
    assets();
    for (auto _ : state)
        if (!g_things.loadDat("/things.dat")) state.SkipWithError("the generated file did not load");
    state.counters["types"] = static_cast<double>(g_things.getThingTypes(ThingCategoryItem).size() - 100);
}
BENCHMARK(BM_LoadThingTypeFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndCopyThingTypeFile(benchmark::State& state)
{
    assets();
    for (auto _ : state) {
        // Reads through the same resource manager and path as the loader, so that both rows
        // include the same cost of finding and reading the file.
        const std::string bytes = g_resources.readFileContents("/things.dat");
        std::vector<char> copy(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_ReadAndCopyThingTypeFile)->Unit(benchmark::kMillisecond);

const std::string& sheetFile()
{
    static const std::string file = SheetWriter{}.write(SheetWriter::bitmap(SheetWriter::cells(32, 32)));
    return file;
}

void BM_DecodeSpriteSheet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(spritesheetfile::decode(sheetFile()).data());
}
BENCHMARK(BM_DecodeSpriteSheet)->Unit(benchmark::kMicrosecond);

void BM_LzmaRawDecodeAlone(benchmark::State& state)
{
    // A default writer and the same cells as in sheetFile(), so that both rows decompress the same
    // picture; here only the compressed data is kept, without the rest of the sheet file.
    const SheetWriter writer;
    const std::string bitmap = SheetWriter::bitmap(SheetWriter::cells(32, 32));
    const std::string data = writer.compress(bitmap);
    lzma_options_lzma options{};
    // The preset fills in every option, so it has to come before the four values below, which it
    // would otherwise overwrite. A raw stream has no header to carry them, and the decoder must be
    // given those the writer compressed with.
    lzma_lzma_preset(&options, 6);
    options.lc = writer.lc;
    options.lp = writer.lp;
    options.pb = writer.pb;
    options.dict_size = writer.dictionarySize;
    // liblzma reads the chain up to the entry with LZMA_VLI_UNKNOWN. The chain only points to the
    // options, which therefore have to outlive the loop.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Allocated once, before the loop, which leaves the decoder's own work as what is timed.
    std::vector<uint8_t> out(spritesheetfile::kMaxBitmapBytes);
    for (auto _ : state) {
        // Both are positions the decoder starts from and moves forward on success, so each pass
        // has to begin again at zero.
        size_t in = 0;
        size_t written = 0;
        // The stream's end marker follows a full buffer, which the one-call decoder reports as a buffer error.
        const lzma_ret result = lzma_raw_buffer_decode(filters, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                                       &in, data.size(), out.data(), &written, out.size());
        if (result != LZMA_OK && result != LZMA_BUF_ERROR) state.SkipWithError("lzma_raw_buffer_decode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LzmaRawDecodeAlone)->Unit(benchmark::kMicrosecond);

// An opaque 32 × 32 sprite in short runs, as a drawn one is.
std::vector<uint8_t> spriteRuns()
{
    std::vector<uint8_t> rgba(32 * 32 * 4, 0);
    for (size_t i = 0; i < 32 * 32; ++i)
        if (i % 7 != 0) {
            rgba[i * 4] = static_cast<uint8_t>(i);
            rgba[i * 4 + 1] = 80;
            rgba[i * 4 + 2] = 160;
            rgba[i * 4 + 3] = 255;
        }
    const std::string file = SprWriter(false, false).write(0, {SprWriter::runsOf(rgba)});
    return {file.begin() + 15, file.end()};
}

void BM_DecodeClassicSprite(benchmark::State& state)
{
    const std::vector<uint8_t> runs = spriteRuns();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeClassicSprite(runs, 32, false));
}
BENCHMARK(BM_DecodeClassicSprite);

void BM_ClearAndCopySpritePixels(benchmark::State& state)
{
    const std::vector<uint8_t> source(32 * 32 * 4, 7);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memset(target.data(), 0, target.size());
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearAndCopySpritePixels);

} // namespace
