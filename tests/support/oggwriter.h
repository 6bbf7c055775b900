#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ogg Vorbis files of our own, encoded with libvorbisenc from samples a test or the demo makes.
namespace oggwriter {

// Interleaved 16-bit samples of `channels` channels; the file decodes to exactly as many frames.
std::string encode(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.1f);

// `frames` frames of a sine tone at `amplitude` (0..1) in every channel.
std::vector<int16_t> tone(double frequency, int64_t frames, int channels, int rate, double amplitude = 0.5);

} // namespace oggwriter
