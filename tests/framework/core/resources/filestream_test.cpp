/*
 * Checks the typed reads and writes, strings, positions and error messages of FileStream, both
 * straight from the file and after cache(). The fixture makes a temporary directory the write
 * directory; streamOf puts given bytes there and opens them through g_resources, while newFile
 * starts a file to write into. Tests that compare written bytes flush and close the stream first,
 * then read the file from disk. The last test uses neither fixture nor stream: it runs the
 * little-endian helpers on plain arrays.
 */
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/littleendian.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"
#include "support/errorof.h"
#include "support/resourcefixture.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The length is passed because the zero byte in the string's length would otherwise end the
// literal. Unsigned values take 1+2+4+8 = 15 bytes, signed ones 15 more, and the string 2 for its
// length plus 2 for "hi", which makes 34.
const std::string kTypedBytes = std::string("\x01"
                                            "\x02\x03"
                                            "\x04\x05\x06\x07"
                                            "\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                                            "\xff"
                                            "\xfe\xff"
                                            "\xfd\xff\xff\xff"
                                            "\xfc\xff\xff\xff\xff\xff\xff\xff"
                                            "\x02\x00hi",
                                            34);

// Each test runs with the stream read from the file and again with it cached in memory.
class Streams : public ResourceTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        m_files = dir("files");
        // This also makes the directory readable: openFile("/x.bin") finds files/x.bin with no
        // further mount.
        ASSERT_TRUE(g_resources.setWriteDir(m_files));
    }

    bool cached() const { return GetParam(); }

    FileStreamPtr streamOf(const std::string& bytes)
    {
        m_temp.write("files/x.bin", bytes);
        auto stream = g_resources.openFile("/x.bin");
        if (cached()) stream->cache();
        return stream;
    }

    FileStreamPtr newFile(const std::string& name)
    {
        auto stream = g_resources.createFile(name);
        if (cached()) stream->cache();
        return stream;
    }

    std::string m_files;
};

INSTANTIATE_TEST_SUITE_P(FileAndCache, Streams, testing::Bool(),
                         [](const auto& info) { return info.param ? "Cached" : "File"; });

TEST_P(Streams, TypedWritersStoreLittleEndianBytes)
{
    const auto stream = newFile("typed.bin");
    stream->addU8(0x01);
    stream->addU16(0x0302);
    stream->addU32(0x07060504);
    stream->addU64(0x0f0e0d0c0b0a0908ULL);
    stream->add8(-1);
    stream->add16(-2);
    stream->add32(-3);
    stream->add64(-4);
    stream->addString("hi");
    EXPECT_EQ(stream->tell(), 34u);
    stream->flush();
    stream->close();
    EXPECT_EQ(readWholeFile(m_files + "typed.bin"), kTypedBytes);
}

TEST_P(Streams, TypedReadersReadTheSameValues)
{
    const auto stream = streamOf(kTypedBytes);
    EXPECT_EQ(stream->size(), 34u);
    EXPECT_EQ(stream->getU8(), 0x01);
    EXPECT_EQ(stream->getU16(), 0x0302);
    EXPECT_EQ(stream->getU32(), 0x07060504u);
    EXPECT_EQ(stream->getU64(), 0x0f0e0d0c0b0a0908ULL);
    EXPECT_EQ(stream->get8(), -1);
    EXPECT_EQ(stream->get16(), -2);
    EXPECT_EQ(stream->get32(), -3);
    EXPECT_EQ(stream->get64(), -4);
    // The numbers end at byte 30, so the string's 4 bytes are still to come.
    EXPECT_FALSE(stream->eof());
    EXPECT_EQ(stream->getString(), "hi");
    EXPECT_TRUE(stream->eof());

    stream->seek(1);
    EXPECT_EQ(stream->getU16(), 0x0302);
    stream->skip(4);
    EXPECT_EQ(stream->tell(), 7u);
    EXPECT_EQ(stream->getU8(), 0x08);
}

