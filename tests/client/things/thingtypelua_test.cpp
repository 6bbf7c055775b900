/*
 * Checks what Lua scripts get from the client's registration of thing types, items, sprites and
 * paperdolls. One test watches the registration run and compares the stored names, in order, with
 * the lists below. The others register the functions for real, put types and races into the global
 * managers through a test peer, and evaluate short script expressions. Results come back as text,
 * so numbers and booleans are compared as strings, often several joined in one expression. The
 * managers are globals shared between tests, which is why the second fixture empties them
 * afterwards.
 */
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game-objects/client.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "support/registrationwatch.h"
#include "support/thingtypepeer.h"

#include <string>

namespace {

// The names as the registration binds them, in order.
const std::string kThingTypeNames =
    "create getId getClothSlot getCategory getSize getWidth getHeight getDisplacement getDisplacementX "
    "getDisplacementY getRealSize getLayers getNumPatternX getNumPatternY getNumPatternZ getAnimationPhases "
    "getGroundSpeed getMaxTextLength getLight getMinimapColor getLensHelp getElevation isGround isGroundBorder "
    "isOnBottom isOnTop isContainer isStackable isForceUse isMultiUse isWritable isChargeable isWritableOnce "
    "isFluidContainer isSplash isNotWalkable isNotMoveable blockProjectile isNotPathable setPathable isPickupable "
    "isHangable isHookSouth isHookEast isRotateable hasLight isDontHide isTranslucent hasDisplacement hasElevation "
    "hasFloorChange isLyingCorpse isAnimateAlways hasMiniMapColor hasLensHelp isFullGround isIgnoreLook isCloth "
    "isMarketable getMarketData getNpcSaleData getMeanPrice isUsable isWrapable isUnwrapable isTopEffect getSprites "
    "hasAttribute getClassification hasWearOut hasClockExpire hasExpire hasExpireStop isPodium getDefaultAction "
    "getName getRasterScale getDescription isAmmo isDualWield hasSkillWheelGem getSkillWheelGemQualityId "
    "getSkillWheelGemVocationId getCyclopediaType getProficiencyId getWeaponType getMinimumLevel getImbueSlots "
    "getRestrictVocation";
// Adjacent literals are joined by the compiler, so a line that is followed by another must end in
// a space. Without it two names would run together and the comparison with table.concat would
// fail.
const std::string kItemNames =
    "create clone setCount setSubType setTooltip setTier setQuiverAmmoCount getCount getSubType getCountOrSubType "
    "getId getTooltip getDurationTime setDurationTime setDecaying isDecaying getTier getCharges getQuiverAmmoCount "
    "isStackable isMarketable isFluidContainer getMarketData getNpcSaleData getMeanPrice getClothSlot hasWearOut "
    "hasClockExpire hasExpire hasExpireStop getCyclopediaType getProficiencyId getWeaponType getMinimumLevel "
    "getImbueSlots getRestrictVocation isDualWield getName";
const std::string kThingTypeManagerNames =
    "setHdRuntimeUpscale isHdRuntimeUpscale loadAppearances loadStaticData resolveProficienciesFile loadDat "
    "loadMwml isDatLoaded getDatSignature getContentRevision getThingType getThingTypes findThingTypeByAttr "
    "getProficiencyThings getCyclopediaItemName getCyclopediaItems getRaceData getRacesByName getHouseList "
    "getProficienciesFile";

const std::string kPaperdollNames =
    "clone getId getSpeed setOnTop setSpeed setOpacity setOffset setDirOffset setOnTopByDir setShader "
    "setSizeFactor setPriority canDrawOnUI setCanDrawOnUI setOnlyAddon setAddons hasAddon setAddon removeAddon "
    "reset setColor setHeadColor setBodyColor setLegsColor setFeetColor getHeadColor getBodyColor getLegsColor "
    "getFeetColor setColorByOutfit setMountOffset setMountOnTopByDir setMountDirOffset setUseMountPattern "
    "setShowOnMount";

using ThingScriptApi = LuaTest;

// Each watched global is replaced, as it is made, by a stand-in that writes down every name stored into it.
TEST_F(ThingScriptApi, TheRegistrationBindsTheNamesInTheirOrder)
{
    // Done before the watch starts, so that what the framework itself binds is not part of the
    // record.
    registerFrameworkLuaFunctions();
    // A Lua table with string keys has no order of its own. The order in which the globals are
    // made is therefore checked through the list in made, not through this table.
    run(R"(
        watched = {g_things = true, g_sprites = true, g_spriteAppearances = true, g_game = true,
                   g_paperdolls = true, ThingType = true, Item = true, Paperdoll = true}
    )");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"),
              "g_things g_sprites g_spriteAppearances g_game g_paperdolls ThingType Item Paperdoll");
    EXPECT_EQ(eval("table.concat(names.g_sprites, ' ')"), "loadSpr unload isLoaded getSprSignature getSpritesCount");
    EXPECT_EQ(eval("table.concat(names.g_spriteAppearances, ' ')"), "saveSpriteToFile saveSheetToFileBySprite");
    EXPECT_EQ(eval("table.concat(names.ThingType, ' ')"), kThingTypeNames);
    // A new binding needs both its name in the list and a higher count here. The count is a string
    // because eval answers text.
    EXPECT_EQ(eval("#names.ThingType"), "89");
    EXPECT_EQ(eval("table.concat(names.g_things, ' ')"), kThingTypeManagerNames);
    EXPECT_EQ(eval("table.concat(names.Item, ' ')"), kItemNames);
    EXPECT_EQ(eval("#names.Item"), "38");
    EXPECT_EQ(eval("table.concat(names.g_paperdolls, ' ')"), "getById register remove clear");
    EXPECT_EQ(eval("table.concat(names.Paperdoll, ' ')"), kPaperdollNames);
    EXPECT_EQ(eval("#names.Paperdoll"), "35");
    // Looked at after the unwatch: the two metatable globals must exist even though the class
    // tables were watched while they were filled.
    EXPECT_EQ(eval("Paperdoll_mt ~= nil and ThingType_mt ~= nil"), "true");
}

