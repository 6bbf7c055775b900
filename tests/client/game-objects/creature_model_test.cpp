/*
 * Checks the state a creature keeps and what the scripts hear of it: defaults, attribute setters,
 * outfits, directions, timed squares, name shaders and the information widget. A typical test
 * makes a bare creature, hooks handlers onto it with record, calls a setter and compares calls(),
 * which returns the events since it was last asked and so must also be called to drop those of the
 * preparation. Script-side results go through the trail table or eval. The map, the effect
 * registry and the game's features are global, so a test that changes them also puts them back. A
 * separate test compares the function names bound for scripts, and their order, with a fixed list.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/npc.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "creaturetesting.h"
#include "framework/ui/uiwidget.h"
#include "support/logcapture.h"
#include "support/registrationwatch.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The events of the attribute setters.
const std::vector<std::string> kAttributeEvents = {
    "onChangeName", "onHealthPercentChange", "onDeath", "onSkullChange",  "onShieldChange",   "onEmblemChange",
    "onTypeChange", "onIconChange",          "onIconsChange", "onSpeedChange", "onBaseSpeedChange", "onOutfitChange",
    "onManaPercentChange"};

// The sprite column the creature draws with.
class ColumnCreature : public Creature
{
public:
    // The tests compare this with Mwk::Direction values: a column has the number of the straight
    // direction it shows.
    uint8_t column() const { return m_patternX; }
    uint8_t patternZ() const { return m_patternZ; }
};

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class CreatureModel : public CreatureTest
{};

TEST_F(CreatureModel, ANewCreatureFromScriptsHasTheDefaults)
{
    // The brackets keep the empty text and the empty shader name visible once trail() has joined
    // the entries with spaces. Both percents start at 101, outside 0 to 100, so the first real
    // percent counts as a change even when it is 100.
    run(R"(
        c = Creature.create()
        trail = {c:getHealthPercent(), c:getManaPercent(), c:getType(), tostring(c:isRemoved()), c:getDirection(),
                 #c:getIcons(), '[' .. c:getText() .. ']', '[' .. c:getNameShader() .. ']', c:getId(),
                 tostring(c:isWalking()), c:getStepDuration(false, 8)}
    )");
    EXPECT_EQ(trail(), "101 101 255 true 2 0 [] [] 0 false 0");

    const auto creature = std::make_shared<Creature>();
    EXPECT_EQ(creature->getInformationColor(), Color::white) << "white until the first health percent";
    EXPECT_FALSE(creature->isPassable());
}

TEST_F(CreatureModel, TheNameColourFollowsTheHealthBands)
{
    struct Case
    {
        uint8_t percent;
        Color color;
    };
    // The percents sit at band edges: 92 and 93 differ in colour, as do 60 and 61, and 3 and 4,
    // while 61 and 92 share one colour and 4 and 8 another. Moving one of those three edges by a
    // single percent fails a case.
    const Case cases[] = {{92, Color(80, 161, 80, 255)},  {93, Color(0, 188, 0, 255)},    {60, Color(161, 161, 0, 255)},
                          {30, Color(191, 10, 10, 255)},  {8, Color(145, 15, 15, 255)},   {3, Color(133, 12, 12, 255)},
                          {61, Color(80, 161, 80, 255)},  {4, Color(145, 15, 15, 255)}};
    // One creature goes through all the cases, up and down, so the colour has to follow from the
    // current percent alone and not from the bands it passed before.
    const auto creature = std::make_shared<Creature>();
    for (const Case& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.percent));
        creature->setHealthPercent(c.percent);
        EXPECT_EQ(creature->getInformationColor(), c.color);
    }
}

TEST_F(CreatureModel, DeathIsToldOnceAfterTheHealthChange)
{
    const auto creature = std::make_shared<Creature>();
    record(*creature, kAttributeEvents);
    // Moves the health off its default of 101, so that the next event must report 40 as the old
    // value. The calls() after it throws this first event away.
    creature->setHealthPercent(40);
    calls();

    creature->setHealthPercent(0);
    // The order matters to handlers: when onDeath runs, they have already been told of the health
    // of 0.
    EXPECT_EQ(calls(), (Calls{"onHealthPercentChange(0, 40)", "onDeath()"}));
    EXPECT_TRUE(creature->isDead());
    // Going from 0 to 0 is no change, and onDeath hangs on the change, so a repeated 0 from the
    // server does not tell of the death twice.
    creature->setHealthPercent(0);
    EXPECT_EQ(calls(), Calls{}) << "the same percent again";
}

TEST_F(CreatureModel, ASetterTellsTheScriptsOnlyOfAChange)
{
    struct Case
    {
        const char* what;
        // Applied twice to the same creature: the first call must raise the events in first, the
        // second none.
        std::function<void(Creature&)> set;
        Calls first;
    };
    // Name, speed, base speed and health pass the new value and then the old one; the others pass
    // the new value only. Recorded strings carry quotes, hence the raw literal of the name row.
    // The mana row expects nothing although onManaPercentChange is among the recorded events: its
    // setter stays silent even for a new value.
    const Case cases[] = {
        {"name", [](Creature& c) { c.setName("Ada"); }, {R"(onChangeName("Ada", ""))"}},
        {"skull", [](Creature& c) { c.setSkull(3); }, {"onSkullChange(3)"}},
        {"shield", [](Creature& c) { c.setShield(2); }, {"onShieldChange(2)"}},
        {"emblem", [](Creature& c) { c.setEmblem(1); }, {"onEmblemChange(1)"}},
        {"type", [](Creature& c) { c.setType(5); }, {"onTypeChange(5)"}},
        {"icon", [](Creature& c) { c.setIcon(9); }, {"onIconChange(9)"}},
        {"speed", [](Creature& c) { c.setSpeed(220); }, {"onSpeedChange(220, 0)"}},
        {"base speed", [](Creature& c) { c.setBaseSpeed(110); }, {"onBaseSpeedChange(110, 0)"}},
        {"health", [](Creature& c) { c.setHealthPercent(70); }, {"onHealthPercentChange(70, 101)"}},
        {"mana, never", [](Creature& c) { c.setManaPercent(20); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh creature for each row keeps the old values at the defaults, such as 0 for the
        // speed and 101 for the health.
        const auto creature = std::make_shared<Creature>();
        record(*creature, kAttributeEvents);
        c.set(*creature);
        EXPECT_EQ(calls(), c.first);
        c.set(*creature);
        EXPECT_EQ(calls(), Calls{}) << "the same value again";
    }
}

TEST_F(CreatureModel, NewIconsAreToldOneByOneAndDropTheImagesOfTheOldOnes)
{
    const auto creature = std::make_shared<Creature>();
    record(*creature, kAttributeEvents);
    capturingLog([&] { creature->setIconsTexture("/images/icons", Rect(0, 0, 8, 8), 1); });
    ASSERT_EQ(creature->getIconsRecord()->textures.size(), 1u);

    // Each icon is a triple and raises its own event, in list order. The texture set above
    // belonged to the old icons and is dropped, so the images have to be set after the icons, not
    // before.
    creature->setIcons({{4, 1, 7}, {6, 2, 0}});
    EXPECT_EQ(calls(), (Calls{"onIconsChange(4, 1, 7)", "onIconsChange(6, 2, 0)"}));
    EXPECT_TRUE(creature->getIconsRecord()->textures.empty());
    setGlobal("c", creature);
    // Lua counts from 1, so [2] is the second icon {6, 2, 0}, whose three values join to "620".
    EXPECT_EQ(eval("c:getIcons()[2][1] .. c:getIcons()[2][2] .. c:getIcons()[2][3]"), "620");
}

TEST_F(CreatureModel, AnOutfitIsStoredByItsRules)
{
    // Neither this outfit nor the next sets a category, so setOutfit must choose it from the aux
    // id: 0 gives a creature, anything else here an item.
    Outfit noCategory;
    Outfit itemLook;
    itemLook.setAuxId(looks::kItem);
    // No thing type exists for this look, so setOutfit has to refuse it in the last part of the
    // test.
    Outfit missing = looks::creature(50);
    Outfit effects = looks::creature(looks::kWalker);
    effects.setWings(3);
    effects.setAura(4);
    effects.setEffect(5);
    effects.setShader("glow");
    struct Case
    {
        const char* what;
        Outfit outfit;
        bool fireEvent;
        bool feature118;
        ThingCategory category;
        Calls calls;
    };
    const Case cases[] = {
        {"no category, aux 0", noCategory, true, false, ThingCategoryCreature, {"onOutfitChange"}},
        {"no category, aux 3031", itemLook, true, false, ThingCategoryItem, {"onOutfitChange"}},
        {"without the event", effects, false, false, ThingCategoryCreature, {}},
        {"feature 118", effects, true, true, ThingCategoryCreature, {"onOutfitChange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.feature118) game().features({Mwk::GameWingsAurasEffectsShader});
        const auto creature = std::make_shared<Creature>();
        // Starts from another look, stored without an event and before recording, so that each
        // case really replaces an outfit.
        creature->setOutfit(looks::creature(looks::kMount), false);
        record(*creature, {"onOutfitChange"});
        creature->setOutfit(c.outfit, c.fireEvent);
        // Only the event names are compared: each call is cut at its opening bracket, which leaves
        // out the outfit arguments.
        Calls names;
        for (const std::string& call : calls())
            names.push_back(call.substr(0, call.find('(')));
        EXPECT_EQ(names, c.calls);
        EXPECT_EQ(creature->getOutfit().getCategory(), c.category);
        // With the feature on, the wings 3, aura 4 and effect 5 are stored as 0 and the shader
        // "glow" as "Outfit - Default". With it off, all four are stored as given.
        EXPECT_EQ(creature->getOutfit().getWings(), c.feature118 ? 0 : c.outfit.getWings());
        EXPECT_EQ(creature->getOutfit().getAura(), c.feature118 ? 0 : c.outfit.getAura());
        EXPECT_EQ(creature->getOutfit().getEffect(), c.feature118 ? 0 : c.outfit.getEffect());
        EXPECT_EQ(creature->getOutfit().getShader(), c.feature118 ? "Outfit - Default" : c.outfit.getShader());
        // The feature belongs to the global game, so it is switched off here before the creature
        // below gets its outfits.
        g_game.disableFeature(Mwk::GameWingsAurasEffectsShader);
    }

    const auto creature = std::make_shared<Creature>();
    creature->setId(77);
    creature->setOutfit(looks::creature(looks::kWalker), false);
    record(*creature, {"onOutfitChange"});
    // The event is asked for, yet a refused outfit raises none: the setter logs the creature's id
    // and leaves before it stores anything.
    const std::string log = capturingLog([&] { creature->setOutfit(missing, true); });
    EXPECT_NE(log.find("Creature::setOutfit - Invalid thing type for creature 77."), std::string::npos) << log;
    EXPECT_EQ(creature->getOutfit().getId(), looks::kWalker) << "the old outfit is kept";
    EXPECT_EQ(calls(), Calls{});
}

TEST_F(CreatureModel, AMountDrawsWithItsPatternOnZ)
{
    // The walker look serves as the mount here. Having a mount moves the rider to z pattern 1.
    Outfit mounted = looks::creature(looks::kMount);
    mounted.setMount(looks::kWalker);
    const auto creature = std::make_shared<ColumnCreature>();
    creature->setOutfit(mounted, false);
    EXPECT_EQ(creature->patternZ(), 1);
    EXPECT_EQ(creature->getId(), 0u) << "the creature id is not the look's";
}

TEST_F(CreatureModel, ADiagonalFacesWithTheColumnOfItsSideAndInvalidIsIgnored)
{
    g_attachedEffects.registerByThing(1, "aura", looks::kWalker, ThingCategoryCreature);
    const auto creature = std::make_shared<ColumnCreature>();
    const AttachedEffectPtr effect = g_attachedEffects.getById(1);
    ASSERT_TRUE(effect);
    creature->attachEffect(effect);

    struct Case
    {
        Mwk::Direction direction;
        Mwk::Direction stored;
        uint8_t column;
    };
    // The order counts: the invalid direction comes right after SouthWest, so it must leave both
    // the stored SouthWest and the West column in place. A diagonal is stored as it is, and only
    // the column is reduced to its side.
    const Case cases[] = {{Mwk::SouthWest, Mwk::SouthWest, Mwk::West},
                          {Mwk::InvalidDirection, Mwk::SouthWest, Mwk::West},
                          {Mwk::NorthEast, Mwk::NorthEast, Mwk::East},
                          {Mwk::North, Mwk::North, Mwk::North}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        creature->setDirection(c.direction);
        EXPECT_EQ(creature->getDirection(), c.stored);
        EXPECT_EQ(creature->column(), c.column);
        EXPECT_EQ(effect->getDirection(), c.column) << "a creature-look effect turns with its column";
    }
    // The effect is taken off the creature before the global registry is emptied, so that later
    // tests find neither.
    creature->clearAttachedEffects(true);
    g_attachedEffects.clear();
}

TEST_F(CreatureModel, ATimedSquareShowsAPaletteColourUntilTheVolatileDurationPasses)
{
    struct Case
    {
        uint8_t color;
        Color shown;
    };
    // 0 is shown as palette colour 1 and 216 as transparent; 5 stands for the colours shown as
    // they are.
    const Case cases[] = {{0, Color::from8bit(1)}, {216, Color::alpha}, {5, Color::from8bit(5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.color));
        const auto creature = std::make_shared<Creature>();
        creature->addTimedSquare(c.color);
        EXPECT_TRUE(creature->isTimedSquareVisible());
        EXPECT_EQ(creature->getTimedSquareColor(), c.shown);
        // Stops one millisecond short of the configured duration, where the square must still
        // show; the single millisecond after it must hide it.
        runFor(g_gameConfig.getVolatileSquareDuration() - 1, 100);
        EXPECT_TRUE(creature->isTimedSquareVisible());
        runFor(1);
        EXPECT_FALSE(creature->isTimedSquareVisible());
    }
}

TEST_F(CreatureModel, AnInvisibleLookHidesAMonsterButNotAPlayer)
{
    Outfit invisible;
    // The effect category together with this aux id makes the look invisible. Both creatures get
    // the same outfit, so the different answers of canBeSeen come from their kind.
    invisible.setCategory(ThingCategoryEffect);
    invisible.setAuxId(looks::kInvisible);
    const auto monster = std::make_shared<Monster>();
    const auto player = std::make_shared<Player>();
    monster->setOutfit(invisible, false);
    player->setOutfit(invisible, false);
    EXPECT_TRUE(monster->isInvisible());
    EXPECT_FALSE(monster->canBeSeen());
    EXPECT_TRUE(player->canBeSeen());
}

TEST_F(CreatureModel, TheKindsAnswerTheCreatureFunctionsAndTheNameShaderIsKept)
{
    setGlobal("player", std::make_shared<Player>());
    setGlobal("npc", std::make_shared<Npc>());
    setGlobal("monster", std::make_shared<Monster>());
    // The functions are bound on Creature and must work on the derived kinds too. A number given
    // as the shader name arrives as the string "12", and an empty name clears it. Lua cannot
    // concatenate a boolean, hence the tostring.
    run(R"(
        for _, c in ipairs({player, npc, monster}) do
            c:setNameShader('Text - Glow')
            trail[#trail + 1] = c:getHealthPercent() .. c:getNameShader() .. tostring(c:isPlayer())
        end
        player:setNameShader(12)
        trail[#trail + 1] = player:getNameShader()
        player:setNameShader('')
        trail[#trail + 1] = '[' .. player:getNameShader() .. ']'
    )");
    EXPECT_EQ(trail(), "101Text - Glowtrue 101Text - Glowfalse 101Text - Glowfalse 12 []");

    // Called with a dot, the function gets nil in place of the creature. The call is then skipped
    // with a log message.
    const std::string log = capturingLog([] { run("Creature.setNameShader(nil, 'x')"); });
    EXPECT_NE(log.find("member function call skipped because the passed object is nil"), std::string::npos) << log;
}

} // namespace

namespace {

// The literals are joined into one string, so each line but the last must end in a space or two
// names would run together. The order is that of the registration, because the test compares the
// whole string.
const std::string kCreatureNames =
    "create getId getMasterId getName getHealthPercent getManaPercent getSpeed getBaseSpeed getSkull getShield "
    "getEmblem getType getIcon getIcons setOutfit getOutfit getDirection getStepDuration getStepProgress "
    "getWalkTicksElapsed getStepTicksLeft setDirection setSkullTexture setShieldTexture setEmblemTexture "
    "setTypeTexture setIconTexture setIconsTexture setStaticWalking setManaPercent showStaticSquare hideStaticSquare "
    "isWalking isInvisible isDead isRemoved canBeSeen jump setMountShader setNameShader getNameShader "
    "setDrawOutfitColor setDisableWalkAnimation isDisabledWalkAnimation isTimedSquareVisible getTimedSquareColor "
    "isStaticSquareVisible getStaticSquareColor setBounce setTyping getTyping sendTyping setTypingIconTexture "
    "getWidgetInformation setWidgetInformation isFullHealth isCovered getPaperdolls attachPaperdoll detachPaperdollById "
    "getPaperdollById clearPaperdolls setText getText clearText canShoot "
    "setVocation getVocation";

using CreatureScriptApi = ScriptTest;

TEST_F(CreatureScriptApi, TheRegistrationBindsTheCreatureNamesInTheirOrder)
{
    run("watched = {Thing = true, Creature = true, ThingType = true, StaticText = true, Player = true, Npc = true, "
        "Monster = true, Tile = true}");
    // The watch has to be in place before the registration runs and must be removed after it; made
    // and names then hold what was registered in between.
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "Thing Creature ThingType StaticText Player Npc Monster Tile");
    EXPECT_EQ(eval("table.concat(names.Creature, ' ')"), kCreatureNames);
    EXPECT_EQ(eval("#names.Creature"), "68") << "create and 67 functions";
    // The three kinds bind no functions of their own; scripts reach those of Creature through
    // them.
    EXPECT_EQ(eval("#names.Player + #names.Npc + #names.Monster"), "0");
}

} // namespace

namespace {

TEST_F(CreatureModel, TheInformationWidgetHangsOnTheMapUntilAnotherReplacesIt)
{
    auto creature = std::make_shared<Creature>();
    const auto first = std::make_shared<UIWidget>();
    const auto second = std::make_shared<UIWidget>();
    // Made draggable so that the test can see setWidgetInformation take this away.
    first->setDraggable(true);

    creature->setWidgetInformation(first);
    // Replacing a widget destroys the old one, so setting the same widget again must be
    // recognised, or the creature would destroy the widget it is meant to keep.
    creature->setWidgetInformation(first);
    EXPECT_EQ(creature->getWidgetInformation(), first);
    EXPECT_FALSE(first->isDraggable());
    EXPECT_TRUE(g_map.isWidgetAttached(first));
    EXPECT_FALSE(first->isDestroyed()) << "the same widget again changes nothing";

    creature->setWidgetInformation(second);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(g_map.isWidgetAttached(first));
    EXPECT_TRUE(g_map.isWidgetAttached(second));

    // Drops the last reference to the creature. The test still holds the second widget, so it can
    // be asked whether it was destroyed.
    creature.reset();
    EXPECT_TRUE(second->isDestroyed()) << "the creature's end releases it";
    EXPECT_FALSE(g_map.isWidgetAttached(second));
}

} // namespace
