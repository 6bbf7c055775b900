/*
 * Checks how ConfigManager turns config.ini into typed settings and how setRenderBackend writes
 * one of them back. The tests put a file into a temporary directory mounted for the resource
 * manager, load it through a fresh ConfigManager, and compare both the resulting fields and the
 * captured log, so the wording and number of warnings are part of what is tested. A write goes to
 * the file that was read, which is why the tests load before they set. Archive limits and update
 * settings land in the global g_resources instead, so the second fixture resets them after each
 * test.
 */
#include "framework/core/config/configmanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "support/contains.h"
#include "support/resourcefixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives each test a mounted work directory without a config.ini; a test writes the file itself, or
// leaves it out to see the defaults.
class PublicConfigFile : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
    }

    // The same file that the manager knows as "config.ini", as a path on disk for the calls that
    // go past the resource manager: chmod, stat, remove and create_symlink.
    std::filesystem::path ini() const { return m_temp / "work/config.ini"; }
    // A configuration manager of its own that has read the work directory's config.ini.
    static std::unique_ptr<ConfigManager> readConfig(std::string* log = nullptr)
    {
        auto configs = std::make_unique<ConfigManager>();
        // The load runs inside logOf so that its messages are captured; a caller that passes no
        // string drops them.
        const std::string output = logOf([&] { configs->loadPublicConfig("config.ini"); });
        if (log) *log = output;
        return configs;
    }
};