// Gives a test the real bindings and a freshly initialised type manager. The base is set up first
// and torn down last, so the managers are filled and emptied within its lifetime.
class ThingScripts : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_things.init();
    }
    void TearDown() override
    {
        // Paperdolls refer to thing types, so they go before the manager that holds those types.
        // Leaving them would also make a later registration of the same id fail as a duplicate.
        g_paperdolls.clear();
        g_things.terminate();
        LuaTest::TearDown();
    }
};

TEST_F(ThingScripts, ACreatedThingTypeAnswersTheDefaults)
{
    run("t = ThingType.create()");
    EXPECT_EQ(eval("t:getClassName()"), "ThingType");
    // Category 4 is ThingInvalidCategory: a type made by a script belongs to none of the lists 0
    // to 3.
    EXPECT_EQ(eval("t:getId() .. ' ' .. t:getCategory() .. ' ' .. t:getAnimationPhases()"), "0 4 0");
    EXPECT_EQ(eval("t:getSize().width .. ' ' .. t:getSize().height .. ' ' .. t:getWidth()"), "-1 -1 -1");
    EXPECT_EQ(eval("t:getDisplacement().x .. ' ' .. t:getDisplacementY()"), "0 0");
    EXPECT_EQ(eval("t:getLight().intensity .. ' ' .. t:getLight().color"), "0 215");
    EXPECT_EQ(eval("t:getMeanPrice() .. ' ' .. t:getRasterScale() .. ' ' .. #t:getSprites()"), "0 1 0");
    EXPECT_EQ(eval("t:getMarketData().name .. t:getMarketData().category .. #t:getNpcSaleData()"), "00");
    EXPECT_EQ(eval("t:getName() .. '|' .. t:getDescription() .. '|' .. #t:getRestrictVocation()"), "||0");
    EXPECT_EQ(eval("t:isGround() or t:hasAttribute(254) or t:isNotPathable()"), "false");
    // Clearing the pathable state has to show both in the named getter and in attribute 15, since
    // the two read the same fact.
    run("t:setPathable(false)");
    EXPECT_EQ(eval("t:isNotPathable() and t:hasAttribute(15)"), "true");
    // A fresh object each time, held by nothing else.
    EXPECT_EQ(eval("rawequal(ThingType.create(), ThingType.create())"), "false");
}

