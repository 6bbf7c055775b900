/*
 * Checks how stored downloads are found by name, written to disk, decompressed and unpacked by
 * g_resources. Each test stores bytes under a name with download(), calls one of the write or
 * extract functions and looks at the real files below "write" or "work". Entry names of archives
 * pass through zipEntryTarget, which is also tested alone with a table of prefixes and strip
 * flags. Size limits are set on the shared g_resources and put back before the test ends.
 */
#include "framework/core/resources/resourcemanager.h"
#include "support/resourcefixture.h"
#include "../archives/testxz.h"
#include "../archives/testzip.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class Downloads : public WorkDirTest
{
protected:
    // Real paths on disk, so that the checks don't depend on the virtual file system under test.
    fs::path written(const std::string& name) const { return m_temp / "write" / name; }
    fs::path inWork(const std::string& name) const { return m_temp / "work" / name; }
};

TEST_F(Downloads, RecordsAreFoundByPathLikeNames)
{
    download("a.bin", "A");
    // Leading slashes, the "downloads" part and the kind of slash make no difference: all six
    // names mean the record "a.bin".
    for (const char* name :
         {"/downloads/a.bin", "downloads/a.bin", "a.bin", "\\downloads\\a.bin", "downloads\\a.bin", "//a.bin"}) {
        const HttpResultPtr record = g_resources.getDownloadRecord(name);
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->response, "A") << name;
    }
    EXPECT_FALSE(g_resources.getDownloadRecord("downloads/b.bin"));
}

TEST_F(Downloads, WritesDownloadsIntoTheWriteDirectory)
{
    download("plain.bin", std::string("raw\0bytes", 9));
    download("packed.xz", xzBytes(std::string(50000, 'z')));
    EXPECT_TRUE(g_resources.writeDownloadedFile("/downloads/plain.bin", "/sub/dir/plain.bin", false));
    EXPECT_EQ(readWholeFile(written("sub/dir/plain.bin")), std::string("raw\0bytes", 9));
    // The last argument asks for decompression. Backslashes in the target count as separators, and
    // missing directories are created.
    EXPECT_TRUE(g_resources.writeDownloadedFile("packed.xz", "\\unpacked\\z.txt", true));
    EXPECT_EQ(readWholeFile(written("unpacked/z.txt")), std::string(50000, 'z'));
}

TEST_F(Downloads, RefusedWritesLeaveNothingBehind)
{
    download("plain.bin", "plain");
    ArchiveLimits limits;
    // The bomb unpacks to 1001 bytes, one more than allowed.
    limits.maxLzmaOutput = 1000;
    g_resources.setArchiveLimits(limits);
    download("bomb.xz", xzBytes(std::string(1001, '\0')));
    struct Case
    {
        const char* download;
        // The second case is refused for its ".." although the path would still end inside the
        // write directory. Its message lacks the leading slash, which is removed before the check.
        const char* dest;
        bool decompress;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"missing.bin", "m.bin", false, "ERROR: Cannot find downloaded file 'missing.bin'"},
             {"plain.bin", "/x/../y.bin", false, "Invalid write path 'x/../y.bin'"},
             {"plain.bin", "not-lzma.bin", true, "LZMA decompression failed"},
             {"bomb.xz", "bomb.bin", true, "LZMA decompression output exceeded limit (1000 bytes)"},
         }) {
        bool result = true;
        EXPECT_THAT(logOf([&] { result = g_resources.writeDownloadedFile(c.download, c.dest, c.decompress); }),
                    HasSubstr(c.message))
            << c.dest;
        EXPECT_FALSE(result) << c.dest;
    }
    // The limits belong to the global object and would otherwise carry over into later tests.
    g_resources.setArchiveLimits({});
    // An empty directory also rules out partial files and directories made ahead of a failed
    // write.
    EXPECT_TRUE(fs::is_empty(m_temp / "write"));
    EXPECT_FALSE(fs::exists(m_temp / "y.bin"));
}

