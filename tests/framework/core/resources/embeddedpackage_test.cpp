/*
 * Checks the mounting of a zip package that is appended to an executable and found through a
 * trailer at the very end of the file. One package is mounted four times: as a whole, and as views
 * that show the content of modules, mods and data at the root. The tests build such carriers by
 * hand, mount them through g_resources and compare file contents, the captured log and the list of
 * mounts. Damaged or unsupported entries do not stop the mounting; they surface when the entry is
 * opened.
 */
#include "framework/core/resources/embeddedpackage.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"
#include "support/resourcefixture.h"
#include "../archives/testzip.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// The trailer is 16 bytes long: the package size in eight bytes, low byte first, then the magic. A
// size of 300 begins with 2C 01, followed by six zero bytes.
std::string trailer(uint64_t size, std::string_view magic = "MWKPACK1")
{
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((size >> (8 * i)) & 0xFF);
    return bytes + std::string(magic);
}

// Only "modules/" has a directory entry of its own. Directories such as modules/game/images exist
// just through the files below them, and the views must still report them.
const ZipEntries kPackage = {
    {"top.txt", "top"},
    {"modules/", ""},
    {"modules/game/main.lua", "-- game module"},
    {"modules/game/images/a.png", "png"},
    {"mods/extra.lua", "-- mod"},
    {"data/setup", "setup"},
    {"modules/../escape.txt", "never seen through the modules view"},
};

class EmbeddedAssets : public ResourceTest
{
protected:
    // An "executable" with the package appended behind it.
    std::filesystem::path carrier(const std::string& package)
    {
        // The literal is split because the E of ELF would otherwise be read as a further hex digit
        // of \x7f. The explicit length of 20 covers both pieces.
        return m_temp.write("marlwick", std::string("\x7f"
                                                    "ELF fake executable",
                                                    20) +
                                            package + trailer(package.size()));
    }
};

TEST_F(EmbeddedAssets, TheWholePackageAndItsThreeViewsAreMounted)
{
    const auto executable = carrier(zipBytes(kPackage));
    const std::string log = logOf([&] { EXPECT_TRUE(g_resources.mountEmbeddedAssetsFrom(executable)); });
    // The size is logged in whole units, so this small package shows as 0 MB.
    EXPECT_EQ(log, "Mounted embedded assets.pak (0 MB) as modules/mods/data views\n");
    EXPECT_EQ(mountedPaths(), (std::vector<std::string>{"embedded-full.pak", "embedded-modules.pak",
                                                        "embedded-mods.pak", "embedded-data-root.pak"}));
    // The mounts are there, but they are not reported as search paths.
    EXPECT_TRUE(g_resources.getSearchPaths().empty());

    // The same script can be reached by its full path through the whole package and by the shorter
    // path through the modules view.
    EXPECT_EQ(g_resources.readFileContents("/top.txt"), "top");
    EXPECT_EQ(g_resources.readFileContents("/modules/game/main.lua"), "-- game module");
    EXPECT_EQ(g_resources.readFileContents("/game/main.lua"), "-- game module");
    // The mount that answers is the view and not the whole package, which has no /game at its
    // root.
    EXPECT_EQ(g_resources.getRealDir("/game/main.lua"), "embedded-modules.pak");
    EXPECT_EQ(g_resources.readFileContents("/extra.lua"), "-- mod");
    EXPECT_EQ(g_resources.readFileContents("/setup"), "setup");
    EXPECT_TRUE(g_resources.directoryExists("/game/images"));
    EXPECT_FALSE(g_resources.fileExists("/game/images"));
    EXPECT_TRUE(g_resources.fileExists("/game/images/a.png"));
    EXPECT_EQ(g_resources.listDirectoryFiles("/game", true, false, true),
              (std::vector<std::string>{"/game/images/a.png", "/game/main.lua"}));
    EXPECT_FALSE(g_resources.fileExists("/escape.txt")) << "a '..' entry stays out of the view";

    // The views are streams like any other file.
    const auto stream = g_resources.openFile("/game/images/a.png");
    stream->cache();
    EXPECT_EQ(stream->size(), 3u);
    EXPECT_EQ(stream->getU8(), 'p');
}

TEST_F(EmbeddedAssets, ASizeIsLoggedInWholeMebibytes)
{
    // This is one and a half mebibytes, which must be logged as 1 because the size is rounded
    // down.
    std::string noise(1'572'864, '\0');
    // The fixed seed gives the same bytes in each run.
    std::mt19937 random(7);
    std::generate(noise.begin(), noise.end(), [&] { return static_cast<char>(random()); });
    const auto executable = carrier(zipBytes({{"noise.bin", noise}}, false));
    const std::string log = logOf([&] { EXPECT_TRUE(g_resources.mountEmbeddedAssetsFrom(executable)); });
    EXPECT_EQ(log, "Mounted embedded assets.pak (1 MB) as modules/mods/data views\n");
    EXPECT_EQ(g_resources.readFileContents("/noise.bin"), noise);
}

