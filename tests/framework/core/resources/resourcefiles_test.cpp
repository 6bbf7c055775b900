/*
 * Checks how g_resources reads, writes, lists and tests files over three places: the work
 * directory, the write directory and stored downloads. Tests put real files under m_temp, in
 * "work" or "write", call g_resources with virtual or real paths, then compare the result with the
 * disk, the log or the mounted paths. Opening and reading failures arrive as exceptions, caught by
 * errorOf, while refused writes and listings return false or nothing and are looked for in the
 * log. Several tests also check that an operation leaves the mounts and the write directory as
 * they were.
 */
#include "../archives/testzip.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/http/http.h"
#include "framework/stdext/exception.h"
#include "support/errorof.h"
#include "support/resourcefixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <physfs.h>
#include <sstream>

namespace {

using ResourceFiles = WorkDirTest;

TEST_F(ResourceFiles, ReadsWholeFilesThroughTheSearchPath)
{
    // The explicit 17 counts 5 letters, the zero byte and 11 more characters; without it the text
    // would stop after "bytes".
    m_temp.write("work/modules/a.txt", std::string("bytes\0with a zero", 17));
    EXPECT_EQ(g_resources.readFileContents("/modules/a.txt"), std::string("bytes\0with a zero", 17));
    // A path without a leading slash means the same file, and errors name it with the slash added.
    EXPECT_EQ(g_resources.readFileContents("modules/a.txt"), std::string("bytes\0with a zero", 17));
    EXPECT_EQ(errorOf([] { g_resources.readFileContents("missing.txt"); }),
              "unable to open file '/missing.txt': not found");
    EXPECT_EQ(errorOf([] { g_resources.openFile("/missing.txt"); }), "unable to open file '/missing.txt': not found");
}

TEST_F(ResourceFiles, AShortReadIsAnErrorNotPadding)
{
    // The archive says the entry holds 100 bytes; only 5 inflate.
    m_temp.write("work/short.zip", zipWithOverstatedSize("short.txt", "hello", 100));
    ASSERT_TRUE(g_resources.addSearchPath(m_workDir + "short.zip", true));
    EXPECT_EQ(errorOf([] { g_resources.readFileContents("/short.txt"); }),
              "unable to read file '/short.txt': only 5 of 100 bytes could be read");
    // The checksum functions turn the same read error into an empty text instead of passing it on.
    EXPECT_EQ(g_resources.fileChecksum("/short.txt"), "");
    EXPECT_EQ(g_resources.fileSha256("/short.txt"), "");
    // The listing of all checksums leaves the file out and logs why, so one bad file doesn't stop
    // the others.
    const std::string log = logOf([] { EXPECT_EQ(g_resources.filesChecksums().count("/short.txt"), 0u); });
    EXPECT_NE(log.find("ERROR: Unable to compute the checksum of '/short.txt': unable to read file '/short.txt'"),
              std::string::npos)
        << log;
}

TEST_F(ResourceFiles, ReadsIntoATextStream)
{
    m_temp.write("work/text.txt", "line 1\nline 2\n");
    m_temp.write("work/empty.txt", "");
    std::stringstream stream;
    g_resources.readFileStream("/text.txt", stream);
    std::string line;
    std::getline(stream, line);
    EXPECT_EQ(line, "line 1");

    std::stringstream empty;
    g_resources.readFileStream("/empty.txt", empty);
    // For an empty file the end is already flagged before the first read of the stream.
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.str(), "");
}

TEST_F(ResourceFiles, WritesIntoTheWriteDirectoryOnly)
{
    ASSERT_TRUE(g_resources.writeFileContents("/notes.txt", "one"));
    EXPECT_EQ(readWholeFile(m_writeDir + "notes.txt"), "one");
    EXPECT_EQ(g_resources.readFileContents("/notes.txt"), "one");

    // Missing directories aren't created here, so the write fails; writeFile creates them when its
    // last argument is true, as below.
    const std::string log = logOf([] { EXPECT_FALSE(g_resources.writeFileContents("sub/notes.txt", "two")); });
    EXPECT_NE(log.find("ERROR: Unable to write file 'sub/notes.txt': "), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(m_writeDir + "sub"));

    ASSERT_TRUE(g_resources.writeFile("deep/er/notes.txt", "three", 5, true));
    EXPECT_EQ(readWholeFile(m_writeDir + "deep/er/notes.txt"), "three");
}