TEST_F(Downloads, WorkDirVariantsWriteThereAndRestoreTheWriteDirectory)
{
    download("new.lua", "print('new')");
    download("pack.zip", zipBytes({{"top/mod/a.lua", "a"}}));
    EXPECT_TRUE(g_resources.writeDownloadedFileToWorkDir("new.lua", "mods/new.lua", false));
    // With no prefix and strip on, "top/mod/a.lua" loses "top" and lands in "modules/mod/a.lua".
    EXPECT_TRUE(g_resources.extractDownloadedArchiveToWorkDir("pack.zip", "modules", "", true));

    EXPECT_EQ(readWholeFile(inWork("mods/new.lua")), "print('new')");
    EXPECT_EQ(readWholeFile(inWork("modules/mod/a.lua")), "a");
    EXPECT_EQ(g_resources.getWriteDir(), m_writeDir);
    // Writing there must leave the work directory at the front of the search order.
    EXPECT_EQ(mountedPaths().front(), g_resources.getWorkDir());
    EXPECT_TRUE(g_resources.fileExists("/mods/new.lua"));
    // The write directory is the old one again: plain writes land there.
    EXPECT_TRUE(g_resources.writeDownloadedFile("new.lua", "again.lua", false));
    EXPECT_TRUE(fs::exists(written("again.lua")));
}