TEST_P(Streams, AReadPastTheEndNamesTheFileAndTheReason)
{
    const auto stream = streamOf("\x01\x02");
    // The cache reports only that the read failed, while the file adds the reason.
    const std::string expected =
        cached() ? "in file '/x.bin': read failed" : "in file '/x.bin': read failed: past end of file";
    EXPECT_EQ(errorOf([&] { stream->getU32(); }), expected);
    stream->seek(2);
    EXPECT_EQ(errorOf([&] { stream->getU8(); }), expected);
    stream->seek(0);
    EXPECT_EQ(stream->getU16(), 0x0201) << "a failed read leaves the stream usable";
}

TEST_P(Streams, StringsUpTo8191BytesAreAccepted)
{
    const std::string longest(8191, 'x');
    // Lengths are stored low byte first: ff 1f is 0x1fff = 8191, the longest accepted, and 00 20
    // is 0x2000 = 8192, one too many. The last pair is a zero length.
    std::string bytes = std::string("\xff\x1f", 2) + longest + std::string("\x00\x20", 2) + std::string("\x00\x00", 2);
    const auto stream = streamOf(bytes);
    EXPECT_EQ(stream->getString(), longest);
    // Only the two length bytes are consumed before the refusal, so the next getString starts at
    // the zero length.
    EXPECT_EQ(errorOf([&] { stream->getString(); }),
              "in file '/x.bin': [FileStream::getString] - Read failed because string is too big");
    EXPECT_EQ(stream->getString(), "") << "a zero length reads nothing more";
    EXPECT_TRUE(stream->eof());
}

TEST_P(Streams, ATruncatedStringFails)
{
    // The length promises 5 bytes but 3 follow. The literal is split because a, b and c are hex
    // digits and would be taken into the \x00 escape.
    const auto stream = streamOf(std::string("\x05\x00"
                                             "abc",
                                             5));
    EXPECT_EQ(errorOf([&] { stream->getString(); }), cached()
                                                         ? "in file '/x.bin': [FileStream::getString] - Read failed"
                                                         : "in file '/x.bin': read failed: past end of file");
}

TEST_P(Streams, ReadCountsBytesFromTheFileAndWholeItemsFromTheCache)
{
    const auto stream = streamOf("0123456789");
    std::array<char, 12> buffer{};
    // Three items of 4 bytes ask for 12 where 10 exist. The file returns the 10 bytes it read, the
    // cache the 2 items that fit whole, so only the first 8 bytes are compared in both runs.
    EXPECT_EQ(stream->read(buffer.data(), 4, 3), cached() ? 2u : 10u);
    EXPECT_EQ(std::string(buffer.data(), 8), "01234567");
}

TEST_P(Streams, ReadOnlyStreamsCannotBeFlushed)
{
    const auto stream = streamOf("x");
    EXPECT_EQ(errorOf([&] { stream->flush(); }), "in file '/x.bin': filestream is not writeable");
}

TEST_P(Streams, ATooLongStringIsRefusedBeforeAnythingIsWritten)
{
    const auto stream = newFile("long.bin");
    EXPECT_EQ(errorOf([&] { stream->addString(std::string(65536, 'x')); }),
              "in file 'long.bin': write failed: a string of 65536 bytes is longer than 65535");
    // Position 0 shows that not even the length was written ahead of the refusal.
    EXPECT_EQ(stream->tell(), 0u);
    stream->addString(std::string(65535, 'x'));
    // 65535 is the most a two-byte length can hold; with those 2 bytes the position is 65537.
    EXPECT_EQ(stream->tell(), 65537u);
}

TEST_P(Streams, AClosedStreamFailsInsteadOfCrashing)
{
    const auto stream = streamOf("abc");
    stream->close();
    // Closing empties the cache, so a read fails as it does past the end. Without a cache the
    // closed file itself is the reason given.
    if (cached()) {
        EXPECT_EQ(stream->size(), 0u);
        EXPECT_EQ(errorOf([&] { stream->getU8(); }), "in file '/x.bin': read failed");
    } else {
        EXPECT_EQ(errorOf([&] { stream->getU8(); }), "in file '/x.bin': read failed: the file is closed");
        EXPECT_EQ(errorOf([&] { stream->seek(0); }), "in file '/x.bin': seek failed: the file is closed");
    }
}

