// The outfit window, the quest log, a quest's missions and the server's dialogs: the fields of each version and
// feature, what reaches g_game's scripts, and what a count the frame cannot hold costs.
#include "handlerrows.h"
#include "readertesting.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Turns a server message into text that a table row can compare: the protocol parses the bytes,
// g_game calls its Lua handler, and the recorder put there in SetUp writes the arguments down.
class WindowMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The recorder has to be in place before the second script, which keeps the current
        // onOpenOutfitWindow in a local and calls it from its wrapper; the other way round, the
        // recorder would replace the wrapper. In Lua 0 counts as true, so the wrapper also tests
        // the mount against 0: mount 2 gives look1+2, mount 0 just look1.
        run(gameHandlerListRecorder({"onOpenOutfitWindow", "onQuestLog", "onQuestLine", "onModalDialog"}));
        // The preview creatures as the look types they wear: "look<type>[+<mount>]" and "mount<type>" or nil.
        run(R"(
            local record = g_game.onOpenOutfitWindow
            g_game.onOpenOutfitWindow = function(creature, outfits, mount, ...)
                local look = creature:getOutfit()
                local worn = 'look' .. look.type .. (look.mount and look.mount ~= 0 and ('+' .. look.mount) or '')
                record(worn, outfits, mount and ('mount' .. mount:getOutfit().type) or 'nil', ...)
            end
        )");
    }
    void TearDown() override
    {
        // g_game is global and outlives the fixture, so state set by one case has to be cleared
        // here.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The versions of one case; the enter-game message starts the game, so that these messages do not.
    void windowAt(uint16_t clientVersion, std::vector<GameFeature> features)
    {
        // The list is taken by value, so the extra feature lands in this copy and not in the
        // caller's list.
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, features);
        // The result is dropped on purpose: whatever was recorded up to here belongs to no row.
        takeListTrail();
    }
    void expectRows(const std::vector<HandlerRow>& rows)
    {
        expectHandlerRows(
            rows, m_sentinel, *protocol,
            [this](uint16_t version, const std::vector<GameFeature>& features) { windowAt(version, features); });
    }

    SentinelMessage m_sentinel;
};

// The current outfit without addons: look type 1 in 16 bits and its four colours.
std::string wideLook()
{
    // Six bytes: 01 00, then 0A 14 1E 28. The row with the narrow range writes the type as a
    // single byte and so spells its outfit out.
    return u16(1) + bytes({10, 20, 30, 40});
}