TEST_F(ResourceFiles, RefusedWritePathsTouchNothing)
{
    m_temp.write("outside.txt", "kept");
    // One path for each reason to refuse: climbing out, also behind a slash or with a backslash, a
    // drive letter, a reserved device name, a name ending in a dot, and no name. Both writers have
    // to refuse and log each of them.
    for (const std::string path :
         {"../outside.txt", "/../outside.txt", "..\\outside.txt", "C:/outside.txt", "con.txt", "a/b.", ""}) {
        const std::string log = logOf([&] {
            EXPECT_FALSE(g_resources.writeFileContents(path, "lost"));
            EXPECT_FALSE(g_resources.writeFileContentsToWorkDir(path, "lost"));
        });
        EXPECT_NE(log.find("ERROR: Invalid write path '" + path + "'"), std::string::npos) << log;
    }
    // The file lies directly above both "work" and "write", where a "../" path that got through
    // would overwrite it.
    EXPECT_EQ(readWholeFile(m_temp / "outside.txt"), "kept");
}

TEST_F(ResourceFiles, ADirectoryThatIsAFileIsReported)
{
    ASSERT_TRUE(g_resources.writeFileContents("blocker", "a file"));
    // "blocker" would have to be a directory for this write; the existing file must be reported,
    // not replaced.
    const std::string log = logOf([] { EXPECT_FALSE(g_resources.writeFile("blocker/x.txt", "x", 1, true)); });
    EXPECT_NE(log.find("ERROR: Unable to create directory 'blocker': path is a file"), std::string::npos) << log;
    EXPECT_EQ(readWholeFile(m_writeDir + "blocker"), "a file");
}

TEST_F(ResourceFiles, ADirectoryOfTheWorkDirectoryIsStillMadeInTheWriteDirectory)
{
    // Through the search path "modules" already exists, but only in the work directory. Taking
    // that as enough would leave the write directory without it, and the write would fail.
    dir("work/modules");
    ASSERT_TRUE(g_resources.writeFile("modules/saved.txt", "x", 1, true));
    EXPECT_EQ(readWholeFile(m_writeDir + "modules/saved.txt"), "x");
}

TEST_F(ResourceFiles, WritesAStreamAndLeavesItsPosition)
{
    std::stringstream stream("0123456789");
    // The whole stream is written even though reading stood at 4, and that position is put back
    // afterwards.
    stream.seekg(4);
    ASSERT_TRUE(g_resources.writeFileStream("stream.txt", stream));
    EXPECT_EQ(readWholeFile(m_writeDir + "stream.txt"), "0123456789");
    EXPECT_EQ(stream.tellg(), 4);
}

TEST_F(ResourceFiles, StreamsAreCreatedAndAppendedInTheWriteDirectory)
{
    {
        // Leaving each block releases the stream, so the file is finished before it is appended to
        // or read.
        const auto stream = g_resources.createFile("log.bin");
        stream->addU32(1);
    }
    {
        const auto stream = g_resources.appendFile("log.bin");
        stream->addU16(2);
    }
    // 01 00 00 00 from the first stream is followed by 02 00 from the second; the length 6 keeps
    // the zero bytes.
    EXPECT_EQ(readWholeFile(m_writeDir + "log.bin"), std::string("\1\0\0\0\2\0", 6));

    // Cleared in PhysicsFS directly, past g_resources, so both calls meet a state in which nothing
    // can be written.
    PHYSFS_setWriteDir(nullptr);
    EXPECT_EQ(errorOf([] { g_resources.createFile("x"); }), "failed to create file 'x': write directory is not set");
    EXPECT_EQ(errorOf([] { g_resources.appendFile("x"); }), "failed to append file 'x': write directory is not set");
}