TEST_F(PublicConfigFile, KeysDefaultsAndInvalidValues)
{
    struct Case
    {
        const char* text;
        // The limits in the table are those of these types: 65535 is the largest uint16_t, 32767
        // and -32768 are the ends of int16_t. A wrapped 70000 would show up as 4464.
        uint16_t maxAtlas;
        int16_t mapAtlas;
        int16_t foregroundAtlas;
        const char* warning; // empty when none
    };
    const std::vector<Case> cases = {
        {"", 8192, 0, 2048, ""},
        {"[graphics]\nmaxAtlasSize = 4096\nmapAtlasSize = 1024\nforegroundAtlasSize = 512", 4096, 1024, 512, ""},
        // The largest atlas is at least 2048.
        {"[graphics]\nmaxAtlasSize = 1024", 2048, 0, 2048, ""},
        {"[graphics]\nmaxAtlasSize = 2048", 2048, 0, 2048, ""},
        // Values that no atlas can take are refused with the default, once each.
        {"[graphics]\nmaxAtlasSize = -1", 8192, 0, 2048,
         "[config] maxAtlasSize = -1 is refused (a size above 0 pixels), using the default 8192"},
        {"[graphics]\nforegroundAtlasSize = nan", 8192, 0, 2048,
         "[config] foregroundAtlasSize = nan is refused (0 for the largest texture, below 0 for none, or at least 256 "
         "pixels), using the default 2048"},
        {"[graphics]\nforegroundAtlasSize = 1", 8192, 0, 2048,
         "[config] foregroundAtlasSize = 1 is refused (0 for the largest texture, below 0 for none, or at least 256 "
         "pixels), using the default 2048"},
        {"[graphics]\nmapAtlasSize = 255", 8192, 0, 2048, "[config] mapAtlasSize = 255 is refused"},
        {"[graphics]\nmapAtlasSize = 256", 8192, 256, 2048, ""},
        // Values that their fields cannot hold are clamped, never wrapped.
        {"[graphics]\nmaxAtlasSize = 70000", 65535, 0, 2048,
         "[config] maxAtlasSize = 70000 is out of range, using 65535"},
        {"[graphics]\nmapAtlasSize = 40000", 8192, 32767, 2048,
         "[config] mapAtlasSize = 40000 is out of range, using 32767"},
        {"[graphics]\nforegroundAtlasSize = -40000", 8192, 0, -32768,
         "[config] foregroundAtlasSize = -40000 is out of range, using -32768"},
        {"[graphics]\nmapAtlasSize = -1", 8192, -1, 2048, ""},
        // The INI reader's integers, decimal or hexadecimal, read whole; an empty value is no value.
        {"[graphics]\nmaxAtlasSize = 0x1000\nforegroundAtlasSize = 256", 4096, 0, 256, ""},
        {"[graphics]\nforegroundAtlasSize = 256px", 8192, 0, 2048, "[config] foregroundAtlasSize = 256px is refused"},
        {"[graphics]\nmaxAtlasSize = big\nmapAtlasSize =", 8192, 0, 2048,
         "[config] maxAtlasSize = big is refused (a size above 0 pixels), using the default 8192"},
        // Section and key names as the INI reader matches them: in any letter case, only in their section.
        {"[GRAPHICS]\nMAXATLASSIZE = 4096", 4096, 0, 2048, ""},
        {"[font]\nmaxAtlasSize = 4096", 8192, 0, 2048, ""},
        // A line with a syntax error does not stop the others.
        {"[graphics]\nnot a key\nmaxAtlasSize = 4096", 4096, 0, 2048,
         "[config] config.ini line 2 is not understood and is ignored (a line is [section], key = value or a ; "
         "comment): not a key"},
    };
    // The cases share one file name, each overwriting the text of the one before, and a new
    // manager per round keeps values from carrying over.
    for (const Case& c : cases) {
        m_temp.write("work/config.ini", c.text);
        std::string log;
        const auto configs = readConfig(&log);
        const PublicConfig& config = configs->getPublicConfig();
        EXPECT_EQ(config.maxAtlasSize, c.maxAtlas) << c.text;
        EXPECT_EQ(config.mapAtlasSize, c.mapAtlas) << c.text;
        EXPECT_EQ(config.foregroundAtlasSize, c.foregroundAtlas) << c.text;
        // An empty expected text means that nothing at all may be logged, not just no warning.
        if (*c.warning) {
            // A substring is enough, so some rows leave out the reason and the default that follow
            // "is refused".
            EXPECT_TRUE(contains(log, std::string("WARNING: ") + c.warning)) << c.text << "\n" << log;
            // One line in total: in the row with maxAtlasSize = big and an empty mapAtlasSize, the
            // empty value must not add a second warning.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else
            EXPECT_EQ(log, "") << c.text;
    }
}

// One warning for each line that is not read, naming the file and the line; a byte-order mark is not such a
// line, nor is the indented continuation of a value.
TEST_F(PublicConfigFile, EachLineThatIsNotReadGivesOneWarning)
{
    struct Case
    {
        // A std::string, because one row holds NUL bytes that would end a C string. That row
        // passes the literal's length itself: 11 for the section line, 23 for the renderBackend
        // line, 2 NULs and 6 for "binary" make 42.
        std::string text;
        const char* renderBackend;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF[graphics]\nrenderBackend = vulkan\n", "vulkan", {}},
        {"\xEF\xBB\xBFrenderBackend = vulkan\n[graphics]\nrenderBackend = vulkan\n", "vulkan", {}},
        {"[graphics]\nrenderBackend = vulkan\n[font\nwidget = x\nno equals sign\n  continued\n",
         "vulkan",
         {"[config] config.ini line 3 is not understood and is ignored (a line is [section], key = value or a ; "
          "comment): [font\n",
          "[config] config.ini line 5 is not understood and is ignored (a line is [section], key = value or a ; "
          "comment): no equals sign\n"}},
        {"[graphics]\nrenderBackend = vulkan\nmaxAtlasSize\n",
         "vulkan",
         {"config.ini line 3 is not understood and is ignored (a line is [section], key = value or a ; comment): "
          "maxAtlasSize\n"}},
        {"[graphics]\r\n\r\n" + std::string(100, 'x') + "\r\n",
         "gl",
         {"config.ini line 3 is not understood and is ignored (a line is [section], key = value or a ; comment): " +
          std::string(80, 'x') + "...\n"}},
        {std::string("[graphics]\nrenderBackend = vulkan\n\0\0binary", 42) + "\nrenderPath = direct\n",
         "vulkan",
         {"[config] config.ini line 3 holds a NUL byte: it and the lines after it are ignored\n"}},
    };
    for (const Case& c : cases) {
        m_temp.write("work/config.ini", c.text);
        std::string log;
        const auto configs = readConfig(&log);
        EXPECT_EQ(configs->getRenderBackend(), c.renderBackend) << c.text;
        // The last row sets renderPath = direct after the line with the NUL bytes; reading stops
        // there, so the default must remain.
        EXPECT_EQ(configs->getPublicConfig().renderPath, "frame") << c.text;
        for (const std::string& warning : c.warnings)
            EXPECT_TRUE(contains(log, warning)) << c.text << "\n" << log;
        // Comparing the number of log lines catches warnings that a row does not list. The cast is
        // there because std::count returns a signed number and size() an unsigned one.
        EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), c.warnings.size()) << log;
    }
}

