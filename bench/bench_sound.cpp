// Sound, each beside an anchor in the same run:
// - a stream refill: StreamSoundSource::readChunk (one 102,400-byte chunk decoded into the shared fill area) against
//   vorbisfile's ov_read into a plain array of the same size from the same file (goal: at most 1.1 times);
// - g_sounds.poll with 16 playing sources and 3 channels against the OpenAL calls it cannot do without (the state
//   of each source and the context's processing), in microseconds per poll (goal: under 50 µs);
// - the first playSoundEffect of a file of 2,000,000 decoded bytes (its preload decodes it whole on the logic
//   thread) against ov_read decoding the same file into an array (goal: under one 16 ms frame).
// OpenAL Soft runs on its null output.
#include "client/sound/soundcatalog.h"
#include "client/protobuf/sounds.pb.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundfile.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/streamsoundsource.h"
#include "support/oggwriter.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

constexpr int kRate = 44100;

struct Memory
{
    const std::string* bytes;
    size_t position;
};

size_t memoryRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<Memory*>(source);
    const size_t items = std::min(count, (memory->bytes->size() - memory->position) / size);
    std::memcpy(ptr, memory->bytes->data() + memory->position, items * size);
    memory->position += items * size;
    return items;
}

int memorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(memory->position) : ogg_int64_t(memory->bytes->size());
    if (base + offset < 0 || base + offset > ogg_int64_t(memory->bytes->size())) return -1;
    memory->position = size_t(base + offset);
    return 0;
}

long memoryTell(void* source) { return long(static_cast<Memory*>(source)->position); }

// The anchor's decoder: vorbisfile over the bytes in memory.
struct PlainDecoder
{
    explicit PlainDecoder(const std::string& bytes) : memory{&bytes, 0}
    {
        ov_open_callbacks(&memory, &file, nullptr, 0, ov_callbacks{memoryRead, memorySeek, nullptr, memoryTell});
    }
    ~PlainDecoder() { ov_clear(&file); }
    // Bytes decoded into the array, at most its size.
    long read(char* out, long size)
    {
        long total = 0;
        int section = 0;
        while (total < size) {
            const long bytes = ov_read(&file, out + total, int(size - total), 0, 2, 1, &section);
            if (bytes <= 0) break;
            total += bytes;
        }
        return total;
    }
    Memory memory;
    OggVorbis_File file{};
};

// Ten seconds of a mono tone (streamed) and one of exactly 1,000,000 samples (2,000,000 decoded bytes), in a
// work directory of the benchmark's own; the device opened on the null output.
const std::filesystem::path& setUp()
{
    static const std::filesystem::path dir = [] {
        g_logger.setLevel(Fw::LogError);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        const auto work = std::filesystem::temp_directory_path() / "marlwick-bench-sound";
        std::filesystem::create_directories(work / "sounds");
        std::ofstream(work / "init.lua") << "-- bench\n";
        std::ofstream(work / "stream.ogg", std::ios::binary) << oggwriter::encode(oggwriter::tone(440, 10 * kRate, 1, kRate), 1, kRate);
        std::ofstream(work / "sounds/effect.ogg", std::ios::binary)
            << oggwriter::encode(oggwriter::tone(440, 1'000'000, 1, kRate), 1, kRate);
        marlwick::protobuf::sounds::Sounds bank;
        auto* sound = bank.add_sound();
        sound->set_id(1);
        sound->set_filename("effect.ogg");
        auto* effect = bank.add_numeric_sound_effect();
        effect->set_id(1);
        effect->mutable_simple_sound_effect()->set_sound_id(1);
        std::ofstream(work / "sounds/bank.dat", std::ios::binary) << bank.SerializeAsString();
        std::ofstream(work / "sounds/catalog-sound.json") << R"([{"type": "sounds", "file": "bank.dat"}])";
        g_resources.init("bench_sound");
        g_resources.discoverWorkDirAmong({work.string() + "/"}, "init.lua");
        g_sounds.init();
        return work;
    }();
    return dir;
}