TEST_F(WindowMessages, TheOutfitWindowReadsTheListsOfItsVersionAndFeatures)
{
    const std::vector<GameFeature> wide = {Mwk::GameWideLookTypes};
    const std::vector<GameFeature> named = {Mwk::GameWideLookTypes, Mwk::GameNamedOutfits, Mwk::GameMounts};
    // With mount 0 the four colours follow the outfit instead of sitting inside it, and a word
    // comes after them. The 0xEE filler here and below stands in fields that are read and dropped:
    // it appears in no expected call, and a byte too few or too many would shift the fields after
    // it.
    const std::string noMountAt1281 = u16(0) + bytes({1, 2, 3, 4}) + u16(0xEEEE);
    const std::string trailerOf1281 = bytes({0xEE, 0xEE, 0xEE});
    // After the worn look, the outfits and the mount, a call lists mounts, familiars, wings,
    // auras, effects and shaders. An outfit shows type, name, addons and mode, as in 128, Citizen,
    // 3, 1. At 65535 a loop with a 16-bit counter would wrap to 0 and never pass the end, hence
    // the row for that range. In the row of feature 118 the worn 3, 4, 5 and glow come before the
    // range and are not handed on.
    expectRows({
        {"a range of three look types", 1098, wide, u8(0xC8) + wideLook() + u16(128) + u16(130),
         "onOpenOutfitWindow(look1 [[128,,0,0],[129,,0,0],[130,,0,0]] nil [] [] [] [] [] [])"},
        {"a range whose first is past its last holds none", 1098, wide, u8(0xC8) + wideLook() + u16(5) + u16(4),
         "onOpenOutfitWindow(look1 [] nil [] [] [] [] [] [])"},
        {"a range at the widest look type holds one", 1098, wide, u8(0xC8) + wideLook() + u16(65535) + u16(65535),
         "onOpenOutfitWindow(look1 [[65535,,0,0]] nil [] [] [] [] [] [])"},
        {"a narrow range without feature 42",
         1098,
         {},
         u8(0xC8) + u8(1) + bytes({10, 20, 30, 40}) + u8(2) + u8(3),
         "onOpenOutfitWindow(look1 [[2,,0,0],[3,,0,0]] nil [] [] [] [] [] [])"},
        {"named outfits and mounts at 1280: narrow counts, no modes", 1280, named,
         u8(0xC8) + wideLook() + u16(2) + u8(2) + u16(128) + str("Citizen") + u8(3) + u16(129) + str("Hunter") + u8(0) +
             u8(1) + u16(2) + str("Horse"),
         "onOpenOutfitWindow(look1+2 [[128,Citizen,3,0],[129,Hunter,0,0]] mount2 [[2,Horse,0]] [] [] [] [] [])"},
        {"named outfits and mounts at 1281: wide counts, modes, four more bytes after mode 1", 1281, named,
         u8(0xC8) + wideLook() + noMountAt1281 + u16(2) + u16(128) + str("Citizen") + u8(3) + u8(1) + u32(0xEEEEEEEE) +
             u16(129) + str("Hunter") + u8(0) + u8(2) + u16(1) + u16(2) + str("Horse") + u8(1) + u32(0xEEEEEEEE) +
             trailerOf1281,
         "onOpenOutfitWindow(look1 [[128,Citizen,3,1],[129,Hunter,0,2]] mount0 [[2,Horse,1]] [] [] [] [] [])"},
        {"at 1281 a mount's colours travel inside the outfit, and only the word follows", 1281, named,
         u8(0xC8) + wideLook() + u16(2) + bytes({1, 2, 3, 4}) + u16(0xEEEE) + u16(0) + u16(0) + trailerOf1281,
         "onOpenOutfitWindow(look1+2 [] mount2 [] [] [] [] [] [])"},
        {"familiars: each with a mode, four more bytes after mode 1, the mode not kept",
         1098,
         {Mwk::GameWideLookTypes, Mwk::GameFamiliars},
         u8(0xC8) + wideLook() + u16(1) + u16(1) + u16(2) + u16(7) + str("Imp") + u8(1) + u32(0xEEEEEEEE) + u16(8) +
             str("Owl") + u8(0),
         "onOpenOutfitWindow(look1 [[1,,0,0]] nil [] [[7,Imp],[8,Owl]] [] [] [] [])"},
        {"the four lists of feature 118 in wire order",
         1098,
         {Mwk::GameWideLookTypes, Mwk::GameWingsAurasEffectsShader},
         u8(0xC8) + wideLook() + u16(3) + u16(4) + u16(5) + str("glow") + u16(1) + u16(1) + u8(1) + u16(31) +
             str("Wings") + u8(1) + u16(32) + str("Aura") + u8(2) + u16(33) + str("Spark") + u16(34) + str("Mist") +
             u8(0),
         "onOpenOutfitWindow(look1 [[1,,0,0]] nil [] [] [[31,Wings]] [[32,Aura]] [[33,Spark],[34,Mist]] [])"},
    });
}

