/*
 * Makes OpenAL Soft record into a WAV file and measures the recording. The configuration and the
 * file share one directory per process, removed at exit. The samples are read from the file afresh
 * on each call, and the measures clamp their range to the samples present.
 */
#include "support/waveoutput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace waveoutput {

namespace {

// The process id in the name keeps test programs that run side by side apart.
std::filesystem::path outputDirectory()
{
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("marlwick-wave-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

uint32_t readU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

} // namespace

const std::filesystem::path& wavPath()
{
    static const std::filesystem::path path = outputDirectory() / "out.wav";
    return path;
}

void install()
{
    static const bool installed = [] {
        const auto conf = outputDirectory() / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = "
                            << kRate << "\n[wave]\nfile = " << wavPath().string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        // Registered after outputDirectory built its static path, so exit, working in reverse
        // order, runs this before that path is destroyed.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(outputDirectory(), ignored);
        });
        return true;
    }();
    (void)installed;
}

std::vector<int16_t> readSamples()
{
    std::ifstream in(wavPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Walk the chunks to "data"; its size field is written only when the device closes, so read to the end.
    size_t at = 12;
    // The chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size. A
    // 16-byte chunk at 12 puts the next at 12 + 8 + 16 = 36.
    while (at + 8 <= bytes.size()) {
        if (bytes.compare(at, 4, "data") == 0) {
            // The division drops half a sample caught in mid-write: 101 bytes give 50 samples.
            std::vector<int16_t> samples((bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            return samples;
        }
        at += 8 + readU32(bytes, at + 4);
    }
    return {};
}

double rootMeanSquare(const std::vector<int16_t>& samples, size_t begin, size_t end)
{
    end = std::min(end, samples.size());
    if (begin >= end) return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
    // Scaled to full range: a constant 16384 gives 0.5.
    return std::sqrt(sum / double(end - begin)) / 32768.0;
}

double frequency(const std::vector<int16_t>& samples, size_t begin, size_t end, int rate)
{
    end = std::min(end, samples.size());
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // n crossings span n - 1 periods: crossings at 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz
    // at the default rate.
    return double(crossings - 1) * rate / double(last - first);
}

size_t firstSoundAt(const std::vector<int16_t>& samples, int16_t threshold, size_t from)
{
    for (size_t i = from; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > threshold) return i;
    return samples.size();
}

} // namespace waveoutput