TEST_F(ResourceFiles, WritesToTheWorkDirectoryLeaveTheSearchPathAlone)
{
    // Both views are saved, the list kept by g_resources and the mounts of PhysicsFS, because a
    // change to either one could go unnoticed in the other.
    const auto searchPathsBefore = g_resources.getSearchPaths();
    const auto mountedBefore = mountedPaths();
    ASSERT_TRUE(g_resources.writeFileContentsToWorkDir("saved/deep/config.txt", "written"));
    EXPECT_EQ(readWholeFile(m_temp / "work/saved/deep/config.txt"), "written");
    EXPECT_EQ(g_resources.getSearchPaths(), searchPathsBefore);
    EXPECT_EQ(mountedPaths(), mountedBefore);
    // The order counts too: with the work directory first, its files win over those of the same
    // name further back.
    EXPECT_EQ(mountedPaths().front(), m_workDir);
    EXPECT_EQ(g_resources.getWriteDir(), m_writeDir);
    EXPECT_EQ(std::string(PHYSFS_getWriteDir()), m_writeDir);
    EXPECT_EQ(g_resources.readFileContents("/saved/deep/config.txt"), "written");

    // The second write finds the directories and the file already there and has to replace the
    // content.
    ASSERT_TRUE(g_resources.writeFileContentsToWorkDir("saved/deep/config.txt", "again"));
    EXPECT_EQ(g_resources.readFileContentsFromWorkDir("saved/deep/config.txt"), "again");
}

TEST_F(ResourceFiles, WritesToTheWorkDirectoryWithoutAWriteDirectory)
{
    PHYSFS_setWriteDir(nullptr);
    ASSERT_TRUE(g_resources.writeFileContentsToWorkDir("config.txt", "written"));
    EXPECT_EQ(readWholeFile(m_temp / "work/config.txt"), "written");
    // Still null: the work directory must not stay behind as write directory when there was none
    // before.
    EXPECT_EQ(PHYSFS_getWriteDir(), nullptr);
}

TEST_F(ResourceFiles, SymbolicLinksNeverLeadOutOfTheWorkDirectory)
{
    const std::string outside = dir("outside");
    m_temp.write("outside/secret.txt", "secret");
    // One link to a directory and one to a file, since a path can leave the work directory through
    // a parent or through its last component.
    std::filesystem::create_directory_symlink(outside, m_temp / "work/link");
    std::filesystem::create_symlink(m_temp / "outside/secret.txt", m_temp / "work/secret.txt");

    const std::string log = logOf([] {
        EXPECT_FALSE(g_resources.writeFileContentsToWorkDir("link/new.txt", "x"));
        EXPECT_FALSE(g_resources.writeFileContentsToWorkDir("secret.txt", "overwritten"));
    });
    EXPECT_NE(log.find("ERROR: Invalid write path 'link/new.txt': it passes through a symbolic link"),
              std::string::npos)
        << log;
    // The log alone wouldn't prove that the write was stopped, so the targets of the links are
    // checked on disk.
    EXPECT_FALSE(std::filesystem::exists(outside + "new.txt"));
    EXPECT_EQ(readWholeFile(outside + "secret.txt"), "secret");

    EXPECT_EQ(errorOf([] { g_resources.readFileContentsFromWorkDir("link/secret.txt"); }),
              "invalid workdir file path 'link/secret.txt'");
    EXPECT_EQ(errorOf([] { g_resources.readFileContentsFromWorkDir("secret.txt"); }),
              "invalid workdir file path 'secret.txt'");
    EXPECT_FALSE(g_resources.fileExistsInWorkDir("secret.txt"));
    EXPECT_FALSE(g_resources.fileExistsInWorkDir("link/secret.txt"));
    // PhysicsFS refuses them in the search path as well.
    EXPECT_FALSE(g_resources.fileExists("/link/secret.txt"));
    EXPECT_EQ(errorOf([] { g_resources.readFileContents("/secret.txt"); }),
              "unable to open file '/secret.txt': not found");
}