TEST_F(ThingScripts, GThingsFromAScript)
{
    // A fill of 4 gives a list of four entries: the null type at id 0 and the items 1 to 3. Item 2
    // alone gets a flag.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 4, [](ThingTypePeer& peer, uint16_t id) {
        peer.name("item " + std::to_string(id)).flags(id == 2 ? flagBit(10) : 0);
    });
    ThingTypeManagerPeer::races({{1, "Rat", {}, false}, {2, "Cave Rat", {}, false}});
    EXPECT_EQ(eval("g_things.getThingType(3, 0):getName()"), "item 3");
    EXPECT_EQ(eval("#g_things.getThingTypes(0)"), "4");
    // The expected text is the id 2 followed by the count 0. The bit from flagBit(10) answers to
    // attribute 9 and not to its neighbour 8, so attribute numbers and bit numbers must not be
    // mixed up.
    EXPECT_EQ(eval("g_things.findThingTypeByAttr(9, 0)[1]:getId() .. #g_things.findThingTypeByAttr(8, 0)"), "20");
    EXPECT_EQ(eval("g_things.getCyclopediaItemName(1)"), "item 1");
    // The inner expectation checks the answer and the outer one the log of the same call. The null
    // type that comes back reports category 4 itself.
    EXPECT_EQ(capturingLog([&] { EXPECT_EQ(eval("g_things.getThingType(5, 4):getCategory()"), "4"); }),
              "ERROR: invalid thing type client id 5 in category 4\n");
    // pcall turns the raised error into a second result, which select picks out. The search is a
    // plain one, without patterns, and accepts other text around the message.
    EXPECT_EQ(eval("select(2, pcall(g_things.getThingTypes, 4)):find('invalid thing type category 4', 1, true) ~= nil"),
              "true");
    // Names match on a part, so 'Rat' finds both races; Lua counts from 1, which makes the second
    // one Cave Rat.
    EXPECT_EQ(eval("#g_things.getRacesByName('Rat') .. g_things.getRacesByName('Rat')[2].name"), "2Cave Rat");
    EXPECT_EQ(eval("g_things.getRaceData(99).raceId .. g_things.getRaceData(2).name"), "0Cave Rat");
    EXPECT_EQ(eval("#g_things.getHouseList() .. tostring(g_things.isDatLoaded())"), "0false");
    run("g_things.setHdRuntimeUpscale(true)");
    EXPECT_TRUE(g_things.isHdRuntimeUpscale());
    // The switch sits on the global manager, so it is put back for the tests that follow.
    g_things.setHdRuntimeUpscale(false);
}

TEST_F(ThingScripts, GPaperdollsFromAScript)
{
    // Makes creature types 1 and 2, so that both registrations of paperdoll 4 name an existing
    // type.
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 3);
    run("first = g_paperdolls.register(4, 2)");
    EXPECT_EQ(eval("first:getClassName()"), "Paperdoll");
    EXPECT_EQ(capturingLog([&] { EXPECT_EQ(eval("g_paperdolls.register(4, 1)"), "nil"); }),
              "ERROR: PaperdollManager::register(4, 1): has already been registered.\n");
    EXPECT_EQ(eval("g_paperdolls.getById(4) == first"), "true");
    // Still type 2: the refused registration with type 1 has not replaced the first one.
    EXPECT_EQ(g_paperdolls.getById(4)->getThingType(), g_things.getThingType(2, ThingCategoryCreature));
    run("g_paperdolls.remove(4)");
    EXPECT_EQ(capturingLog([&] { EXPECT_EQ(eval("g_paperdolls.getById(4)"), "nil"); }),
              "ERROR: PaperdollManager::getById(4): not found.\n");
    run("g_paperdolls.register(5, 0) g_paperdolls.clear()");
    EXPECT_EQ(capturingLog([&] { EXPECT_EQ(eval("g_paperdolls.getById(5)"), "nil"); }),
              "ERROR: PaperdollManager::getById(5): not found.\n");
}

} // namespace
