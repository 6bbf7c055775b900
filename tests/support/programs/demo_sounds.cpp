// Writes the demo's sounds (our own tones, chords and noise, encoded as Ogg Vorbis) with their sound bank and
// "catalog-sound.json" into the given directory:
//   demo_sounds <directory>
// Three short music pieces (sounds 1 to 3, music templates 1 to 3), a step (sound 10, effect 1, its pitch a
// little different each time) and a chat chime (sound 11, effect 2).
#include "client/protobuf/sounds.pb.h"
#include "support/oggwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

void save(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Mixes a note into the samples: a sine with a soft attack and an exponential decay.
void addNote(std::vector<float>& samples, double start, double length, double frequency, double level)
{
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double envelope = std::min(1.0, t / 0.02) * std::exp(-3.0 * t / length);
        samples[first + i] += float(level * envelope * std::sin(2 * std::numbers::pi * frequency * t));
    }
}

std::vector<int16_t> toPcm(const std::vector<float>& samples)
{
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (const float value : samples) pcm.push_back(int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767)));
    return pcm;
}

// Eight seconds of arpeggios over four chords, each chord given as the frequencies of its notes.
std::string piece(const std::vector<std::vector<double>>& chords)
{
    std::vector<float> samples(size_t(8 * kRate), 0.0f);
    for (size_t c = 0; c < chords.size(); ++c) {
        const double bar = double(c) * 2.0;
        for (const double note : chords[c]) addNote(samples, bar, 2.0, note / 2, 0.12);
        for (int step = 0; step < 8; ++step)
            addNote(samples, bar + step * 0.25, 0.5, chords[c][size_t(step) % chords[c].size()], 0.18);
    }
    return oggwriter::encode(toPcm(samples), 1, kRate, 0.2f);
}

// A short burst of filtered noise, as of a foot on gravel.
std::string step()
{
    std::vector<float> samples(size_t(0.12 * kRate), 0.0f);
    uint32_t state = 12345;
    float low = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
        low += 0.25f * (noise - low);
        samples[i] = low * 0.8f * std::exp(-float(i) / (0.03f * kRate));
    }
    return oggwriter::encode(toPcm(samples), 1, kRate, 0.2f);
}

std::string chime()
{
    std::vector<float> samples(size_t(0.5 * kRate), 0.0f);
    addNote(samples, 0.0, 0.3, 880.0, 0.3);
    addNote(samples, 0.12, 0.35, 1318.5, 0.25);
    return oggwriter::encode(toPcm(samples), 1, kRate, 0.2f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: demo_sounds <directory>\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    namespace pb = marlwick::protobuf::sounds;
    pb::Sounds bank;
    const auto addSound = [&](uint32_t id, const std::string& file, const std::string& bytes) {
        save(dir / file, bytes);
        auto* sound = bank.add_sound();
        sound->set_id(id);
        sound->set_filename(file);
    };
    // C, A minor, F and G; A minor, F, C and E; G, E minor, C and D.
    addSound(1, "dawn.ogg", piece({{261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}}));
    addSound(2, "dusk.ogg", piece({{220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {261.6, 329.6, 392.0}, {164.8, 207.7, 246.9}}));
    addSound(3, "road.ogg", piece({{196.0, 246.9, 293.7}, {164.8, 196.0, 246.9}, {261.6, 329.6, 392.0}, {293.7, 370.0, 440.0}}));
    addSound(10, "step.ogg", step());
    addSound(11, "chat.ogg", chime());
    for (uint32_t id = 1; id <= 3; ++id) {
        auto* music = bank.add_music_template();
        music->set_id(id);
        music->set_sound_id(id);
        music->set_music_type(pb::MUSIC_TYPE_MUSIC_TITLE);
    }
    auto* stepEffect = bank.add_numeric_sound_effect();
    stepEffect->set_id(1);
    stepEffect->set_numeric_sound_type(pb::NUMERIC_SOUND_TYPE_ITEM_MOVEMENT);
    stepEffect->mutable_random_pitch()->set_min_value(0.9f);
    stepEffect->mutable_random_pitch()->set_max_value(1.1f);
    stepEffect->mutable_simple_sound_effect()->set_sound_id(10);
    auto* chatEffect = bank.add_numeric_sound_effect();
    chatEffect->set_id(2);
    chatEffect->set_numeric_sound_type(pb::NUMERIC_SOUND_TYPE_CHAT_MESSAGE);
    chatEffect->mutable_simple_sound_effect()->set_sound_id(11);
    save(dir / "sounds.dat", bank.SerializeAsString());
    save(dir / "catalog-sound.json", R"([{"type": "sounds", "file": "sounds.dat"}])" "\n");
    return 0;
}
