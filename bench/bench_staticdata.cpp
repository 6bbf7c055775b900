// Static data: g_things.loadStaticData of a generated file of 5,000 races and 2,000 houses (read, parse, build
// the race and house lists, free) against protobuf's ParseFromArray alone on the same bytes, in the same run.
// Building costs what loading costs beyond the parse; the goal is that it costs no more than the parse.
#include "client/protobuf/staticdata.pb.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "support/appearancesbuilder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

constexpr uint32_t kRaces = 5000;
constexpr uint32_t kHouses = 2000;

// One race in ten a boss and one in twenty an item look, the others dressed in colours; every house named,
// described and placed, in one of a few cities.
AppearancesBuilder staticData()
{
    AppearancesBuilder builder;
    auto& data = builder.staticData();
    for (uint32_t id = 1; id <= kRaces; ++id) {
        auto& race = AppearancesBuilder::race(id % 10 == 0 ? *data.add_bosses() : *data.add_monsters(), id,
                                              "creature " + std::to_string(id), static_cast<int32_t>(id % 1500));
        auto* outfit = race.mutable_outfit();
        if (id % 20 == 0) {
            outfit->set_lookitem(static_cast<int32_t>(3000 + id));
            continue;
        }
        outfit->set_lookaddons(static_cast<int32_t>(id % 4));
        auto* colors = outfit->mutable_colors();
        colors->set_head(static_cast<int32_t>(id % 133));
        colors->set_body(static_cast<int32_t>((id + 1) % 133));
        colors->set_legs(static_cast<int32_t>((id + 2) % 133));
        colors->set_feet(static_cast<int32_t>((id + 3) % 133));
    }
    for (uint32_t id = 1; id <= kHouses; ++id) {
        auto& house = *data.add_houses();
        house.set_id(id);
        house.set_name("House " + std::to_string(id));
        house.set_description("a house of " + std::to_string(id % 9 + 1) + " rooms");
        house.set_rent(id * 10);
        house.set_beds(id % 5);
        house.set_sqms(id % 300);
        house.set_isguildhall(id % 50 == 0);
        house.set_city("city " + std::to_string(id % 12));
        auto* position = house.mutable_position();
        position->set_x(32000 + id % 1000);
        position->set_y(31000 + id / 1000);
        position->set_z(7);
    }
    return builder;
}

const std::string& fileBytes()
{
    static const std::string bytes = [] {
        g_logger.setLevel(Fw::LogError);
        const AppearancesBuilder builder = staticData();
        const auto dir = std::filesystem::temp_directory_path() / "marlwick-bench-staticdata";
        builder.write(dir / "assets");
        g_resources.init("bench_staticdata");
        g_resources.addSearchPath(dir.string());
        g_things.init();
        return builder.staticDataSerialized();
    }();
    return bytes;
}

void BM_ParseFromArray(benchmark::State& state)
{
    const std::string& bytes = fileBytes();
    for (auto _ : state) {
        marlwick::protobuf::staticdata::Staticdata data;
        if (!data.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
            state.SkipWithError("the generated file does not parse");
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadStaticData(benchmark::State& state)
{
    const std::string& bytes = fileBytes();
    for (auto _ : state)
        if (!g_things.loadStaticData("/assets/")) state.SkipWithError("the generated directory does not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_ParseFromArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStaticData)->Unit(benchmark::kMillisecond);

} // namespace
