/*
 * Checks that the manager's search-path list, the directories really mounted in PhysFS and the
 * write directory stay in step. Tests build directories and archives below a temporary directory,
 * change the mounts through g_resources, then compare the list with mountedPaths() or read a file
 * to see which mount wins. The failing cases matter as much: after a refused call the earlier
 * state must still stand, and where an error is logged its text is checked.
 */
#include "framework/core/resources/resourcemanager.h"
#include "support/resourcefixture.h"
#include "../archives/testzip.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <physfs.h>

namespace {

using SearchPaths = ResourceTest;

// An entry goes to the back unless the second argument is true: a gives {a}, b in front gives {b,
// a}, c at the back gives {b, a, c}. All three hold x.txt, so the content read shows which is
// searched first.
TEST_F(SearchPaths, AreKeptInSearchOrder)
{
    const std::string a = dir("a"), b = dir("b"), c = dir("c");
    m_temp.write("a/x.txt", "a");
    m_temp.write("b/x.txt", "b");
    m_temp.write("c/x.txt", "c");
    ASSERT_TRUE(g_resources.addSearchPath(a));
    ASSERT_TRUE(g_resources.addSearchPath(b, true));
    ASSERT_TRUE(g_resources.addSearchPath(c, false));
    EXPECT_EQ(g_resources.getSearchPaths(), (std::vector<std::string>{b, a, c}));
    EXPECT_EQ(mountedPaths(), (std::vector<std::string>{b, a, c}));
    EXPECT_EQ(g_resources.readFileContents("x.txt"), "b");
    EXPECT_EQ(g_resources.getRealDir("x.txt"), b);
    EXPECT_EQ(g_resources.getRealPath("x.txt"), b + "/x.txt");
}

// Both entries have a mods directory, but the search stops at the first that mounts, so
// second/mods does not appear. The flag still applies to the path found, which goes to the front.
TEST_F(SearchPaths, ANameThatCannotBeMountedIsTriedBelowEachEntryUntilOneWorks)
{
    const std::string first = dir("first"), second = dir("second");
    dir("first/mods");
    dir("second/mods");
    ASSERT_TRUE(g_resources.addSearchPath(first));
    ASSERT_TRUE(g_resources.addSearchPath(second));
    ASSERT_TRUE(g_resources.addSearchPath("mods", true));
    // The directory strings end in a slash, so first + "mods" names first/mods.
    EXPECT_EQ(g_resources.getSearchPaths(), (std::vector<std::string>{first + "mods", first, second}));

    EXPECT_FALSE(g_resources.addSearchPath("nowhere", true));
    EXPECT_EQ(g_resources.getSearchPaths().size(), 3u);
}

// The work directory is mounted without being listed, so removal has to go by the mount and not by
// the list.
TEST_F(SearchPaths, RemovingUnmountsEvenWhatWasMountedByOtherMeans)
{
    mountWorkDir();
    const std::string extra = dir("extra");
    ASSERT_TRUE(g_resources.addSearchPath(extra));
    EXPECT_TRUE(g_resources.removeSearchPath(g_resources.getWorkDir()));
    EXPECT_EQ(g_resources.getSearchPaths(), std::vector<std::string>{extra});
    EXPECT_EQ(mountedPaths(), std::vector<std::string>{extra});

    EXPECT_TRUE(g_resources.removeSearchPath(extra));
    EXPECT_TRUE(g_resources.getSearchPaths().empty());
    EXPECT_FALSE(g_resources.removeSearchPath(extra)) << "no longer mounted";
}

// PhysFS refuses to unmount a directory while a file from it is open. The list must keep the entry
// then, or it would deny a mount that is still searched.
TEST_F(SearchPaths, AFileStillOpenKeepsItsMount)
{
    const std::string extra = dir("extra");
    m_temp.write("extra/open.txt", "x");
    ASSERT_TRUE(g_resources.addSearchPath(extra));
    auto stream = g_resources.openFile("/open.txt");
    EXPECT_FALSE(g_resources.removeSearchPath(extra));
    EXPECT_EQ(g_resources.getSearchPaths(), std::vector<std::string>{extra});
    // Dropping the stream closes the file, which lets the same removal succeed.
    stream.reset();
    EXPECT_TRUE(g_resources.removeSearchPath(extra));
}

// Setting a write directory also mounts it for reading. The list goes from {first} to {first,
// other}; the second call takes first out and appends second, giving {other, second}.
TEST_F(SearchPaths, EachNewWriteDirectoryReplacesTheLastAtTheBack)
{
    const std::string first = dir("first"), second = dir("second"), other = dir("other");
    ASSERT_TRUE(g_resources.setWriteDir(first));
    ASSERT_TRUE(g_resources.addSearchPath(other));
    ASSERT_TRUE(g_resources.setWriteDir(second, true));
    EXPECT_EQ(g_resources.getWriteDir(), second);
    EXPECT_EQ(g_resources.getSearchPaths(), (std::vector<std::string>{other, second}));
    EXPECT_EQ(mountedPaths(), (std::vector<std::string>{other, second}));
    // Asking PhysFS itself shows that the library was switched too, not just the path the manager
    // remembers.
    EXPECT_EQ(std::string(PHYSFS_getWriteDir()), second);
}

// PhysFS takes only an existing directory for writing. The old one must survive in all three
// places: the manager's value, the search list and PhysFS.
TEST_F(SearchPaths, ARefusedWriteDirectoryChangesNothing)
{
    const std::string first = dir("first");
    ASSERT_TRUE(g_resources.setWriteDir(first));
    const std::string missing = (m_temp / "missing").string();
    const std::string log = logOf([&] { EXPECT_FALSE(g_resources.setWriteDir(missing)); });
    EXPECT_NE(log.find("ERROR: Unable to set write directory '" + missing + "': not found"), std::string::npos) << log;
    EXPECT_EQ(g_resources.getWriteDir(), first);
    EXPECT_EQ(g_resources.getSearchPaths(), std::vector<std::string>{first});
    EXPECT_EQ(std::string(PHYSFS_getWriteDir()), first);
}

TEST_F(SearchPaths, TheUserWriteDirectoryIsMadeInThePreferenceDirectory)
{
    const std::string userDir = g_resources.getUserDir();
    EXPECT_EQ(userDir, (m_temp / "xdg/marlwick/").string());
    EXPECT_TRUE(std::filesystem::is_directory(userDir));

    ASSERT_TRUE(g_resources.setupUserWriteDir("saves"));
    // The user directory ends in a slash, so the name is simply appended.
    EXPECT_EQ(g_resources.getWriteDir(), userDir + "saves");
    EXPECT_TRUE(std::filesystem::is_directory(userDir + "saves"));
    // The file is written by a bare name and read back by its full path, which proves that writes
    // now land in the new directory.
    ASSERT_TRUE(g_resources.writeFileContents("settings.mwml", "a: 1\n"));
    EXPECT_EQ(readWholeFile(userDir + "saves/settings.mwml"), "a: 1\n");

    ASSERT_TRUE(g_resources.setupUserWriteDir("saves")) << "an existing directory is taken as it is";
}

// A plain file already has the wanted name, so no directory can be created there, and the write
// directory in use must not be given up before that is known.
TEST_F(SearchPaths, AUserWriteDirectoryThatCannotBeMadeChangesNothing)
{
    const std::string first = dir("first");
    ASSERT_TRUE(g_resources.setWriteDir(first));
    m_temp.write("xdg/marlwick/blocked", "a file in the way");
    const std::string log = logOf([] { EXPECT_FALSE(g_resources.setupUserWriteDir("blocked")); });
    EXPECT_NE(log.find("ERROR: Unable to create write directory '" + g_resources.getUserDir() + "blocked': "),
              std::string::npos)
        << log;
    EXPECT_EQ(g_resources.getWriteDir(), first);
    EXPECT_EQ(std::string(PHYSFS_getWriteDir()), first);
}

// The per-user directory cannot be made (its parent is a file): the name is not taken relative to the
// current directory instead.
TEST_F(SearchPaths, AnUnusablePerUserDirectoryIsReportedAndNothingIsWritten)
{
    const std::string first = dir("first");
    ASSERT_TRUE(g_resources.setWriteDir(first));
    const std::string dataHome = m_temp.write("data-home", "a file, not a directory").string();
    // The preference directory follows XDG_DATA_HOME, so pointing it at a file makes everything
    // below it impossible to create.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // This is where the name would lead if it were taken as relative. It exists beforehand so that
    // such a fallback would succeed, and its staying empty is then evidence.
    std::filesystem::create_directories(m_temp / "cwd/marlwick");

    const std::string log = logOf([] { EXPECT_FALSE(g_resources.setupUserWriteDir("marlwick")); });
    EXPECT_NE(log.find("ERROR: Unable to create write directory '" + dataHome + "/marlwick/marlwick': '" + dataHome +
                       "' is not a directory"),
              std::string::npos)
        << log;
    EXPECT_EQ(g_resources.getWriteDir(), first);
    EXPECT_EQ(std::string(PHYSFS_getWriteDir()), first);
    EXPECT_EQ(g_resources.getSearchPaths(), std::vector<std::string>{first});
    EXPECT_TRUE(std::filesystem::is_empty(m_temp / "cwd/marlwick"));
}

// Packages are mounted in name order, each in front of the one before: a, b, c end up as {c, b,
// a}. A directory with the ending counts as a package, and the unreadable d.zip is logged without
// stopping the others.
TEST_F(SearchPaths, PackagesAreMountedSoThatTheLastNameIsSearchedFirst)
{
    mountWorkDir();
    const std::string work = g_resources.getWorkDir();
    writeZip(m_temp / "work/a.zip", {{"x.txt", "from a"}, {"only-a.txt", "a"}});
    writeZip(m_temp / "work/b.zip", {{"x.txt", "from b"}});
    m_temp.write("work/c.zip/x.txt", "from the directory c.zip");
    m_temp.write("work/d.zip", "not an archive");
    m_temp.write("work/e.txt", "not a package");

    const std::string log = logOf([] { g_resources.searchAndAddPackages("/", ".zip"); });
    EXPECT_NE(log.find("ERROR: Unable to read package '" + work + "/d.zip': "), std::string::npos) << log;
    EXPECT_EQ(g_resources.getSearchPaths(),
              (std::vector<std::string>{work + "/c.zip", work + "/b.zip", work + "/a.zip"}));
    EXPECT_EQ(g_resources.readFileContents("/x.txt"), "from the directory c.zip");
    // Only the last package in the order has this file, so the search must pass through the two in
    // front of it.
    EXPECT_EQ(g_resources.readFileContents("/only-a.txt"), "a");
}

} // namespace