TEST_F(ResourceFiles, ReadsTheRealWorkDirectory)
{
    m_temp.write("work/a/b.txt", "real");
    dir("work/folder");
    EXPECT_EQ(g_resources.readFileContentsFromWorkDir("a/b.txt"), "real");
    // A leading slash and "." parts are accepted and lead to the same file, whereas ".." is
    // refused below.
    EXPECT_EQ(g_resources.readFileContentsFromWorkDir("/a/./b.txt"), "real");
    EXPECT_EQ(errorOf([] { g_resources.readFileContentsFromWorkDir("../init.lua"); }),
              "invalid workdir file path '../init.lua'");
    // The error names the real path on disk, so the expected text is built from the work
    // directory.
    const std::string missing = (std::filesystem::path(m_workDir) / "missing.txt").generic_string();
    EXPECT_EQ(errorOf([] { g_resources.readFileContentsFromWorkDir("missing.txt"); }),
              "unable to open workdir file '" + missing + "'");
    // A directory can't be read as a file; only the start of the message is compared here.
    EXPECT_NE(errorOf([] { g_resources.readFileContentsFromWorkDir("folder"); }).find("unable to open workdir file"),
              std::string::npos);

    EXPECT_TRUE(g_resources.fileExistsInWorkDir("a/b.txt"));
    EXPECT_FALSE(g_resources.fileExistsInWorkDir("a"));
    EXPECT_FALSE(g_resources.fileExistsInWorkDir("missing.txt"));
    // The path leads back to an existing file, yet it is refused because it climbs out on the way.
    EXPECT_FALSE(g_resources.fileExistsInWorkDir("../work/a/b.txt"));
}

TEST_F(ResourceFiles, FilesAndDirectoriesAreToldApart)
{
    m_temp.write("work/a/x.lua", "x");
    EXPECT_TRUE(g_resources.fileExists("/a/x.lua"));
    EXPECT_FALSE(g_resources.fileExists("/a"));
    EXPECT_TRUE(g_resources.directoryExists("/a"));
    EXPECT_FALSE(g_resources.directoryExists("/a/x.lua"));
    EXPECT_FALSE(g_resources.fileExists("/nothing"));
    EXPECT_FALSE(g_resources.directoryExists("/nothing"));

    EXPECT_TRUE(g_resources.makeDir("made"));
    // New directories and files land in the write directory, although reading searches the work
    // directory too.
    EXPECT_TRUE(std::filesystem::is_directory(m_writeDir + "made"));
    ASSERT_TRUE(g_resources.writeFileContents("gone.txt", "x"));
    EXPECT_TRUE(g_resources.deleteFile("gone.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_writeDir + "gone.txt"));
    // Deleting a file that is already gone counts as failure.
    EXPECT_FALSE(g_resources.deleteFile("gone.txt"));
    EXPECT_GT(g_resources.getFileTime("/a/x.lua"), 0);
}

TEST_F(ResourceFiles, DownloadsAreServedOnlyUnderTheirDirectory)
{
    auto download = std::make_shared<HttpResult>();
    download->response = "downloaded bytes";
    // Stored without "/downloads", which the virtual path has to put in front.
    g_http.storeDownload("/img/fetched.png", download);
    // A real file at a path reserved for downloads: it must stay hidden, while the one under
    // "mods" must be read from disk.
    m_temp.write("work/downloads/local.png", "a file of the work directory");
    m_temp.write("work/mods/downloads/img/fetched.png", "a mod's file");

    EXPECT_TRUE(g_resources.directoryExists("/downloads"));
    EXPECT_TRUE(g_resources.fileExists("/downloads/img/fetched.png"));
    EXPECT_EQ(g_resources.readFileContents("/downloads/img/fetched.png"), "downloaded bytes");
    EXPECT_FALSE(g_resources.fileExists("/downloads/local.png")) << "never from the search path";

    // The marker is a leading path component, not any place in the name.
    EXPECT_TRUE(g_resources.fileExists("/mods/downloads/img/fetched.png"));
    EXPECT_EQ(g_resources.readFileContents("/mods/downloads/img/fetched.png"), "a mod's file");
    // Comparing only the leading characters would take this for a download; the name has to end at
    // a slash.
    EXPECT_FALSE(g_resources.fileExists("/downloadsimg/fetched.png"));
}

TEST_F(ResourceFiles, ListsVirtualDirectoriesSorted)
{
    m_temp.write("work/a/x.lua", "");
    m_temp.write("work/a/inner/y.lua", "");
    m_temp.write("work/b.txt", "");
    m_temp.write("write/w.txt", "");

    // The second argument asks for full paths and the last for recursion. A recursive listing
    // gives files only, so "/a" is missing here but present below. Files of the work and write
    // directories are merged, which brings in "/w.txt".
    EXPECT_EQ(g_resources.listDirectoryFiles("/", true, false, true),
              (std::vector<std::string>{"/a/inner/y.lua", "/a/x.lua", "/b.txt", "/init.lua", "/w.txt"}));
    EXPECT_EQ(g_resources.listDirectoryFiles("/", true, false, false),
              (std::vector<std::string>{"/a", "/b.txt", "/init.lua", "/w.txt"}));
    EXPECT_EQ(g_resources.listDirectoryFiles("a"), (std::vector<std::string>{"inner", "x.lua"}));
    // Bare names reach the subdirectories of the listed directory, not those of the root.
    EXPECT_EQ(g_resources.listDirectoryFiles("/a", false, false, true), (std::vector<std::string>{"x.lua", "y.lua"}));
    EXPECT_EQ(g_resources.listDirectoryFiles("/a", true, true, true),
              (std::vector<std::string>{"/a/inner/y.lua", "/a/x.lua"}));
    EXPECT_TRUE(g_resources.listDirectoryFiles("/nothing").empty());
}

TEST_F(ResourceFiles, ListingARealDirectoryNeverShadowsWhatIsFound)
{
    m_temp.write("work/same.txt", "from the work directory");
    m_temp.write("work/listed/same.txt", "from the listed directory");
    m_temp.write("work/listed/only.txt", "only here");
    m_temp.write("work/listed/sub/deep.txt", "deep");
    const std::string listed = (m_temp / "work/listed").string();

    // Here true as second argument means bare names, the reverse of listDirectoryFiles. The
    // results are sorted so that the comparison doesn't depend on their order.
    auto names = g_resources.getDirectoryFiles(listed, true, false);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"only.txt", "same.txt", "sub"}));
    auto paths = g_resources.getDirectoryFiles(listed, false, true);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{listed + "/only.txt", listed + "/same.txt", listed + "/sub/deep.txt"}));

    EXPECT_EQ(g_resources.readFileContents("/same.txt"), "from the work directory");
    // Found at the root because listing the directory mounted it, behind the work directory, so
    // same.txt above still comes from there.
    EXPECT_EQ(g_resources.readFileContents("/only.txt"), "only here");
    EXPECT_EQ(mountedPaths().front(), m_workDir);
    const auto entries = g_resources.getSearchPaths();
    // Both calls listed the same directory, and the second must reuse the first mount.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), listed), 1) << "listed twice, mounted once";

    EXPECT_TRUE(g_resources.getDirectoryFiles((m_temp / "missing").string(), true, false).empty());
}

