/*
 * Tests the decoding of Ogg Vorbis files, from opening and format detection to reading, rewinding
 * and the stream callbacks handed to the decoder. Tones are encoded into a temporary directory and
 * loaded through the resource system, so the tests can derive the expected byte counts: frames
 * times channels times two bytes. Damaged input comes from plain bytes or from editing an encoded
 * file's last page. Loading can fail in two ways, by an exception or by a null result, and callers
 * have to handle both.
 */
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/sound/oggsoundfile.h"
#include "framework/sound/soundfile.h"
#include "support/errorof.h"
#include "support/oggwriter.h"
#include "support/resourcefixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

class SoundFileTest : public WorkDirTest
{
protected:
    void writeTone(const std::string& name, int64_t frames, int channels)
    {
        // What is written under `work/` is opened with a leading slash, so `work/mono.ogg` is
        // loaded as `/mono.ogg`.
        m_temp.write("work/" + name, oggwriter::encode(oggwriter::tone(440, frames, channels, 44100), channels, 44100));
    }
};

// Only the channel and bit counts decide the format.
struct FormatOf : SoundFile
{
    // Needs no stream, because the format is derived from the two fields set here.
    FormatOf(int channels, int bps) : SoundFile(nullptr)
    {
        m_channels = channels;
        m_bps = bps;
    }
};

TEST(SoundFileFormat, ChannelsAndBitsGiveTheOpenAlFormat)
{
    struct Case
    {
        int channels, bps, format;
    };
    // Three channels, 24 bits and zero counts share one fallback value, 0x1030.
    for (const Case& c : {Case{1, 8, AL_FORMAT_MONO8}, Case{1, 16, AL_FORMAT_MONO16}, Case{2, 8, AL_FORMAT_STEREO8},
                          Case{2, 16, AL_FORMAT_STEREO16}, Case{3, 16, 0x1030}, Case{1, 24, 0x1030}, Case{0, 0, 0x1030}})
        EXPECT_EQ(FormatOf(c.channels, c.bps).getSampleFormat(), c.format) << c.channels << " x " << c.bps;
}

TEST_F(SoundFileTest, ReportsTheDecodedSizeOfMonoAndStereoFiles)
{
    writeTone("mono.ogg", 1'000'000, 1);
    writeTone("stereo.ogg", 1'000'000, 2);
    const SoundFilePtr mono = SoundFile::loadSoundFile("/mono.ogg");
    const SoundFilePtr stereo = SoundFile::loadSoundFile("/stereo.ogg");
    ASSERT_TRUE(mono && stereo);
    // 1,000,000 frames of one 16-bit channel take 2,000,000 bytes; the stereo file takes twice
    // that.
    EXPECT_EQ(mono->getSize(), 2'000'000);
    EXPECT_EQ(mono->getSampleFormat(), AL_FORMAT_MONO16);
    EXPECT_EQ(stereo->getSize(), 4'000'000);
    EXPECT_EQ(stereo->getSampleFormat(), AL_FORMAT_STEREO16);
    EXPECT_EQ(mono->getRate(), 44100);
    EXPECT_EQ(mono->getName(), "/mono.ogg");
}

TEST_F(SoundFileTest, RefusesFilesThatAreNotOgg)
{
    struct Case
    {
        const char* content;
    };
    // The second and third contents are shorter than the four-byte `OggS` mark, so a short read
    // must end in the same error as a wrong mark.
    for (const Case& c : {Case{"RIFF....WAVEfmt "}, Case{"Og"}, Case{""}}) {
        m_temp.write("work/other.ogg", c.content);
        EXPECT_EQ(errorOf([] { SoundFile::loadSoundFile("/other.ogg"); }), "unknown sound file format /other.ogg")
            << "content: " << c.content;
    }
    EXPECT_NE(errorOf([] { SoundFile::loadSoundFile("/missing.ogg"); }).find("unable to open file '/missing.ogg'"),
              std::string::npos);
}

TEST_F(SoundFileTest, AnOggPageWithoutVorbisGivesNoFile)
{
    // The mark is right, so the file passes the format check and fails later, in the decoder. That
    // gives a logged error and a null result, not an exception.
    m_temp.write("work/broken.ogg", std::string("OggS") + std::string(200, '\x01'));
    SoundFilePtr file;
    const std::string log = logOf([&] { file = SoundFile::loadSoundFile("/broken.ogg"); });
    EXPECT_EQ(file, nullptr);
    EXPECT_NE(log.find("ERROR: ogg file not supported: /broken.ogg"), std::string::npos) << log;
}

