/*
 * Covers how the work directory is found: a fixed list of candidates is built from the current
 * directory, the executable's directory and the program's name, and the first one holding a given
 * file is mounted and remembered. Candidates that fail must leave no mount behind, and a search
 * without success leaves the work directory empty.
 */
#include "framework/core/resources/resourcemanager.h"
#include "support/resourcefixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(WorkDirCandidates, AreTriedInTheirFixedOrder)
{
    // The parts are joined as plain text, hence the double slash before game_data and the
    // unresolved "..".
    const std::vector<std::string> expected = {"/home/u/", "/opt/game/bin/", "/opt/game/bin//game_data/",
                                               "/opt/game/bin/../", "/opt/game/bin/../share/marlwick/"};
    EXPECT_EQ(ResourceManager::workDirCandidates("/home/u/", "/opt/game/bin/", "marlwick"), expected);
}

using WorkDir = ResourceTest;

// The current directory, bin and bin/game_data lack the file. The fourth candidate, bin/../, is
// layout itself and wins over the fifth, share/marlwick, which also has one; the printed text
// tells them apart.
TEST_F(WorkDir, KeepsOnlyTheFirstCandidateThatHoldsTheFile)
{
    const std::string bin = dir("layout/bin");
    m_temp.write("layout/init.lua", "print('found')\n");
    m_temp.write("layout/share/marlwick/init.lua", "print('later candidate')\n");
    const auto candidates = ResourceManager::workDirCandidates(dir("layout/cwd"), bin, "marlwick");

    ASSERT_TRUE(g_resources.discoverWorkDirAmong(candidates, "init.lua"));
    EXPECT_EQ(g_resources.getWorkDir(), bin + "../");
    EXPECT_EQ(mountedPaths(), std::vector<std::string>{bin + "../"}) << "the other candidates are unmounted";
    EXPECT_TRUE(g_resources.getSearchPaths().empty()) << "the work directory is no search-path entry";
    EXPECT_EQ(g_resources.readFileContents("/init.lua"), "print('found')\n");
}

TEST_F(WorkDir, FailsWithNothingMountedWhenNoCandidateHoldsTheFile)
{
    const auto candidates = ResourceManager::workDirCandidates(dir("empty/cwd"), dir("empty/bin"), "marlwick");
    const std::string log = logOf([&] { EXPECT_FALSE(g_resources.discoverWorkDirAmong(candidates, "init.lua")); });
    const std::string empty = (m_temp / "empty").string();
    // The message shows cleaned-up paths, so the candidate bin/../ appears as the empty directory
    // itself. Comparing the whole log also proves that nothing else was reported.
    EXPECT_EQ(log, "ERROR: 'init.lua' was not found in any of the directories searched: '" + empty + "/cwd/', '" +
                       empty + "/bin/', '" + empty + "/bin/game_data/', '" + empty + "/', '" + empty +
                       "/share/marlwick/'\n");
    EXPECT_TRUE(g_resources.getWorkDir().empty());
    EXPECT_TRUE(mountedPaths().empty());
}

TEST_F(WorkDir, TheCurrentDirectoryComesFirst)
{
    m_temp.write("cwd/init.lua", "-- here\n");
    ASSERT_TRUE(g_resources.discoverWorkDir("init.lua"));
    // Appending an empty name adds the trailing separator that the work directory carries.
    EXPECT_EQ(std::filesystem::path(g_resources.getWorkDir()), std::filesystem::current_path() / "");
    EXPECT_EQ(g_resources.getWorkDir().back(), '/');
}

// The first candidate is the path of the script itself, which cannot serve as a directory; the
// search must go on to the next instead of giving up.
TEST_F(WorkDir, ACandidateThatIsAFileIsPassedOver)
{
    m_temp.write("plain/init.lua", "-- a file, not a directory\n");
    const std::string work = dir("real");
    m_temp.write("real/init.lua", "-- here\n");
    EXPECT_TRUE(g_resources.discoverWorkDirAmong({(m_temp / "plain/init.lua").string(), work}, "init.lua"));
    EXPECT_EQ(g_resources.getWorkDir(), work);
}

} // namespace