// Based on ResourceTest instead of Downloads, because this case needs a start without a write
// directory.
TEST_F(ResourceTest, WorkDirWriteWithoutAWriteDirectoryLeavesNoneSet)
{
    mountWorkDir();
    download("new.lua", "print('new')");
    std::string log = logOf([] { EXPECT_TRUE(g_resources.writeDownloadedFileToWorkDir("new.lua", "new.lua", false)); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(readWholeFile(m_temp / "work" / "new.lua"), "print('new')");
    EXPECT_EQ(g_resources.getWriteDir(), "");
    EXPECT_EQ(mountedPaths(), std::vector<std::string>{g_resources.getWorkDir()});
    // The work directory is not left writable through the plain write operations.
    log = logOf([] { EXPECT_FALSE(g_resources.writeDownloadedFile("new.lua", "again.lua", false)); });
    EXPECT_FALSE(fs::exists(m_temp / "work" / "again.lua"));
}

struct TargetCase
{
    const char* entry;
    const char* prefix;
    bool strip;
    const char* target; // empty: skipped
};

// With no prefix, strip removes the first directory, if there is one. A prefix is matched by whole
// components at any depth: "sub" finds "root/xsub/sub/d.txt" but not "root/subway/c.txt". What
// stands before it is dropped, and strip drops the prefix too, so "root/sub/b.txt" gives "b.txt",
// or "sub/b.txt" without strip. Absolute names, "..", drive letters and reserved names give an
// empty target.
TEST(ZipEntryTarget, PlacesEntriesByPrefixAndStrip)
{
    for (const auto& c : std::vector<TargetCase>{
             {"root/a.txt", "", true, "a.txt"},
             {"root/sub/b.txt", "", true, "sub/b.txt"},
             {"root/a.txt", "", false, "root/a.txt"},
             {"top.txt", "", true, "top.txt"},
             {"root/sub/b.txt", "sub", true, "b.txt"},
             {"root/sub/b.txt", "sub", false, "sub/b.txt"},
             {"root/sub/b.txt", "/sub/", true, "b.txt"},
             {"root/a.txt", "sub", true, ""},
             {"root/subway/c.txt", "sub", true, ""},
             {"root/xsub/sub/d.txt", "sub", true, "d.txt"},
             {"root/data/file.txt", "data/file.txt", false, "data/file.txt"},
             {"./root/a.txt", "", true, "a.txt"},
             {"root\\win\\e.txt", "", true, "win/e.txt"},
             {"root/", "", true, ""},
             {"../evil.txt", "", false, ""},
             {"/abs.txt", "", false, ""},
             {"a/con.txt", "", false, ""},
             {"c:/x.txt", "", false, ""},
             {"root/../../evil.txt", "", true, ""},
             {"root/a.txt", "../root", true, ""},
         })
        EXPECT_EQ(g_resources.zipEntryTarget(c.entry, c.prefix, c.strip), c.target)
            << c.entry << " prefix '" << c.prefix << "' strip " << c.strip;
}

TEST_F(Downloads, ExtractsArchivesWithEveryTargetChecked)
{
    // Usable entries are mixed with ones that must be skipped. Skipping is logged but doesn't fail
    // the extraction, so the result is still true.
    download("pack.zip", zipBytes({{"root/", ""},
                                   {"root/a.txt", "alpha"},
                                   {"root/sub/b.txt", "beta"},
                                   {"../evil.txt", "evil"},
                                   {"/abs.txt", "abs"},
                                   {"root/a/con.txt", "reserved"},
                                   {"c:/x.txt", "drive"},
                                   {"root/subway/c.txt", "gamma"}}));
    bool result = false;
    const std::string log = logOf([&] { result = g_resources.extractDownloadedArchive("pack.zip", "/out", "", true); });
    EXPECT_TRUE(result);
    EXPECT_THAT(log, HasSubstr("Skipping zip entry '../evil.txt' of 'pack.zip'"));
    EXPECT_EQ(readWholeFile(written("out/a.txt")), "alpha");
    EXPECT_EQ(readWholeFile(written("out/sub/b.txt")), "beta");
    EXPECT_EQ(readWholeFile(written("out/subway/c.txt")), "gamma");
    EXPECT_FALSE(fs::exists(m_temp / "evil.txt"));
    EXPECT_FALSE(fs::exists(m_temp / "write" / "evil.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    EXPECT_FALSE(fs::exists(written("out/a/con.txt")));

    // The prefix selects "root/sub" alone; without strip "sub" stays in the path, and a.txt has no
    // match.
    EXPECT_TRUE(g_resources.extractDownloadedZip("pack.zip", "kept", "sub", false));
    EXPECT_EQ(readWholeFile(written("kept/sub/b.txt")), "beta");
    EXPECT_FALSE(fs::exists(written("kept/a.txt")));
}

TEST_F(Downloads, ArchiveFailuresAreReported)
{
    download("empty.zip", "");
    // Holds directories and no files: nothing is extracted, so the result is false, but nothing is
    // logged either.
    download("dirs.zip", zipBytes({{"a/", ""}, {"a/b/", ""}}));
    download("text.zip", "not an archive at all");
    ArchiveLimits limits;
    limits.maxZipEntrySize = 100;
    g_resources.setArchiveLimits(limits);
    // The small entry comes first on purpose: sizes checked only while unpacking would leave
    // small.txt behind before big.bin, at 101 bytes, is refused.
    download("big.zip", zipBytes({{"small.txt", "s"}, {"big.bin", std::string(101, 'b')}}));
    struct Case
    {
        const char* name;
        const char* message; // empty: no error at all
    };
    for (const auto& [name, message] : std::vector<Case>{
             {"missing.zip", "ERROR: Cannot find downloaded archive 'missing.zip'"},
             {"empty.zip", "ERROR: Downloaded archive 'empty.zip' is empty"},
             {"text.zip", "ERROR: Unable to open downloaded zip archive 'text.zip'. Non-zip archives require "
                          "libarchive support."},
             {"big.zip", "unpacks to 101 bytes, more than the 100 bytes allowed"},
             {"dirs.zip", ""},
         }) {
        bool result = true;
        const std::string log = logOf([&] { result = g_resources.extractDownloadedArchive(name, "x", "", false); });
        EXPECT_FALSE(result) << name;
        // An empty message stands for the case where the log has to stay empty.
        if (*message)
            EXPECT_THAT(log, HasSubstr(message)) << name;
        else
            EXPECT_EQ(log, "") << name;
    }
    g_resources.setArchiveLimits({});
    // An archive that cannot be extracted whole writes nothing.
    EXPECT_FALSE(fs::exists(written("x/small.txt")));
    EXPECT_FALSE(fs::exists(written("x/big.bin")));
}

// Both calls return empty results without an error, even for data that starts like a zip file.
TEST(ArchiveStubs, ReturnEmptyResults)
{
    EXPECT_EQ(g_resources.createArchive(), "");
    EXPECT_TRUE(g_resources.decompressArchive("PK anything").empty());
}

} // namespace