// A directory that the virtual file system does not reach yet is not listed, and so not mounted: listing
// stays within its roots. Relative paths count from the current directory.
TEST_F(ResourceFiles, ListingStaysWithinTheSearchPath)
{
    m_temp.write("write/saves/a.sav", "a");
    m_temp.write("outside/secret.txt", "not for scripts");
    m_temp.write("cwd/local/b.txt", "b");
    std::filesystem::create_directory_symlink(m_temp / "outside", m_temp / "work/link");
    const std::string outside = (m_temp / "outside").string();
    const std::string viaLink = (m_temp / "work/link").string();
    // The text begins with the work directory but leads out of it, so comparing prefixes without
    // resolving ".." would let it pass.
    const std::string dotted = (m_temp / "work/../outside").string();

    // Allowed because "saves" lies below the write directory.
    EXPECT_EQ(g_resources.getDirectoryFiles((m_temp / "write/saves").string(), true, false),
              std::vector<std::string>{"a.sav"});
    for (const std::string& path : {outside, viaLink, dotted, std::string("/"), std::string("local")}) {
        std::vector<std::string> files;
        const std::string log = logOf([&] { files = g_resources.getDirectoryFiles(path, true, true); });
        EXPECT_TRUE(files.empty()) << path;
        EXPECT_EQ(log, "ERROR: Unable to list '" + path +
                           "': it lies outside the work directory, the write directory and the search path\n")
            << path;
    }
    // A refused directory must not have been mounted either, or its files would now be found at
    // the root.
    EXPECT_FALSE(g_resources.fileExists("/secret.txt"));
    EXPECT_FALSE(g_resources.fileExists("/b.txt"));

    // Below a directory that a script mounted itself, listing is allowed.
    ASSERT_TRUE(g_resources.addSearchPath(outside, false));
    EXPECT_EQ(g_resources.getDirectoryFiles(outside, true, false), std::vector<std::string>{"secret.txt"});
}

} // namespace