std::string fileBytes(const std::string& name)
{
    std::ifstream in(setUp() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_RefillAnchor_OvRead(benchmark::State& state)
{
    const std::string bytes = fileBytes("stream.ogg");
    PlainDecoder decoder(bytes);
    std::vector<char> area(StreamSoundSource::kChunkSize);
    for (auto _ : state) {
        if (decoder.read(area.data(), long(area.size())) < long(area.size())) ov_pcm_seek(&decoder.file, 0);
        benchmark::DoNotOptimize(area.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * StreamSoundSource::kChunkSize);
}

void BM_Refill_StreamChunk(benchmark::State& state)
{
    setUp();
    const auto source = std::make_shared<StreamSoundSource>();
    const SoundFilePtr file = SoundFile::loadSoundFile("/stream.ogg");
    source->setSoundFile(file);
    for (auto _ : state)
        if (source->readChunk() < StreamSoundSource::kChunkSize) file->reset();
    state.SetBytesProcessed(int64_t(state.iterations()) * StreamSoundSource::kChunkSize);
}

// Sixteen plain sources playing one shared buffer, thirteen of them tracked, three as the channels' sounds.
struct PollScene
{
    PollScene()
    {
        g_sounds.enableAudio();
        g_sounds.stopAll();
        g_sounds.preload("/sounds/effect");
        for (int id = 1; id <= 3; ++id) {
            const SoundSourcePtr source = g_sounds.getChannel(id)->play("/sounds/effect");
            source->setLooping(true);
        }
        for (int i = 0; i < 13; ++i) g_sounds.play("/sounds/effect")->setLooping(true);
    }
    ~PollScene() { g_sounds.stopAll(); }
};

void BM_PollAnchor_SourceStates(benchmark::State& state)
{
    setUp();
    PollScene scene;
    std::vector<ALuint> names;
    for (const auto& source : g_sounds.getSources()) names.push_back(source->getSourceId());
    ALCcontext* context = alcGetCurrentContext();
    for (auto _ : state) {
        int playing = 0;
        for (const ALuint name : names) {
            ALint value = 0;
            alGetSourcei(name, AL_SOURCE_STATE, &value);
            playing += value == AL_PLAYING;
        }
        alcProcessContext(context);
        benchmark::DoNotOptimize(playing);
    }
}

void BM_Poll_SixteenSourcesThreeChannels(benchmark::State& state)
{
    setUp();
    PollScene scene;
    int64_t micros = 1'000'000'000;
    for (auto _ : state) {
        micros += 100'000;
        g_clock.set(micros);
        g_sounds.poll();
    }
    if (g_sounds.getSources().size() != 16) state.SkipWithError("the scene lost sources");
}

void BM_FirstEffectAnchor_DecodeWhole(benchmark::State& state)
{
    const std::string bytes = fileBytes("sounds/effect.ogg");
    std::vector<char> samples(2'000'000);
    for (auto _ : state) {
        PlainDecoder decoder(bytes);
        benchmark::DoNotOptimize(decoder.read(samples.data(), long(samples.size())));
    }
}

void BM_FirstEffect_PlaySoundEffect(benchmark::State& state)
{
    setUp();
    int64_t micros = 2'000'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        // A device of its own each time: the file was never preloaded, as at its first effect.
        g_sounds.terminate();
        g_sounds.init();
        g_sounds.enableAudio();
        SoundCatalog catalog;
        catalog.loadClientFiles("/sounds/");
        micros += 1'000'000;
        g_clock.set(micros);
        state.ResumeTiming();
        catalog.playSoundEffect(1);
    }
}

BENCHMARK(BM_RefillAnchor_OvRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refill_StreamChunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollAnchor_SourceStates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Poll_SixteenSourcesThreeChannels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstEffectAnchor_DecodeWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstEffect_PlaySoundEffect)->Unit(benchmark::kMillisecond);

} // namespace