using CachedStream = Streams;
// The alias gives these tests a suite name of their own, so the File and Cached runs above don't
// include them. They run once, with cached() true.
INSTANTIATE_TEST_SUITE_P(Cache, CachedStream, testing::Values(true));

TEST_P(CachedStream, EveryWidthWritesAtThePosition)
{
    const auto stream = newFile("overwrite.bin");
    for (uint8_t i = 0; i < 8; ++i)
        stream->addU8(i);
    stream->seek(0);
    // Stored as dd cc bb aa over bytes 0 to 3; 0xEE then replaces byte 4, and 5 to 7 keep their
    // values.
    stream->addU32(0xAABBCCDD);
    stream->addU8(0xEE);
    EXPECT_EQ(stream->tell(), 5u);
    EXPECT_EQ(stream->size(), 8u) << "nothing appended";
    // Position 8 is the end, so here the write does append: 8 + 2 = 10 bytes.
    stream->seek(8);
    stream->addU16(0x1234);
    stream->flush();
    stream->close();
    EXPECT_EQ(readWholeFile(m_files + "overwrite.bin"), std::string("\xdd\xcc\xbb\xaa\xee\x05\x06\x07\x34\x12", 10));
}

TEST_P(CachedStream, PositionsNeverPassTheEndOrWrapRound)
{
    const auto stream = streamOf("0123456789");
    stream->seek(10);
    EXPECT_TRUE(stream->eof());
    EXPECT_EQ(errorOf([&] { stream->seek(11); }), "in file '/x.bin': seek failed");
    stream->seek(4);
    // In 32 bits 4 + 0xFFFFFFFF wraps to 3, which would pass a plain check against the size. The
    // position must stay at 4.
    EXPECT_EQ(errorOf([&] { stream->skip(0xFFFFFFFF); }), "in file '/x.bin': seek failed");
    EXPECT_EQ(stream->tell(), 4u);
}

TEST_P(CachedStream, ReadingGivesUpTheFileAndKeepsThePosition)
{
    m_temp.write("files/x.bin", "abcdef");
    // Opened without streamOf, so that the first read comes from the file and cache() is called
    // midway.
    const auto stream = g_resources.openFile("/x.bin");
    EXPECT_EQ(stream->getU16(), 0x6261);
    stream->cache();
    EXPECT_EQ(stream->tell(), 2u);
    EXPECT_EQ(stream->getU8(), 'c');
    // With its handle closed, nothing holds the directory any more.
    EXPECT_TRUE(g_resources.removeSearchPath(m_files));
    EXPECT_EQ(stream->getU8(), 'd');
}

TEST(LittleEndian, IsTheSameOnEveryHost)
{
    std::array<uint8_t, 8> bytes{};
    writeLittleEndian<uint32_t>(bytes.data(), 0x01020304);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[1], 0x03);
    EXPECT_EQ(bytes[2], 0x02);
    EXPECT_EQ(bytes[3], 0x01);

    const uint8_t minusOne[] = {0xFF, 0xFF};
    EXPECT_EQ(readLittleEndian<int16_t>(minusOne), -1);
    EXPECT_EQ(readLittleEndian<uint16_t>(minusOne), 65535);

    writeLittleEndian<int64_t>(bytes.data(), -2);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(readLittleEndian<int64_t>(bytes.data()), -2);
    writeLittleEndian<uint64_t>(bytes.data(), 0x8877665544332211ULL);
    EXPECT_EQ(readLittleEndian<uint64_t>(bytes.data()), 0x8877665544332211ULL);
    // The upper four bytes are 55 66 77 88, read as 0x88776655; the top bit is set, so the int32_t
    // is negative.
    EXPECT_EQ(readLittleEndian<int32_t>(bytes.data() + 4), static_cast<int32_t>(0x88776655));
}

} // namespace
