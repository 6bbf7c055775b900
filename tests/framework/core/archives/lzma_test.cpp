/*
 * Encodes known data with liblzma, feeds it to decodeLzma and checks the result, the output and
 * the log together. It covers the .xz and .lzma containers, damaged input, and the limits on
 * output and on memory. The log text is compared as well, so a change of wording in the decoder
 * breaks these tests.
 */
#include "framework/core/archives/lzma.h"
#include "testxz.h"

#include <gtest/gtest.h>
#include <lzma.h>

namespace {

// Gives the same bytes for the same size, so a test can call it again to get the expected output.
// Every seventh byte is pseudo-random and the others follow the alphabet: index 8 is 'i', index 27
// is 'b'. The data therefore compresses, but not to almost nothing.
std::string sampleData(size_t size)
{
    std::string data(size, '\0');
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        data[i] = static_cast<char>(i % 7 == 0 ? (state >> 16) : 'a' + i % 26);
    }
    return data;
}

std::string buildLzmaAlone(const std::string& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
    // The single lzma_code call must reach the end of the stream, so the buffer has room for data
    // that does not shrink: 100001 bytes of input get 151025. The resize below trims it to what
    // was written.
    std::string out(data.size() + data.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(stream.total_out);
    lzma_end(&stream);
    return out;
}

// Decodes and returns what the decoder logged.
std::string decodeLogged(const std::string& input, std::string& output, bool& ok, const ArchiveLimits& limits = {})
{
    // Only one stdout capture can be active at a time, so this helper must not be called inside
    // another one.
    testing::internal::CaptureStdout();
    ok = decodeLzma(input, output, limits);
    return testing::internal::GetCapturedStdout();
}

TEST(Lzma, DecodesXzAndLzmaAloneStreams)
{
    const std::string data = sampleData(300000); // spans many 8 KiB output chunks
    for (const auto& [format, encoded] : {std::pair{"xz", xzBytes(data)}, std::pair{"lzma", buildLzmaAlone(data)}}) {
        // Starts non-empty to show that the decoder replaces the output and does not append to it.
        std::string output = "stale";
        bool ok = false;
        EXPECT_EQ(decodeLogged(encoded, output, ok), "") << format;
        EXPECT_TRUE(ok) << format;
        EXPECT_EQ(output, data) << format;
    }
    std::string output = "stale";
    // A valid stream with an empty payload succeeds, unlike input of no bytes at all, which the
    // next test expects to fail.
    EXPECT_TRUE(decodeLzma(xzBytes(""), output, {}));
    EXPECT_EQ(output, "");
}

TEST(Lzma, BrokenStreamsFailWithoutOutput)
{
    const std::string encoded = xzBytes(sampleData(100000));
    std::string flipped = encoded;
    flipped[flipped.size() / 2] ^= 0x55;
    struct Case
    {
        const char* what;
        std::string input;
    };
    // Dropping 20 bytes removes the 12-byte .xz footer and the end of the index before it, so the
    // compressed data is whole but the stream is not.
    for (const auto& [what, input] : std::vector<Case>{{"flipped byte", flipped},
                                                       {"truncated", encoded.substr(0, encoded.size() - 20)},
                                                       {"not lzma", "plain text, not a stream"},
                                                       {"empty", ""}}) {
        std::string output;
        bool ok = true;
        const std::string log = decodeLogged(input, output, ok);
        EXPECT_FALSE(ok) << what;
        EXPECT_EQ(output, "") << what;
        EXPECT_NE(log.find("ERROR: LZMA decompression failed: "), std::string::npos) << what << ": " << log;
    }
}

TEST(Lzma, OutputLimitIsExactAndRefusesMore)
{
    ArchiveLimits limits;
    limits.maxLzmaOutput = 100000;
    // An .xz stream declares its size in its index and is refused before decoding; the .lzma form (and an
    // .xz stream with bytes after it) are cut off while decoding.
    using Encoder = std::string (*)(const std::string&);
    // Lambdas without captures convert to the plain function pointer type. xzBytes also takes a
    // preset, so its own type would not match Encoder.
    const std::pair<const char*, Encoder> encoders[] = {
        {"xz", [](const std::string& data) { return xzBytes(data); }},
        {"lzma", [](const std::string& data) { return buildLzmaAlone(data); }},
        {"xz and more", [](const std::string& data) { return xzBytes(data) + "trailing bytes"; }},
    };
    for (const auto& [format, encode] : encoders) {
        std::string output;
        bool ok = false;
        EXPECT_EQ(decodeLogged(encode(std::string(100000, 'x')), output, ok, limits), "") << format;
        EXPECT_TRUE(ok) << format;
        EXPECT_EQ(output, std::string(100000, 'x')) << format;

        // Still holding the 100000 bytes of the run above, output must come back empty from the
        // refusal. One byte over the limit is enough to fail, while exactly the limit passes.
        EXPECT_EQ(decodeLogged(encode(std::string(100001, 'x')), output, ok, limits),
                  "ERROR: LZMA decompression output exceeded limit (100000 bytes)\n")
            << format;
        EXPECT_FALSE(ok) << format;
        EXPECT_EQ(output, "") << format;
    }
}

TEST(Lzma, DefaultLimitIs256MiB)
{
    // About 40 KiB of input that would unpack to one byte over 256 MiB: refused without being unpacked.
    const std::string bomb = xzBytes(std::string((256U << 20) + 1, '\0'));
    ASSERT_LT(bomb.size(), 100000u);
    std::string output;
    bool ok = true;
    // No limits are passed, so the defaults of ArchiveLimits apply: 256 * 1048576 = 268435456, one
    // less than the unpacked size.
    EXPECT_EQ(decodeLogged(bomb, output, ok), "ERROR: LZMA decompression output exceeded limit (268435456 bytes)\n");
    EXPECT_FALSE(ok);
    EXPECT_LT(output.capacity(), 4096u); // the partial output was released
}

TEST(Lzma, MemoryLimitRefusesLargeDictionaries)
{
    // Preset 1 has a 1 MiB dictionary: decoding needs a little more than that.
    const std::string encoded = xzBytes(sampleData(1000), 1);
    ArchiveLimits limits;
    // 524288 bytes is half the dictionary. The need follows the dictionary size in the header and
    // not the data, so 1000 bytes of content are refused too.
    limits.lzmaMemoryLimit = 512 << 10;
    std::string output;
    bool ok = true;
    const std::string log = decodeLogged(encoded, output, ok, limits);
    EXPECT_FALSE(ok);
    // 6 is liblzma's LZMA_MEMLIMIT_ERROR.
    EXPECT_NE(log.find("ERROR: LZMA decompression failed: 6 (the stream needs more than the 524288 bytes of memory"),
              std::string::npos)
        << log;

    // The same stream decodes under 4 MiB, which shows that the limit alone caused the failure.
    limits.lzmaMemoryLimit = 4 << 20;
    EXPECT_TRUE(decodeLzma(encoded, output, limits));
    EXPECT_EQ(output, sampleData(1000));
}

} // namespace
