#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// OpenAL Soft's wave-file backend in place of a sound card: what the program plays is mixed, at the pace of
// real time, into a WAV file that the test reads back, so a test hears what a player would. The backend is
// chosen through ALSOFT_CONF, which OpenAL reads at its first call: install before anything opens a device.
namespace waveoutput {

constexpr int kRate = 44100;

// Writes the configuration (mono, 16-bit, kRate) once per process and points ALSOFT_CONF at it.
void install();
// The WAV file that the device writes while it is open.
const std::filesystem::path& wavPath();

// The samples of the WAV file as written so far (mono, 16-bit).
std::vector<int16_t> readSamples();

// Tone measures over samples [begin, end).
double rootMeanSquare(const std::vector<int16_t>& samples, size_t begin, size_t end);
// From the rising zero crossings.
double frequency(const std::vector<int16_t>& samples, size_t begin, size_t end, int rate = kRate);
// The first sample from `from` on whose magnitude exceeds the threshold, or samples.size().
size_t firstSoundAt(const std::vector<int16_t>& samples, int16_t threshold = 300, size_t from = 0);

} // namespace waveoutput