TEST_F(EmbeddedAssets, AFileWithoutAPackageMountsNothing)
{
    const std::string package = zipBytes(kPackage);
    // Each carrier breaks one condition: no trailer, another magic, a size of zero, a size 1000
    // bytes larger than the package, or a file of eight bytes that cannot hold a trailer of
    // sixteen.
    const std::pair<const char*, std::string> carriers[] = {
        {"no trailer", "just an executable"},   {"another magic", package + trailer(package.size(), "MWKPACK2")},
        {"empty package", "exe" + trailer(0)},  {"size beyond the file", package + trailer(package.size() + 1000)},
        {"shorter than a trailer", "MWKPACK1"},
    };
    for (const auto& [what, bytes] : carriers) {
        const auto file = m_temp.write("carrier", bytes);
        const std::string log = logOf([&] { EXPECT_FALSE(g_resources.mountEmbeddedAssetsFrom(file)) << what; });
        // A file without a package is an ordinary case, so it must be turned down without a word
        // in the log.
        EXPECT_EQ(log, "") << what;
        EXPECT_TRUE(mountedPaths().empty()) << what;
    }
    EXPECT_FALSE(g_resources.mountEmbeddedAssetsFrom(m_temp / "missing"));
}

TEST_F(EmbeddedAssets, APackageThatIsNoArchiveIsReportedForEachMount)
{
    // The trailer is correct here, so the package is found and each of the four mounts is tried
    // and reported by itself; the first failure does not end the attempt.
    const auto executable = carrier("this is not an archive of any kind");
    const std::string log = logOf([&] { EXPECT_FALSE(g_resources.mountEmbeddedAssetsFrom(executable)); });
    for (const char* name :
         {"embedded-full.pak", "embedded-modules.pak", "embedded-mods.pak", "embedded-data-root.pak"})
        EXPECT_NE(log.find(std::string("ERROR: Failed to mount embedded ") + name + " at /: unsupported"),
                  std::string::npos)
            << log;
    EXPECT_TRUE(mountedPaths().empty());
}

TEST_F(EmbeddedAssets, ACorruptEntryOfAViewFailsToOpenWithTheReason)
{
    // In the last view, so that no later mount answers in its place.
    std::string package = zipBytes({{"data/bad.txt", std::string(4000, 'a') + "the end"}});
    // Damage the deflated data, which follows the 30-byte local header and the 12-byte name.
    package[30 + 12 + 2] = static_cast<char>(package[30 + 12 + 2] ^ 0x55);
    // Only the compressed data was damaged and the archive's directory is intact, so mounting
    // still succeeds and the fault is noticed when the file is opened.
    ASSERT_TRUE(g_resources.mountEmbeddedAssetsFrom(carrier(package)));
    try {
        g_resources.readFileContents("/bad.txt");
        FAIL() << "a corrupt entry was read";
    } catch (const stdext::exception& e) {
        EXPECT_EQ(std::string(e.what()), "unable to open file '/bad.txt': corrupted");
    }
}

TEST_F(EmbeddedAssets, ViewsReadZip64SizesAndRefuseOtherMethods)
{
    // The first entry keeps its sizes in the zip64 form and must read normally. The second uses a
    // compression method that the views do not handle, which must fail for that entry alone.
    const std::string package =
        rawZipBytes({{.name = "data/zip64.txt", .data = "zip64 text", .zip64 = true},
                     {.name = "data/packed.txt", .data = "BZh91AY&SY", .method = 12, .content = "what it packs"}});
    ASSERT_TRUE(g_resources.mountEmbeddedAssetsFrom(carrier(package)));
    EXPECT_EQ(g_resources.readFileContents("/zip64.txt"), "zip64 text");
    try {
        g_resources.readFileContents("/packed.txt");
        FAIL() << "an entry of an unsupported method was read";
    } catch (const stdext::exception& e) {
        EXPECT_EQ(std::string(e.what()), "unable to open file '/packed.txt': unsupported");
    }
}

TEST(ArchiveViews, SurviveARestartOfTheLibrary)
{
    // The archiver is registered anew with each start of PhysicsFS.
    for (int run = 0; run < 2; ++run) {
        // A fresh directory and carrier for each round, so the second round depends on nothing the
        // first one left on disk.
        TempDir temp;
        const std::string package = zipBytes({{"modules/m.lua", "m"}});
        const auto file = temp.write("exe", "exe" + package + trailer(package.size()));
        g_resources.init("marlwick-test");
        EXPECT_TRUE(g_resources.mountEmbeddedAssetsFrom(file));
        EXPECT_EQ(g_resources.readFileContents("/m.lua"), "m");
        // The library is stopped before `temp` goes out of scope, and the next round starts it
        // again with init.
        g_resources.terminate();
    }
}

} // namespace
