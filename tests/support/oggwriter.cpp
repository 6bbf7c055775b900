/*
 * Turns 16-bit samples into an Ogg Vorbis file held in a string, and makes sine tones to feed it.
 * Samples go through the analysis state in blocks, come out as packets, and the stream state
 * gathers packets into pages that are appended to the result. Header packets must go in before
 * audio, and the end has to be signalled to the encoder before its last packets come out.
 */
#include "support/oggwriter.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace oggwriter {

namespace {

// The page only points into the stream state's own buffers, so its bytes are copied before the
// next call on that stream.
void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

} // namespace

std::string encode(const std::vector<int16_t>& samples, int channels, int rate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // On refusal only the info has been set up, so it alone is cleared before the throw.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused the channel count or rate");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    // The flush after the third header closes its page, as Vorbis requires audio to begin on a new
    // one.
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Counts whole frames: 7 samples in 2 channels make 3 frames, and the odd sample is left out.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kBlock = 4096;
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        // 10000 frames go in as 4096, 4096 and 1808; the next count is 0 and signals the end.
        const size_t count = std::min(kBlock, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // Splits the interleaved samples into one float array per channel, scaled so that
            // -32768 becomes -1.0.
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // One write may complete several blocks or none, since the encoder holds samples back for
        // overlap, so everything ready is drained each time.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // A page for every block of frames: small pages let a test damage one part of a short sound.
        while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
        // The page with the end mark may have left through the flush above, which does not look
        // for it; this ends the loop all the same.
        if (count == 0) finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Taken down in reverse order of set-up: the block and the analysis state refer to the info,
    // which goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> tone(double frequency, int64_t frames, int channels, int rate, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        // The factor 32767 keeps a full amplitude of 1 within int16_t. At 1000 Hz and a rate of
        // 8000, frame 2 is the crest, and amplitude 0.5 gives 16384 there.
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(std::lround(value * 32767)));
    }
    return samples;
}

} // namespace oggwriter