// Each font key reaches a field of its own, so the values differ to expose any mix-up. The text
// after " ;" is a comment and must not become part of the static-text value.
TEST_F(PublicConfigFile, TextKeys)
{
    m_temp.write("work/config.ini", "[graphics]\nrenderBackend = vulkan\nrenderPath = direct\n\n[font]\n"
                                    "widget = verdana-11px\nstatic-text = static ; a comment\nanimated-text = anim\n"
                                    "creature-text = creature\nitem-count = count\n");
    const auto configs = readConfig();
    const PublicConfig& config = configs->getPublicConfig();
    EXPECT_EQ(configs->getRenderBackend(), "vulkan");
    EXPECT_EQ(config.renderPath, "direct");
    EXPECT_EQ(config.widgetFont, "verdana-11px");
    EXPECT_EQ(config.staticTextFont, "static");
    EXPECT_EQ(config.animatedTextFont, "anim");
    EXPECT_EQ(config.creatureTextFont, "creature");
    EXPECT_EQ(config.itemCountFont, "count");

    // A key with nothing after the equals sign counts as not set: the backend and the path fall
    // back to "gl" and "frame", and the widget font stays empty.
    m_temp.write("work/config.ini", "[graphics]\nrenderBackend =\n[font]\nwidget =\n");
    const auto empty = readConfig();
    EXPECT_EQ(empty->getRenderBackend(), "gl");
    EXPECT_EQ(empty->getPublicConfig().renderPath, "frame");
    EXPECT_EQ(empty->getPublicConfig().widgetFont, "");
}

// A file that cannot be opened is logged as an error, and the manager remains usable with its
// defaults.
TEST_F(PublicConfigFile, AMissingFileKeepsTheDefaults)
{
    std::string log;
    const auto configs = readConfig(&log);
    EXPECT_TRUE(contains(log, "ERROR: Failed to parse public config 'config.ini': unable to open file '/config.ini'"))
        << log;
    const PublicConfig& config = configs->getPublicConfig();
    EXPECT_EQ(config.maxAtlasSize, 8192);
    EXPECT_EQ(config.mapAtlasSize, 0);
    EXPECT_EQ(config.foregroundAtlasSize, 2048);
    EXPECT_EQ(config.renderBackend, "gl");
    EXPECT_EQ(config.renderPath, "frame");
    // The joined string is empty just when all five font names are, so one comparison covers them.
    EXPECT_EQ(config.widgetFont + config.staticTextFont + config.animatedTextFont + config.creatureTextFont +
                  config.itemCountFont,
              "");
}