TEST_F(SoundFileTest, ReadsFromTheStartAgainAfterAReset)
{
    writeTone("tone.ogg", 20'000, 2);
    const SoundFilePtr file = SoundFile::loadSoundFile("/tone.ogg");
    ASSERT_TRUE(file);
    std::vector<char> first(8192), again(8192);
    // A read of zero bytes must not move the position; otherwise the next block would differ from
    // the one read after the reset.
    EXPECT_EQ(file->read(first.data(), 0), 0);
    ASSERT_EQ(file->read(first.data(), int32_t(first.size())), int32_t(first.size()));
    file->reset();
    ASSERT_EQ(file->read(again.data(), int32_t(again.size())), int32_t(again.size()));
    EXPECT_EQ(first, again);

    // The rest of the file, then nothing more.
    std::vector<char> rest(200'000);
    // The file decodes to 20,000 x 2 x 2 = 80,000 bytes and 8,192 are already read, so 71,808
    // remain. Asking for more than that returns what is left.
    EXPECT_EQ(file->read(rest.data(), int32_t(rest.size())), file->getSize() - int32_t(first.size()));
    EXPECT_EQ(file->read(rest.data(), int32_t(rest.size())), 0);
}

// The file with its last page declaring `frames` frames in all and no end of stream, as a damaged or cut file
// can: the decoder then gives every frame it finds, past the length the pages declare.
std::string withLastPageDeclaring(std::string file, int64_t frames)
{
    // Finds the last page by its mark, so its body runs to the end of the file.
    const size_t last = file.rfind("OggS");
    auto* header = reinterpret_cast<unsigned char*>(file.data() + last);
    // Clears the end-of-stream flag in the page header.
    header[5] &= ~0x04;
    // The frame count is stored in eight bytes, lowest first: 8,000 is 0x1F40, giving 0x40, 0x1F
    // and six zeros.
    for (int i = 0; i < 8; ++i)
        header[6 + i] = static_cast<unsigned char>(frames >> (8 * i));
    // A page header is 27 fixed bytes plus one length byte per segment, and byte 26 holds the
    // number of segments.
    const long headerLength = 27 + header[26];
    ogg_page page{header, headerLength, header + headerLength, static_cast<long>(file.size() - last) - headerLength};
    // The checksum covers the edited bytes, so without a new one the decoder would discard the
    // page.
    ogg_page_checksum_set(&page);
    return file;
}

TEST_F(SoundFileTest, NeverReadsPastTheLengthTheFileDeclares)
{
    m_temp.write("work/long.ogg",
                 withLastPageDeclaring(oggwriter::encode(oggwriter::tone(440, 20'000, 1, 44100), 1, 44100), 8'000));
    const SoundFilePtr file = SoundFile::loadSoundFile("/long.ogg");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->getSize(), 16'000);
    // The 20,000 encoded frames would fill 40,000 bytes, so the buffer has room even if the limit
    // of 16,000 did not hold.
    std::vector<char> samples(100'000);
    // The second pass checks that a reset also restarts the count of bytes given out.
    for (int pass = 0; pass < 2; ++pass) {
        int32_t total = 0;
        for (int32_t bytes; (bytes = file->read(samples.data() + total, 4'096)) > 0;)
            total += bytes;
        EXPECT_EQ(total, 16'000) << "pass " << pass;
        file->reset();
    }
}

TEST_F(SoundFileTest, TheSeekCallbackRefusesUnknownOriginsAndPlacesOutsideTheFile)
{
    m_temp.write("work/bytes.bin", std::string(100, 'x'));
    const FileStreamPtr stream = g_resources.openFile("/bytes.bin");
    stream->cache();
    struct Case
    {
        ogg_int64_t offset;
        int whence;
        int result;
        uint32_t position;
    };
    // The cases share one stream and run in order: 10, then 10 + 5 = 15, then 100 - 20 = 80. Each
    // refused seek must leave the position at 80.
    for (const Case& c : {Case{10, SEEK_SET, 0, 10}, Case{5, SEEK_CUR, 0, 15}, Case{-20, SEEK_END, 0, 80},
                          Case{0, 3, -1, 80}, Case{-1, SEEK_SET, -1, 80}, Case{1, SEEK_END, -1, 80}}) {
        EXPECT_EQ(OggSoundFile::seekCallback(stream.get(), c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(stream->tell(), c.position);
    }
    char byte = 0;
    EXPECT_EQ(OggSoundFile::readCallback(&byte, 1, 1, stream.get()), 1u);
    EXPECT_EQ(OggSoundFile::tellCallback(stream.get()), 81);
}

} // namespace
