/*
 * Tests the command-line dump of a thing-type file to JSON, first the parsing of its options and
 * then the dump itself. The parser takes the options out of the argument list and returns
 * settings, nothing when no dump is asked for, or throws. The dump reads the file with the
 * features of the given client version and writes the result to the output path. The fixture's
 * teardown has to revive the Lua state, because a dump ends it.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/datdump.h"
#include "client/things/thingattr.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luainterface.h"
#include "support/datwriter.h"
#include "support/resourcefixture.h"
#include "support/thingtypepeer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// The arguments as given and the settings expected from them.
struct ParseCase
{
    Arguments arguments;
    std::string datPath;
    std::string outputPath;
    int32_t clientVersion;
    bool compact;
};

TEST(DatDumpArguments, TheDumpsOptionsAreTakenOut)
{
    // A value may follow an equals sign or come as the next argument. The text after the option is
    // used as it is in the path, while the number is read from its leading digits: 860x gives the
    // folder 860x but version 860.
    const std::vector<ParseCase> cases = {
        {{"marlwick", "--dump-dat-to-json=1098"}, "data/things/1098/Velmo.dat", "", 1098, false},
        {{"marlwick", "--dump-dat-to-json", "1098", "--dump-dat-output", "out.json", "--dump-dat-compact"},
         "data/things/1098/Velmo.dat",
         "out.json",
         1098,
         true},
        {{"marlwick", "--dump-dat-to-json=860x", "--dump-dat-output=a.json"},
         "data/things/860x/Velmo.dat",
         "a.json",
         860,
         false},
    };
    for (const ParseCase& row : cases) {
        // The parser changes the list it is given, so each row works on a copy.
        Arguments arguments = row.arguments;
        const std::optional<DatDumpOptions> options = parseDatDumpArgs(arguments);
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->datPath, row.datPath);
        EXPECT_EQ(options->outputPath, row.outputPath);
        EXPECT_EQ(options->clientVersion, row.clientVersion);
        EXPECT_EQ(options->compact, row.compact);
        // Only the program name is left, so the options do not reach whoever reads the arguments
        // next.
        EXPECT_EQ(arguments, Arguments{"marlwick"});
    }
}

TEST(DatDumpArguments, WithoutTheDumpOptionNothingChanges)
{
    // The second list has a shorter option name, which does not match. In the third the option
    // stands in the place of the program name, which is not looked at.
    for (Arguments arguments :
         {Arguments{"marlwick"}, Arguments{"marlwick", "--dump-dat-to-js"}, Arguments{"--dump-dat-to-json=1098"}}) {
        const Arguments before = arguments;
        EXPECT_EQ(parseDatDumpArgs(arguments), std::nullopt);
        EXPECT_EQ(arguments, before);
    }
}

struct RefusalCase
{
    Arguments arguments;
    std::string message;
};

TEST(DatDumpArguments, RefusalsSayWhatIsWrong)
{
    // Once a dump is asked for, an argument it does not know is an error. A name with extra
    // letters, such as --dump-dat-to-jsonx, counts as the option without its value. The last two
    // rows fail in the number conversion: abc has no digits and 99999999999 does not fit an int.
    const std::vector<RefusalCase> cases = {
        {{"marlwick", "--verbose", "--dump-dat-to-json=1098"}, "unknown datdump argument: --verbose"},
        {{"marlwick", "--dump-dat-to-json"}, "--dump-dat-to-json requires an argument"},
        {{"marlwick", "--dump-dat-to-jsonx"}, "--dump-dat-to-json requires an argument"},
        {{"marlwick", "--dump-dat-to-json=abc"}, "invalid stoi argument"},
        {{"marlwick", "--dump-dat-to-json=99999999999"}, "stoi argument out of range"},
    };
    for (const RefusalCase& row : cases) {
        Arguments arguments = row.arguments;
        try {
            parseDatDumpArgs(arguments);
            // Reached only if the parser did not throw, so a wrongly accepted list fails the test.
            ADD_FAILURE() << "accepted " << row.arguments.back();
        } catch (const std::exception& e) {
            // Only the start of the message is compared, so text added after it does no harm.
            EXPECT_THAT(e.what(), testing::StartsWith(row.message));
        }
    }
}

class DatDumpTest : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        g_gameConfig.setLastSupportedVersion(1400);
    }
    void TearDown() override
    {
        // The dump ends the Lua state, which the game's version change tells.
        g_lua.init();
        // The version change needs a living Lua state, so it sits between the init and the
        // terminate.
        g_game.setClientVersion(0);
        g_lua.terminate();
        ThingTypeManagerPeer::forgetDatFile();
        WorkDirTest::TearDown();
    }
};

TEST_F(DatDumpTest, AGeneratedFileIsDumpedAndReadBack)
{
    DatFile dat;
    dat.signature = 0x42420007;
    DatThing ground;
    // The displacement uses 0xFFFF to show that the value is read without a sign: the dump has to
    // give 65535 and not -1.
    ground.attributes = {DatAttribute::u16(ThingAttrGround, 150), DatAttribute::flag(ThingAttrPickupable),
                         DatAttribute::u16Pair(ThingAttrDisplacement, 0xFFFF, 4)};
    DatThing plain;
    plain.groups.front().width = 2;
    plain.groups.front().height = 2;
    dat.things[ThingCategoryItem] = {ground, plain};
    DatThing effect;
    effect.groups.front().phases = 3;
    dat.things[ThingCategoryEffect] = {effect};
    // All three file features are on, as version 1098 is past the point where each is in use. The
    // file lies where the parser's default path points, seen from the work directory.
    m_temp.write("work/data/things/1098/Velmo.dat", DatWriter(1098, {true, true, true}).write(dat));

    std::vector<std::string> arguments = {"marlwick", "--dump-dat-to-json=1098", "--dump-dat-output",
                                          (m_temp / "dump.json").string()};
    const std::optional<DatDumpOptions> options = parseDatDumpArgs(arguments);
    ASSERT_TRUE(options.has_value());
    ASSERT_TRUE(runDatDump(*options));

    // The ordered form keeps the keys as they stand in the file. The plain json type would sort
    // them and hide their real order.
    const auto json = nlohmann::ordered_json::parse(readWholeFile(m_temp / "dump.json"));
    EXPECT_EQ(json["datSignature"], 0x42420007u);
    // The revision is the low 16 bits of the signature: 0x42420007 gives 0x0007, which is 7.
    EXPECT_EQ(json["contentRevision"], 7);
    EXPECT_EQ(json["clientVersion"], 1098);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json["categories"].items())
        keys.push_back(key);
    // All four categories are written, also those without a thing in them.
    EXPECT_EQ(keys, (std::vector<std::string>{"items", "creatures", "effects", "missiles"}));

    const auto& items = json["categories"]["items"];
    ASSERT_EQ(items.size(), 2u);
    const auto& first = items[0];
    EXPECT_EQ(first["id"], 100);
    EXPECT_EQ(first["category"], "items");
    EXPECT_FALSE(first.contains("description"));
    EXPECT_EQ(first["groundSpeed"], 150);
    // An attribute that the item lacks is written as the text "none", so its key is still there.
    // Flags work the same way: all 45 are listed, set or not.
    EXPECT_EQ(first["elevation"], "none");
    EXPECT_EQ(first["displacement"], (nlohmann::ordered_json{{"x", 65535}, {"y", 4}}));
    EXPECT_EQ(first["flags"].size(), 45u);
    EXPECT_EQ(first["flags"]["ground"], true);
    EXPECT_EQ(first["flags"]["pickupable"], true);
    EXPECT_EQ(first["flags"]["stackable"], "none");
    EXPECT_EQ(items[1]["size"], (nlohmann::ordered_json{{"width", 2}, {"height", 2}, {"layers", 1}}));
    EXPECT_EQ(items[1]["displacement"], "none");

    const auto& effects = json["categories"]["effects"];
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["animationPhases"], 3);
    // For an effect these keys are left out altogether, which differs from the "none" of an item.
    EXPECT_FALSE(effects[0].contains("groundSpeed"));
    EXPECT_FALSE(effects[0].contains("flags"));
    EXPECT_TRUE(json["categories"]["creatures"].empty());
}

// A client version and the file features that the dump must switch on for it.
struct FeatureCase
{
    int32_t version;
    bool spriteIds32;
    bool animators;
    bool frameGroups;
};

TEST_F(DatDumpTest, TheVersionSwitchesTheFileFeaturesOn)
{
    // The versions step through the features one by one. 959 and 960 lie on either side of the
    // change to 32-bit sprite ids, 1050 adds the animators and 1057 the frame groups.
    const std::vector<FeatureCase> cases = {
        {959, false, false, false}, {960, true, false, false}, {1050, true, true, false}, {1057, true, true, true}};
    for (const FeatureCase& row : cases) {
        SCOPED_TRACE(row.version);
        DatFile dat;
        DatThing creature;
        creature.groups.front().phases = 2;
        dat.things[ThingCategoryCreature] = {creature};
        const std::string path = "work/dats/" + std::to_string(row.version) + ".dat";
        m_temp.write(path,
                     DatWriter(static_cast<uint16_t>(row.version), {row.spriteIds32, row.animators, row.frameGroups})
                         .write(dat));
        DatDumpOptions options;
        // The dump looks below the work directory, so the path lacks the "work/" with which the
        // file was written.
        options.datPath = "dats/" + std::to_string(row.version) + ".dat";
        options.outputPath = (m_temp / "dump.json").string();
        options.clientVersion = row.version;
        // A file read with other features than it was written with would not load.
        ASSERT_TRUE(runDatDump(options));
        const auto json = nlohmann::ordered_json::parse(readWholeFile(m_temp / "dump.json"));
        EXPECT_EQ(json["categories"]["creatures"][0]["animationPhases"], 2);
    }
}

TEST_F(DatDumpTest, AFileThatDoesNotLoadIsAnError)
{
    DatDumpOptions options;
    options.datPath = "dats/missing.dat";
    options.clientVersion = 1098;
    std::string error;
    // The exception is caught inside the captured call, so that the log is still returned and both
    // the message and the log can be checked.
    const std::string log = logOf([&] {
        try {
            runDatDump(options);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "unable to load DAT file: dats/missing.dat");
    EXPECT_THAT(log, testing::HasSubstr("ERROR: Failed to read dat 'dats/missing.dat'"));
    // A failed dump throws before it cleans up, so the test ends the managers itself. The
    // fixture's teardown then starts Lua afresh, as it does after a dump that succeeded.
    g_things.terminate();
    g_lua.terminate();
}

} // namespace
