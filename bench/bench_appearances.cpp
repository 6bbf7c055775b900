// Appearances: g_things.loadAppearances of a generated file of 30,000 objects (read, parse, build the thing
// types, free) against protobuf's ParseFromArray alone on the same bytes, in the same run. Building costs what
// loading costs beyond the parse. Each reports the file's size and the process's peak resident size.
#include "client/protobuf/appearances.pb.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "support/appearancesbuilder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kObjects = 30000;

// A mix like a game's: every object named and flagged, one in four on the market with a light, one in ten
// animated over two uneven frame groups.
AppearancesBuilder objects()
{
    AppearancesBuilder builder;
    // The sprite ids handed out below stay within 1 to 144, the numbers given here, so a change to
    // one has to be matched in the other.
    builder.sheet("sheet.bmp.lzma", 1, 144, 0);
    for (uint32_t id = 1; id <= kObjects; ++id) {
        auto& object = builder.object(id);
        object.set_name("object " + std::to_string(id));
        auto* flags = object.mutable_flags();
        flags->set_take(id % 2 == 0);
        flags->set_unpass(id % 3 == 0);
        flags->set_bottom(id % 5 == 0);
        if (id % 4 == 0) {
            // Only ids divisible by 4 get here, and the brightness still covers 0 to 6: id 4 gives
            // 4, id 8 gives 1 and id 28 gives 0.
            flags->mutable_light()->set_brightness(id % 7);
            flags->mutable_light()->set_color(215);
            flags->mutable_market()->set_category(marlwick::protobuf::appearances::ITEM_CATEGORY_TOOLS);
            flags->mutable_market()->set_trade_as_object_id(id);
            flags->mutable_market()->add_restrict_to_profession(
                marlwick::protobuf::appearances::PLAYER_PROFESSION_KNIGHT);
        }
        // The remainder plus one keeps both ids within 1 to 144 for every object: id 143 gets
        // sprites 144 and 1, id 144 gets 1 and 2.
        AppearancesBuilder::singleGroup(object, {id % 144 + 1, (id + 1) % 144 + 1});
        if (id % 10 == 0) {
            AppearancesBuilder::singleGroup(object, {1, 2, 3, 4});
            // Index 1 exists only because the call above gave the object a second group; the first
            // group stays without an animation.
            auto* animation = object.mutable_frame_group(1)->mutable_sprite_info()->mutable_animation();
            for (int phase = 0; phase < 4; ++phase) {
                // Adding a phase makes it the one at index `phase`, which the next line relies on
                // to set the longest duration of the same phase.
                animation->add_sprite_phase()->set_duration_min(100);
                animation->mutable_sprite_phase(phase)->set_duration_max(200);
            }
            auto* info = object.mutable_frame_group(1)->mutable_sprite_info();
            // Twelve more ids after the four given above make 16 sprites, four for each of the
            // four phases.
            for (uint32_t sprite = 5; sprite <= 16; ++sprite)
                info->add_sprite_id(sprite);
        }
    }
    return builder;
}

struct Assets
{
    std::string bytes;
};

const Assets& assets()
{
    // Runs once, on the first call, so both benchmarks work on the same generated objects. The
    // files are written before their directory becomes a search path, and the managers are
    // initialised before anything is loaded.
    static const Assets generated = [] {
        g_logger.setLevel(Fw::LogError);
        const AppearancesBuilder builder = objects();
        const auto dir = std::filesystem::temp_directory_path() / "marlwick-bench-appearances";
        builder.write(dir / "assets");
        g_resources.init("bench_appearances");
        g_resources.addSearchPath(dir.string());
        g_things.init();
        g_spriteAppearances.init();
        return Assets{builder.serialized()};
    }();
    return generated;
}

int64_t peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    // The line reads like "VmHWM:   123456 kB": the label takes six characters, and stoll skips
    // the blanks and stops at the unit. Where the file or the line is absent the result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return 0;
}

void report(benchmark::State& state, const Assets& files)
{
    state.counters["file_KiB"] = static_cast<double>(files.bytes.size()) / 1024.0;
    // This is the highest value since the process started and never falls, so it includes
    // generating the objects and whatever ran earlier.
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bytes.size()));
}

void BM_ParseFromArray(benchmark::State& state)
{
    // Fetched before the loop, so that generating and writing the file is not timed.
    const Assets& files = assets();
    for (auto _ : state) {
        // Made anew in each iteration, so the time includes freeing the parsed message as well as
        // filling it.
        marlwick::protobuf::appearances::Appearances appearances;
        if (!appearances.ParseFromArray(files.bytes.data(), static_cast<int>(files.bytes.size())))
            state.SkipWithError("the generated file does not parse");
        benchmark::DoNotOptimize(appearances);
    }
    report(state, files);
}

void BM_LoadAppearances(benchmark::State& state)
{
    const Assets& files = assets();
    for (auto _ : state)
        if (!g_things.loadAppearances("/assets/")) state.SkipWithError("the generated directory does not load");
    report(state, files);
}

// Benchmarks run in the order of registration by default. The parse goes first, so its peak size
// is read before any load has raised it.
BENCHMARK(BM_ParseFromArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAppearances)->Unit(benchmark::kMillisecond);

} // namespace
