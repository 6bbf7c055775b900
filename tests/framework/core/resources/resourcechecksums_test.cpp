/*
 * Checks the CRC-32 and SHA-256 texts that g_resources gives for files of the search path, files
 * of the work directory and the running executable. The fixture mounts the directory "sums" as
 * work directory, and the tests write small files into it whose digests are known. Failures are
 * expected as empty texts, not as exceptions.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/net/crypt.h"
#include "support/resourcefixture.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

class Checksums : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir("sums");
    }
};

TEST_F(Checksums, AreTheKnownDigestsOfTheBytes)
{
    m_temp.write("sums/abc.txt", "abc");
    m_temp.write("sums/empty.txt", "");
    m_temp.write("sums/leading-zeros.txt", "file4902"); // CRC-32 0x000e9ee5
    EXPECT_EQ(g_resources.fileChecksum("abc.txt"), "352441c2");
    // The CRC-32 of no bytes is 0, and the hex text isn't padded: 0x000e9ee5 becomes "e9ee5".
    // SHA-256 texts keep all 64 digits.
    EXPECT_EQ(g_resources.fileChecksum("empty.txt"), "0");
    EXPECT_EQ(g_resources.fileChecksum("leading-zeros.txt"), "e9ee5");
    EXPECT_EQ(g_resources.fileSha256("abc.txt"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(g_resources.fileSha256InWorkDir("abc.txt"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(g_resources.fileSha256("empty.txt"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(Checksums, ACrcStaysAsFirstComputedWhileAMissingFileIsTriedAgain)
{
    m_temp.write("sums/changing.txt", "abc");
    EXPECT_EQ(g_resources.fileChecksum("changing.txt"), "352441c2");
    m_temp.write("sums/changing.txt", "changed");
    // The first result is kept by file, so new content doesn't change it. An empty result isn't
    // kept, which lets late.txt be found once it exists.
    EXPECT_EQ(g_resources.fileChecksum("changing.txt"), "352441c2");

    EXPECT_EQ(g_resources.fileChecksum("late.txt"), "");
    m_temp.write("sums/late.txt", "abc");
    EXPECT_EQ(g_resources.fileChecksum("late.txt"), "352441c2");
}

TEST_F(Checksums, MissingFilesGiveEmptyTexts)
{
    EXPECT_EQ(g_resources.fileSha256("missing.txt"), "");
    EXPECT_EQ(g_resources.fileSha256InWorkDir("missing.txt"), "");
    EXPECT_EQ(g_resources.fileSha256InWorkDir("../escape.txt"), "");
}

TEST_F(Checksums, CoverEveryFileOfTheSearchPath)
{
    m_temp.write("sums/abc.txt", "abc");
    m_temp.write("sums/sub/deeper/leading-zeros.txt", "file4902");
    // Keys are full virtual paths. The init.lua comes from the fixture's work directory, not from
    // this test.
    const std::map<std::string, std::string> expected = {
        {"/abc.txt", "352441c2"},
        {"/init.lua", g_crypt.crc32("-- work directory of a test\n", false)},
        {"/sub/deeper/leading-zeros.txt", "e9ee5"},
    };
    EXPECT_EQ(g_resources.filesChecksums(), expected);
}

// zlib's CRC-32 of a file, read in pieces.
std::string crcOfFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    uLong crc = crc32(0, nullptr, 0);
    // The last piece is usually shorter than the buffer, which makes read() fail; gcount() > 0
    // still counts it in. The read after that gets 0 bytes and ends the loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(in.gcount()));
    return fmt::format("{:x}", crc);
}

TEST_F(Checksums, OfTheRunningExecutable)
{
    const std::string self = g_resources.selfChecksum();
    EXPECT_EQ(self, crcOfFile(g_resources.getBinaryPath()));
    EXPECT_EQ(g_resources.selfChecksum(), self);
}

} // namespace