// Each case loads a file, switches the backend to vulkan and compares the whole file byte for
// byte, so the untouched lines count too. The row with CRLF shows that line ends come out as plain
// newlines and that "renderBackend=gl" is written back with spaces.
TEST_F(PublicConfigFile, SetRenderBackendRewritesTheFileThatWasRead)
{
    struct Case
    {
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"[graphics]\nmaxAtlasSize = 4096\nrenderBackend = gl\n\n[font]\nwidget = x\n",
         "[graphics]\nmaxAtlasSize = 4096\nrenderBackend = vulkan\n\n[font]\nwidget = x\n"},
        // Without the key the line goes last, whatever section that is; a missing final newline is added.
        {"[graphics]\nmaxAtlasSize = 4096\n[font]\nwidget = x", "[graphics]\nmaxAtlasSize = 4096\n[font]\nwidget = x\n"
                                                                "renderBackend = vulkan\n"},
        {"[graphics]\r\nrenderBackend=gl\r\n", "[graphics]\nrenderBackend = vulkan\n"},
        // A byte-order mark stays where it is and does not hide the key after it.
        {"\xEF\xBB\xBFrenderBackend = gl\n[font]\n", "\xEF\xBB\xBFrenderBackend = vulkan\n[font]\n"},
        {"", "renderBackend = vulkan\n"},
    };
    // The process's current directory has a config.ini of its own, which is not the one read.
    m_temp.write("cwd/config.ini", "renderBackend = gl\n");
    for (const Case& c : cases) {
        m_temp.write("work/config.ini", c.before);
        // A mode that a new file would not get by chance: with the common umask 022 it would be
        // 0644, and mkstemp creates files with 0600. Finding 0640 afterwards means the mode was
        // carried over.
        ASSERT_EQ(::chmod(ini().c_str(), 0640), 0);
        // The word struct is needed, since the function stat hides the type of the same name.
        struct stat before{};
        ASSERT_EQ(::stat(ini().c_str(), &before), 0);
        const auto configs = readConfig();

        const std::string log = logOf([&] { configs->setRenderBackend("vulkan"); });
        // The whole log is compared, so a successful write gives this one line and no warning.
        EXPECT_EQ(log, "[config] render backend set to 'vulkan' - takes effect after a client restart\n");
        EXPECT_EQ(configs->getRenderBackend(), "vulkan");
        EXPECT_EQ(readWholeFile(ini()), c.after);
        // Replaced whole by a new file, with the mode of the old one.
        struct stat after{};
        ASSERT_EQ(::stat(ini().c_str(), &after), 0);
        // A file truncated and written in place would keep its inode number.
        EXPECT_NE(after.st_ino, before.st_ino);
        // st_mode also holds the file type, 0100640 for a regular file with these permissions; the
        // mask leaves the permission bits.
        EXPECT_EQ(after.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(readWholeFile(m_temp / "cwd/config.ini"), "renderBackend = gl\n");
    // A temporary file left behind by any of the rounds would raise the count. The {} is a
    // default-constructed directory_iterator, which marks the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_temp / "work"), {}), 2) << "init.lua, config.ini";
}

// The steps build on each other: a refused name changes neither the setting nor the file, a
// missing file stops the write but not the setting, and a symbolic link in the file's place is
// refused.
TEST_F(PublicConfigFile, SetRenderBackendFailures)
{
    const std::string text = "[graphics]\nrenderBackend = gl\n";
    m_temp.write("work/config.ini", text);
    const auto configs = readConfig();
    std::string log = logOf([&] { configs->setRenderBackend("directx"); });
    EXPECT_EQ(log, "WARNING: [config] unknown render backend 'directx' - ignoring\n");
    EXPECT_EQ(configs->getRenderBackend(), "gl");
    // Backend names are matched in exact letter case, unlike the section and key names in the
    // file.
    log = logOf([&] { configs->setRenderBackend("Vulkan"); });
    EXPECT_TRUE(contains(log, "unknown render backend 'Vulkan'"));
    EXPECT_EQ(readWholeFile(ini()), text);

    // No file to rewrite: the value still holds for this run.
    std::filesystem::remove(ini());
    log = logOf([&] { configs->setRenderBackend("vulkan"); });
    EXPECT_EQ(log, "WARNING: [config] cannot open config.ini to write the backend\n");
    EXPECT_EQ(configs->getRenderBackend(), "vulkan");
    // The failed write must not create the file either; the path also has to be free for the link
    // made below.
    EXPECT_FALSE(std::filesystem::exists(ini()));

    // A link is not written through, as it is not read through: nothing behind it changes.
    m_temp.write("elsewhere.ini", text);
    std::filesystem::create_symlink(m_temp / "elsewhere.ini", ini());
    log = logOf([&] { configs->setRenderBackend("gl"); });
    EXPECT_EQ(log, "WARNING: [config] cannot open config.ini to write the backend: '" + ini().string() +
                       "' is a symbolic link, which is neither read nor written (put the file itself there)\n");
    EXPECT_EQ(readWholeFile(m_temp / "elsewhere.ini"), text);
    EXPECT_TRUE(std::filesystem::is_symlink(ini()));
    EXPECT_EQ(readConfig()->getRenderBackend(), "gl") << "the link is not read either";
}

// A file that can be read but not replaced: beside it, the temporary file's name would pass the longest path
// the system takes (which holds for root too).
TEST_F(PublicConfigFile, SetRenderBackendReportsAFileThatCannotBeReplaced)
{
    // 4095 characters at most: the file's path fits, with ".partial-XXXXXX" after it, it does not.
    constexpr size_t fileLength = 4090;
    // Builds a directory under m_temp whose config.ini has a path of exactly 4090 characters. The
    // 15 characters of ".partial-XXXXXX" would bring that to 4105, past the 4095 that fit.
    std::filesystem::path work = m_temp / "long";
    // Adds 200-character directories while one more, with its slash and "/config.ini", stays below
    // the target. From a start of 30 characters, 20 of them give 4050.
    while (work.string().size() + 1 + 200 + std::string("/config.ini").size() < fileLength)
        work /= std::string(200, 'd');
    // Fills the rest: from 4050 that is 4090 - 4050 - 1 - 11 = 28 characters. The loop leaves at
    // most 200 to fill, so this name stays within the usual limit of 255 for a single name.
    work /= std::string(fileLength - work.string().size() - 1 - std::string("/config.ini").size(), 'e');
    const std::string text = "[graphics]\nrenderBackend = gl\n";
    // write takes a path relative to the temporary directory, hence the conversion from the
    // absolute one.
    m_temp.write(std::filesystem::relative(work / "config.ini", m_temp.path()).string(), text);
    // The work directory mounted by SetUp has no config.ini in this test, so the long path is the
    // one that readConfig finds.
    ASSERT_TRUE(g_resources.addSearchPath(work.string(), true));

    const auto configs = readConfig();
    ASSERT_EQ(configs->getRenderBackend(), "gl");
    const std::string log = logOf([&] { configs->setRenderBackend("vulkan"); });
    EXPECT_TRUE(contains(log, "WARNING: [config] cannot write config.ini\n")) << log;
    EXPECT_TRUE(contains(log, "File name too long")) << log;
    // The success message must not appear when the replacement failed.
    EXPECT_FALSE(contains(log, "render backend set")) << log;
    EXPECT_EQ(readWholeFile(work / "config.ini"), text);
}

} // namespace