TEST_F(WindowMessages, QuestsAndDialogsReadTheFieldsOfTheirVersion)
{
    // Bytes 3 and 5 after the choices, then the priority.
    const std::string dialog = u8(0xFA) + u32(70000) + str("Travel") + str("Where to?") + u8(2) + str("Go") + u8(3) +
                               str("Stay") + u8(5) + u8(1) + str("Harbour") + u8(9) + u8(3) + u8(5) + u8(1);
    // Buttons and choices carry their text before their id on the wire, but the handler gets the
    // id first: Go, 3 becomes [3,Go]. The dialog id 70000 needs all 32 bits; cut to 16 it would
    // read 4464. The same dialog bytes serve 970 and 971, so the swapped 3 and 5 come from the
    // version alone. An empty title leaves two spaces in the last row.
    expectRows({
        {"quest log",
         1098,
         {},
         u8(0xF0) + u16(2) + u16(7) + str("Rats") + u8(1) + u16(9) + str("Wolves") + u8(0),
         "onQuestLog([[7,Rats,true],[9,Wolves,false]])"},
        {"quest line below 1200: no mission ids",
         1199,
         {},
         u8(0xF1) + u16(7) + u8(2) + str("Cellar") + str("Find it") + str("Den") + str("Clear it"),
         "onQuestLine(7 [[Cellar,Find it,0],[Den,Clear it,0]])"},
        {"quest line from 1200: each mission's id first",
         1200,
         {},
         u8(0xF1) + u16(7) + u8(1) + u16(31) + str("Cellar") + str("Find it"),
         "onQuestLine(7 [[Cellar,Find it,31]])"},
        {"dialog at 970: the enter button first",
         970,
         {},
         dialog,
         "onModalDialog(70000 Travel Where to? [[3,Go],[5,Stay]] 3 5 [[9,Harbour]] true)"},
        {"dialog at 971: the escape button first",
         971,
         {},
         dialog,
         "onModalDialog(70000 Travel Where to? [[3,Go],[5,Stay]] 5 3 [[9,Harbour]] true)"},
        {"a dialog without buttons or choices still reads both buttons and the priority",
         1098,
         {},
         u8(0xFA) + u32(1) + str("") + str("Wait") + u8(0) + u8(0) + u8(3) + u8(5) + u8(0),
         "onModalDialog(1  Wait [] 5 3 [] false)"},
    });
}

// A count far beyond what the frame holds ends in the reader's error after the entries that are there; nothing
// reaches the handler, and nothing is allocated for the claimed count.
TEST_F(WindowMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    // All list features are on at once, so one setup reaches each list of the window; a row for a
    // later list writes the earlier ones as empty.
    const std::vector<GameFeature> lists = {Mwk::GameWideLookTypes, Mwk::GameNamedOutfits, Mwk::GameMounts,
                                            Mwk::GameFamiliars, Mwk::GameWingsAurasEffectsShader};
    // The current outfit of these features at 1281: no mount, so its colours and the word follow.
    const std::string outfit =
        u8(0xC8) + wideLook() + u16(0) + u16(0) + u16(0) + u16(0) + str("") + bytes({1, 2, 3, 4}) + u16(0);
    const std::string noOutfits = u16(0);
    const std::string noMounts = u16(0);
    const std::string noFamiliars = u16(0);
    // At 1281 these three bytes come after the familiars and before the count of the wings, so the
    // wings row has to include them.
    const std::string trailer = bytes({0, 0, 0});
    // Each claimed count is the largest its field can hold, 65535 in 16 bits or 255 in 8, followed
    // by a single complete entry. The reader therefore gets through one entry and fails on the
    // second, not in the middle of the first.
    expectOverlongRows(
        {
            {"outfits", outfit + u16(65535) + u16(128) + str("Citizen") + u8(0) + u8(0)},
            {"mounts", outfit + noOutfits + u16(65535) + u16(2) + str("Horse") + u8(0)},
            {"familiars", outfit + noOutfits + noMounts + u16(65535) + u16(7) + str("Imp") + u8(0)},
            {"wings", outfit + noOutfits + noMounts + noFamiliars + trailer + u8(255) + u16(31) + str("Wings")},
            {"quests", u8(0xF0) + u16(65535) + u16(7) + str("Rats") + u8(1)},
            {"missions", u8(0xF1) + u16(7) + u8(255) + u16(31) + str("Cellar") + str("Find it")},
            {"dialog buttons", u8(0xFA) + u32(1) + str("T") + str("M") + u8(255) + str("Go") + u8(3)},
            {"dialog choices", u8(0xFA) + u32(1) + str("T") + str("M") + u8(0) + u8(255) + str("Harbour") + u8(9)},
        },
        m_sentinel, *protocol, [&] { windowAt(1281, lists); });
}

} // namespace
