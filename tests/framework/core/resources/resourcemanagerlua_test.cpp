#include "support/resourcefixture.h"
#include "support/scriptfixture.h"
#include "../archives/testzip.h"

#include <gtest/gtest.h>

namespace {

using ResourcesFromLua = ScriptTest;

// Scripts reach the download and update functions with Lua values: texts, booleans and a list of names.
TEST_F(ResourcesFromLua, DownloadsArchivesAndUpdates)
{
    download("note.txt", "hello");
    EXPECT_EQ(eval("g_resources.writeDownloadedFile('/downloads/note.txt', 'copied.txt', false)"), "true");
    EXPECT_EQ(written("copied.txt"), "hello");
    EXPECT_EQ(eval("g_resources.writeDownloadedFile('/downloads/none.txt', 'x.txt', false)"), "false");

    download("pack.zip", zipBytes({{"dir/a.txt", "A"}}));
    EXPECT_EQ(eval("g_resources.extractDownloadedZip('/downloads/pack.zip', 'out', '', false)"), "true");
    EXPECT_EQ(written("out/dir/a.txt"), "A");

    // Without an update key data files are taken as downloaded and executables are refused.
    run("g_resources.updateFiles({'note.txt'})");
    EXPECT_EQ(readWholeFile(m_temp / "work/note.txt"), "hello");
    const std::string log = logOf([] { run("g_resources.updateExecutable('note.txt')"); });
    EXPECT_TRUE(contains(log, "ERROR: ")) << log;
    EXPECT_EQ(eval("g_resources.createArchive()"), "");
    EXPECT_EQ(eval("next(g_resources.decompressArchive('data'))"), "nil");
}

// Lua strings keep their zero bytes on their way to the files and the log: nothing is cut short while the
// call reports success.
TEST_F(ResourcesFromLua, TextsWithZeroBytesCrossWhole)
{
    run("text = 'abc\\0defghij' binary = '' for i = 0, 92 do binary = binary .. string.char(i % 7) end");
    EXPECT_EQ(eval("g_resources.writeFileContents('text.txt', text)"), "true");
    EXPECT_EQ(written("text.txt"), std::string("abc\0defghij", 11));
    EXPECT_EQ(eval("g_resources.readFileContents('/text.txt') == text"), "true");
    EXPECT_EQ(eval("g_resources.writeFileContentsToWorkDir('binary.dat', binary)"), "true");
    EXPECT_EQ(readWholeFile(m_temp / "work/binary.dat").size(), 93u);

    const std::string log = logOf([] { run("g_logger.info('before\\0after')"); });
    EXPECT_TRUE(contains(log, std::string("before\0after\n", 13))) << log;
}

} // namespace