namespace {

// The resource manager's settings come from config.ini too; each test puts the defaults back.
class ResourceSettingsFromConfig : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
    }
    // g_resources is global and outlives the test, so what a config.ini changed there would
    // otherwise reach later tests.
    void TearDown() override
    {
        g_resources.setArchiveLimits(ArchiveLimits{});
        g_resources.setUpdateSettings(UpdateSettings{});
        g_resources.setAssetContainerSettings(AssetContainerSettings{});
        ResourceTest::TearDown();
    }
    // Loads the text as config.ini and returns what was logged. The manager is gone when this
    // returns, but the settings stay in g_resources, where the tests look for them.
    std::string read(const std::string& text)
    {
        std::filesystem::create_directories(m_temp / "work");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the load below opens the file. A second call in the same test replaces the earlier text.
        std::ofstream(m_temp / "work/config.ini") << text;
        ConfigManager configs;
        return logOf([&] { configs.loadPublicConfig("config.ini"); });
    }
};

TEST_F(ResourceSettingsFromConfig, ArchiveLimitsInMiB)
{
    EXPECT_EQ(read("[archives]\nmaxLzmaOutputMiB = 64\nmaxZipEntryMiB = 8\n"), "");
    // Sizes are given in MiB and kept in bytes: 64 << 20 is 67108864.
    EXPECT_EQ(g_resources.getArchiveLimits().maxLzmaOutput, 64ULL << 20);
    EXPECT_EQ(g_resources.getArchiveLimits().maxZipEntrySize, 8ULL << 20);
    // A key that the file leaves out keeps its default.
    EXPECT_EQ(g_resources.getArchiveLimits().maxZipTotalSize, ArchiveLimits{}.maxZipTotalSize);

    // Neither a negative number nor a word is a size; each gets its own warning, which names the
    // default used in its place.
    const std::string log = read("[archives]\nmaxZipTotalMiB = -3\nlzmaMemoryLimitMiB = lots\n");
    EXPECT_NE(log.find("[config] maxZipTotalMiB = -3 is not a size in MiB, using 1024"), std::string::npos) << log;
    EXPECT_NE(log.find("[config] lzmaMemoryLimitMiB = lots is not a size in MiB, using 128"), std::string::npos)
        << log;
    EXPECT_EQ(g_resources.getArchiveLimits().maxZipTotalSize, ArchiveLimits{}.maxZipTotalSize);
    EXPECT_EQ(g_resources.getArchiveLimits().lzmaMemoryLimit, ArchiveLimits{}.lzmaMemoryLimit);
}

TEST_F(ResourceSettingsFromConfig, AMalformedUpdateKeyKeepsTheBuiltInOne)
{
    const std::string log = read("[update]\npublicKey = not-hex\n");
    EXPECT_NE(log.find("ERROR: [config] update publicKey is not usable, keeping the built-in key"), std::string::npos)
        << log;
    // 64 hexadecimal digits spell 32 bytes, a well-formed key, so nothing is logged. TearDown puts
    // the default settings back.
    EXPECT_EQ(read("[update]\npublicKey = " + std::string(64, 'a') + "\n"), "");
}

} // namespace
