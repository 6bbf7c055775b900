// The shared shapes of the server's messages: positions, outfits, paperdolls, items, creatures and things on
// the map, read on a thing-type registry of the test's own.
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/npc.h"
#include "client/game-objects/outfitcolor.h"
#include "client/game-objects/paperdoll.h"
#include "framework/stdext/exception.h"
#include "readertesting.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// The item types of the readers' registry, by client id.
namespace items {
// A type without traits. It serves the rows where a feature must read nothing for such an item,
// and those where a feature applies whatever the type, such as the tooltip.
constexpr uint16_t kPlain = 1;
constexpr uint16_t kStack = 2;
constexpr uint16_t kFluid = 3;
constexpr uint16_t kSplash = 4;
constexpr uint16_t kCharged = 5;
constexpr uint16_t kContainer = 6;
constexpr uint16_t kPodium = 7;
constexpr uint16_t kClassified = 8;
constexpr uint16_t kClockExpire = 9;
constexpr uint16_t kExpireStop = 10;
constexpr uint16_t kWearOut = 11;
constexpr uint16_t kDecoKit = 12;
// The one type with several animation phases. With the phase feature on, a phase byte is read for
// it and none for kPlain.
constexpr uint16_t kPhases = 13;
// One past the last consecutive id. A new type goes in front of it and this number rises, so that
// the fill in SetUp reaches the new type.
constexpr uint16_t kCount = 14;
// The server's one exception to its own rules; it expires here.
constexpr uint16_t kExceptional = 23398;
// The first id past the registry.
constexpr uint16_t kBeyond = kExceptional + 1;

// Gives a type at most one trait, chosen by its id, so that a failing row points to a single block
// of the reader. SetUp hands it to the fill of the item registry.
void shape(ThingTypePeer& peer, uint16_t id)
{
    const std::vector<std::pair<uint16_t, ThingFlagAttr>> flags = {
        {kStack, ThingFlagAttrStackable},       {kFluid, ThingFlagAttrFluidContainer},
        {kSplash, ThingFlagAttrSplash},         {kCharged, ThingFlagAttrChargeable},
        {kContainer, ThingFlagAttrContainer},   {kPodium, ThingFlagAttrPodium},
        {kClockExpire, ThingFlagAttrClockExpire}, {kExpireStop, ThingFlagAttrExpireStop},
        {kWearOut, ThingFlagAttrWearOut},       {kDecoKit, ThingFlagAttrDecoKit},
    };
    peer.layout({1, 1}, 1, 1, 1, 1, id == kPhases ? 3 : 1);
    for (const auto& [flagged, flag] : flags)
        if (flagged == id) peer.flags(bits({flag}));
    // The tier byte depends on a classification and not on a flag, so this trait cannot stand in
    // the table above.
    if (id == kClassified) peer.classification(2);
}
} // namespace items

// The effect that container kind 4 attaches to the item; describe shows it as 252p.
constexpr uint16_t kLootEffect = 252;
constexpr uint16_t kRegisteredEffect = 7;
// The paperdoll test registers this id and uses 6 as one that is not registered.
constexpr uint16_t kRegisteredPaperdoll = 5;

// An item's message does not say which blocks follow its id: the reader learns that from the
// registered type together with the version and features. The registry therefore has to be filled
// before a message is read, and SetUp does so ahead of each test.
class ThingReaders : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        ThingTypeManagerPeer::fill(ThingCategoryItem, items::kCount, items::shape);
        // This id lies far beyond the consecutive ones, so its type is built by itself and put in
        // afterwards. It gets the clock flag, which would normally bring a duration; the row for
        // the exceptional item shows that none is read.
        auto exceptional = loadedThingType(items::kExceptional, ThingCategoryItem);
        ThingTypePeer(*exceptional).layout({1, 1}, 1, 1, 1, 1, 1).flags(bits({ThingFlagAttrClockExpire}));
        ThingTypeManagerPeer::put(ThingCategoryItem, items::kExceptional, exceptional);
        ThingTypeManagerPeer::fill(ThingCategoryEffect, kLootEffect + 1);
    }

    static std::shared_ptr<InputMessage> message(const std::string& bytes) { return frameOf(bytes); }
};

// Puts what can be read back from an item into one string, so that a row also notices a value that
// should have stayed 0. Of the attached effects it shows the first, with a p if it is permanent.
// Marks, animation phases, podiums, deco kits and shaders are not in the string; their rows check
// that the right number of bytes is taken.
std::string describe(Item& item)
{
    const auto& effects = item.getAttachedEffects();
    return fmt::format("count:{} tier:{} charges:{} ammo:{} duration:{} tooltip:{} effects:{}",
                       item.getCountOrSubType(), item.getTier(), item.getCharges(), item.getQuiverAmmoCount(),
                       item.getDurationTime(), item.getTooltip(),
                       effects.empty() ? std::string("-")
                                       : fmt::format("{}{}", effects.front()->getThingId(),
                                                     effects.front()->isPermanent() ? "p" : ""));
}
// The string of an item whose extra bytes leave no trace in it. A field added to describe has to
// be added here and in the rows that write the string out.
const std::string kBare = "count:0 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-";

// The category is printed as a number: the rows expect 1 for a creature look, 0 for an item look
// and 2 for an effect. Colours are the indices from the wire. A mount's own colours are not shown.
std::string describe(const Outfit& outfit)
{
    return fmt::format("cat:{} id:{} aux:{} mount:{} wings:{} aura:{} effect:{} shader:{} colours:{},{},{},{} addons:{}",
                       static_cast<int>(outfit.getCategory()), outfit.getId(), outfit.getAuxId(), outfit.getMount(),
                       outfit.getWings(), outfit.getAura(), outfit.getEffect(), outfit.getShader(), outfit.getHead(),
                       outfit.getBody(), outfit.getLegs(), outfit.getFeet(), outfit.getAddons());
}

TEST_F(ThingReaders, AnItemReadsWhatItsTypeAndTheFeaturesCarry)
{
    using namespace items;
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        uint16_t id;
        // The bytes after the id; the loop writes the id itself.
        std::string rest;
        std::string item;
    };
    const auto kind = [](uint8_t value) { return u8(value); };
    // Container data has two forms. With GameContainerKinds a kind byte decides how many 32-bit
    // values follow; with the loot and quiver features there are separate flag bytes, and a 1
    // brings a value. For kind 11 the second value is the ammunition: 1 and 40 give ammo:40, and
    // the 3 added from 1332 does not change that. The byte of kCharged lands in count, while
    // charges is filled by the wear-out block. The exceptional item reads the deco-kit word
    // although its type has no such flag.
    const std::vector<Row> rows = {
        {"plain", 1098, {}, kPlain, "", kBare},
        {"a mark before 1281", 1098, {Mwk::GameThingMarks}, kPlain, u8(9), kBare},
        {"no mark from 1281", 1281, {Mwk::GameThingMarks}, kPlain, "", kBare},
        {"a stack's count", 1098, {}, kStack, u8(5), "count:5 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"a wide count", 1098, {Mwk::GameWideCounts}, kStack, u16(300),
         "count:300 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"a fluid", 1098, {}, kFluid, u8(2), "count:2 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"a splash", 1098, {}, kSplash, u8(3), "count:3 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"charges", 1098, {}, kCharged, u8(4), "count:4 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"an animation phase", 1098, {Mwk::GameItemAnimationPhase}, kPhases, u8(2), kBare},
        {"no phase for a single one", 1098, {Mwk::GameItemAnimationPhase}, kPlain, "", kBare},
        {"container kind 0", 1098, {Mwk::GameContainerKinds}, kContainer, kind(0), kBare},
        {"container kind 1", 1098, {Mwk::GameContainerKinds}, kContainer, kind(1) + u32(1), kBare},
        {"container kind 2", 1098, {Mwk::GameContainerKinds}, kContainer, kind(2) + u32(1), kBare},
        {"container kind 3", 1098, {Mwk::GameContainerKinds}, kContainer, kind(3) + u32(1) + u32(2), kBare},
        {"container kind 4: the loot effect", 1098, {Mwk::GameContainerKinds}, kContainer, kind(4),
         "count:0 tier:0 charges:0 ammo:0 duration:0 tooltip: effects:252p"},
        {"container kinds 5, 6, 7 and 10 carry nothing", 1098, {Mwk::GameContainerKinds}, kContainer,
         kind(5), kBare},
        {"container kind 8", 1098, {Mwk::GameContainerKinds}, kContainer, kind(8) + u32(1), kBare},
        {"container kind 9", 1098, {Mwk::GameContainerKinds}, kContainer, kind(9) + u32(1), kBare},
        {"container kind 9 from 1332", 1332, {Mwk::GameContainerKinds}, kContainer, kind(9) + u32(1) + u32(2), kBare},
        {"container kind 11: the quiver", 1098, {Mwk::GameContainerKinds}, kContainer, kind(11) + u32(1) + u32(40),
         "count:0 tier:0 charges:0 ammo:40 duration:0 tooltip: effects:-"},
        {"container kind 11 from 1332", 1332, {Mwk::GameContainerKinds}, kContainer,
         kind(11) + u32(1) + u32(40) + u32(3), "count:0 tier:0 charges:0 ammo:40 duration:0 tooltip: effects:-"},
        {"container kind 12 carries nothing", 1098, {Mwk::GameContainerKinds}, kContainer, kind(12), kBare},
        {"container flags off", 1098, {Mwk::GameContainerLootFlag, Mwk::GameQuiverAmmo}, kContainer, u8(0) + u8(0),
         kBare},
        {"container flags on", 1098, {Mwk::GameContainerLootFlag, Mwk::GameQuiverAmmo}, kContainer,
         u8(1) + u32(9) + u8(1) + u32(30), "count:0 tier:0 charges:0 ammo:30 duration:0 tooltip: effects:-"},
        {"no container data without the features", 1098, {}, kContainer, "", kBare},
        {"a podium with a figure", 1098, {Mwk::GameItemPodium}, kPodium,
         u16(1) + bytes({1, 2, 3, 4, 5}) + u16(0) + u8(2) + u8(1), kBare},
        {"a podium with an item figure and a mount", 1098, {Mwk::GameItemPodium, Mwk::GamePodiumLookTypeEx}, kPodium,
         u16(0) + u16(5) + u16(2) + bytes({1, 2, 3, 4}) + u8(2) + u8(1), kBare},
        {"a podium without a figure", 1098, {Mwk::GameItemPodium}, kPodium, u16(0) + u16(0) + u8(2) + u8(1), kBare},
        {"a tier", 1098, {Mwk::GameItemTiers}, kClassified, u8(3),
         "count:0 tier:3 charges:0 ammo:0 duration:0 tooltip: effects:-"},
        {"no tier without a classification", 1098, {Mwk::GameItemTiers}, kPlain, "", kBare},
        {"a clock's duration", 1098, {Mwk::GameEquippedItemDecay}, kClockExpire, u32(600) + u8(1),
         "count:0 tier:0 charges:0 ammo:0 duration:600 tooltip: effects:-"},
        {"a stopped duration", 1098, {Mwk::GameEquippedItemDecay}, kExpireStop, u32(60) + u8(0),
         "count:0 tier:0 charges:0 ammo:0 duration:60 tooltip: effects:-"},
        {"the exceptional item: no duration, the deco-kit word", 1098,
         {Mwk::GameEquippedItemDecay, Mwk::GameItemDecoKitData}, kExceptional, u16(1), kBare},
        {"charges of a wear-out", 1098, {Mwk::GameItemWearOutCharges}, kWearOut, u32(12) + u8(0),
         "count:0 tier:0 charges:12 ammo:0 duration:0 tooltip: effects:-"},
        {"a deco kit", 1098, {Mwk::GameItemDecoKitData}, kDecoKit, u16(7), kBare},
        {"a shader", 1098, {Mwk::GameItemShader}, kPlain, str("outline"), kBare},
        {"a tooltip", 1098, {Mwk::GameItemTooltip}, kPlain, str("sharp"),
         "count:0 tier:0 charges:0 ammo:0 duration:0 tooltip:sharp effects:-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Version and features decide the layout, so they have to be set before the item is read,
        // and anew for each row.
        speak(row.version, row.features);
        const auto read = message(u16(row.id) + row.rest);
        const ItemPtr item = ProtocolGame::getItem(read);
        // The lines below dereference the item, so this must be an ASSERT. It leaves the test, and
        // the remaining rows are then not run.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getId(), row.id);
        EXPECT_EQ(describe(*item), row.item);
        // The string can be right although bytes are left over, which in a real message would be
        // read as the start of the next field. Reading too much fails as well, because the frame
        // ends here and the reader throws.
        EXPECT_EQ(read->getUnreadSize(), 0);
    }
}

TEST_F(ThingReaders, AnItemOfNoTypeEndsTheMessage)
{
    for (const uint16_t id : {uint16_t{0}, items::kBeyond}) {
        SCOPED_TRACE(id);
        const auto read = message(u16(id));
        try {
            ProtocolGame::getItem(read);
            // This is reached when getItem returns. ADD_FAILURE records the failure without
            // throwing stdext::exception, so the catch below cannot swallow it.
            ADD_FAILURE() << "no exception";
        } catch (const stdext::exception& e) {
            EXPECT_EQ(std::string(e.what()), fmt::format("ProtocolGame::getItem: unable to create item with invalid id {}", id));
        }
    }
    // The id is valid here, but the frame ends before the count that a stackable type needs. The
    // reader must throw and not make up a count.
    EXPECT_THROW(ProtocolGame::getItem(message(u16(items::kStack))), stdext::exception) << "the count is missing";
}

TEST_F(ThingReaders, AThingIsACreatureOrAnItemByItsFirstWord)
{
    speak(1098, {});
    // The first word, 2, is no creature marker, so it is taken as an item id and the item reader
    // goes on with the count.
    const ThingPtr item = protocol->getThing(message(u16(items::kStack) + u8(3)));
    ASSERT_TRUE(item && item->isItem());
    try {
        // The word 0 is refused by getThing itself, with a text of its own, and never gets as far
        // as the invalid-id error of getItem.
        protocol->getThing(message(u16(0)));
        ADD_FAILURE() << "no exception";
    } catch (const stdext::exception& e) {
        EXPECT_EQ(std::string(e.what()), "ProtocolGame::getThing: invalid thing id");
    }
    const auto creature = placed<Monster>(kStart);
    // The messages below name the creature by its id alone, so it has its id before the map takes
    // it in.
    creature->setId(0x40000001);
    g_map.addCreature(creature);
    // 0x63 announces a turn of a creature the client already knows: its id, the new direction and
    // a byte that is 1 when others cannot walk through it. The reader changes the creature held by
    // the map and returns that same object.
    const auto turn = message(u16(0x63) + u32(0x40000001) + u8(Mwk::West) + u8(1));
    EXPECT_EQ(protocol->getThing(turn), creature);
    EXPECT_EQ(creature->getDirection(), Mwk::West);
    EXPECT_FALSE(creature->isPassable());
}

TEST_F(ThingReaders, AnOutfitReadsItsLookAndTheBlocksTheFeaturesAdd)
{
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        std::string bytes;
        std::string outfit;
        // False tells getOutfit to leave out the mount, and the wings, aura, effect and shader
        // with it, even when their features are on.
        bool withMount = true;
        // The log expected while reading, compared in full, so a row that leaves it out also
        // checks that nothing is logged. A row that sets it must write withMount too, since the
        // values are given in order.
        std::string log = {};
    };
    // Head, body, legs and feet, with four different values so that two swapped parts show up.
    const std::string colours = bytes({10, 20, 30, 40});
    // A look of 0 is followed by a 16-bit item id; if that is 0 as well, the outfit becomes effect
    // 13. An id the registry lacks is logged and becomes 0, but the bytes behind it are still
    // read, so look 3 keeps its colours. From 1281 a mount brings four colours of its own, though
    // not when the mount is 0.
    const std::vector<Row> rows = {
        {"a creature look", 1098, {}, u8(1) + colours,
         "cat:1 id:1 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0"},
        {"a wide look with addons", 1098, {Mwk::GameWideLookTypes, Mwk::GameOutfitAddons}, u16(2) + colours + u8(3),
         "cat:1 id:2 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:3"},
        {"a look beyond the registry keeps its colours", 1098, {}, u8(3) + colours,
         "cat:1 id:0 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0", true,
         "ERROR: invalid outfit looktype 3\n"},
        {"nothing: the invisible effect", 1098, {}, u8(0) + u16(0),
         "cat:2 id:0 aux:13 mount:0 wings:0 aura:0 effect:0 shader: colours:0,0,0,0 addons:0"},
        {"an item look", 1098, {}, u8(0) + u16(items::kStack),
         "cat:0 id:0 aux:2 mount:0 wings:0 aura:0 effect:0 shader: colours:0,0,0,0 addons:0"},
        {"an item look beyond the registry", 1098, {}, u8(0) + u16(items::kBeyond),
         "cat:0 id:0 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:0,0,0,0 addons:0", true,
         "ERROR: invalid outfit looktypeex 23399\n"},
        {"a mount", 1098, {Mwk::GameMounts}, u8(1) + colours + u16(2),
         "cat:1 id:1 aux:0 mount:2 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0"},
        {"a mount's colours from 1281", 1281, {Mwk::GameMounts}, u8(1) + colours + u16(2) + colours,
         "cat:1 id:1 aux:0 mount:2 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0"},
        {"no mount, no colours", 1281, {Mwk::GameMounts}, u8(1) + colours + u16(0),
         "cat:1 id:1 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0"},
        {"wings, aura, effect and shader", 1098, {Mwk::GameWingsAurasEffectsShader},
         u8(1) + colours + u16(4) + u16(5) + u16(6) + str("glow"),
         "cat:1 id:1 aux:0 mount:0 wings:4 aura:5 effect:6 shader:glow colours:10,20,30,40 addons:0"},
        {"the mount block not allowed", 1098, {Mwk::GameMounts, Mwk::GameWingsAurasEffectsShader},
         u8(1) + colours, "cat:1 id:1 aux:0 mount:0 wings:0 aura:0 effect:0 shader: colours:10,20,30,40 addons:0",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        speak(row.version, row.features);
        const auto read = message(row.bytes);
        Outfit outfit;
        // capturingLogLines returns the log, so the outfit has to leave the lambda through a
        // captured variable.
        EXPECT_EQ(capturingLogLines([&] { outfit = ProtocolGame::getOutfit(read, row.withMount); }), row.log);
        EXPECT_EQ(describe(outfit), row.outfit);
        EXPECT_EQ(read->getUnreadSize(), 0);
    }
    // The last row leaves the mount and wings features on. They are cleared here, because the next
    // message holds a plain look and nothing more.
    speak(1098, {});
    // The second colour byte is the body's. getBody gives the index as sent, while getBodyColor
    // must give the colour that index 19 stands for.
    EXPECT_EQ(ProtocolGame::getOutfit(message(u8(1) + bytes({0, 19, 0, 0}))).getBodyColor(), getOutfitColor(19));
}

TEST_F(ThingReaders, APaperdollIsAClonedRegistrationWithTheWireColours)
{
    const PaperdollPtr registered = g_paperdolls.registerPaperdoll(kRegisteredPaperdoll, 1);
    ASSERT_TRUE(registered);
    // Priority 9 and colour 50 appear in none of the messages below, so a value kept from the
    // registration can be told from one that was read. setColor applies to all four parts, as the
    // first row shows.
    registered->setPriority(9);
    registered->setColor(50);
    struct Row
    {
        const char* name;
        std::string bytes;
        std::string paperdoll;
    };
    // The five colour bytes are one for all parts, then head, body, legs and feet. A 0 leaves the
    // part as it was.
    const auto wireDoll = [](uint16_t id, uint8_t priority, std::initializer_list<int> colours) {
        return u16(id) + u8(priority) + bytes(colours) + str("");
    };
    // Priority 255 keeps the registered 9. With the colours 7, 8, 0, 0, 9 the 7 goes to all four
    // parts, then 8 replaces the head and 9 the feet, which gives 8,7,7,9. For the unregistered id
    // 6 the bytes must be consumed all the same, or whatever follows would be read from the middle
    // of them.
    const std::vector<Row> rows = {
        {"priority 255 and no colours keep the registration", wireDoll(kRegisteredPaperdoll, 255, {0, 0, 0, 0, 0}),
         "9 50,50,50,50"},
        {"a priority and all parts", wireDoll(kRegisteredPaperdoll, 3, {7, 0, 0, 0, 0}), "3 7,7,7,7"},
        {"a part wins over all parts", wireDoll(kRegisteredPaperdoll, 255, {7, 8, 0, 0, 9}), "9 8,7,7,9"},
        {"an unregistered id is read and empty", wireDoll(6, 1, {1, 2, 3, 4, 5}), "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto read = message(row.bytes);
        const PaperdollPtr paperdoll = ProtocolGame::getPaperdoll(read);
        EXPECT_EQ(paperdoll ? fmt::format("{} {},{},{},{}", paperdoll->getPriority(), paperdoll->getHeadColor(),
                                          paperdoll->getBodyColor(), paperdoll->getLegsColor(),
                                          paperdoll->getFeetColor())
                            : "none",
                  row.paperdoll);
        // The reader must return a copy: writing the colours of one message into the registration
        // would change the starting point for later ones.
        EXPECT_NE(paperdoll, registered);
        EXPECT_EQ(read->getUnreadSize(), 0);
    }
    EXPECT_EQ(registered->getPriority(), 9) << "the registration itself is untouched";
}

TEST_F(ThingReaders, APositionAndAThingOnTheMap)
{
    EXPECT_EQ(ProtocolGame::getPosition(message(u16(100) + u16(200) + u8(7))), (Position{100, 200, 7}));
    const auto creature = placed<Monster>(kStart);
    creature->setId(0x40000002);
    g_map.addCreature(creature);
    // A first word of 0xFFFF means that a creature id follows. Otherwise the word is the x of a
    // position, with y, z and a stack position behind it. Both forms lead to the same creature,
    // found in the second case at stack position 1.
    EXPECT_EQ(ProtocolGame::getMappedThing(message(u16(0xFFFF) + u32(0x40000002))), creature);
    EXPECT_EQ(ProtocolGame::getMappedThing(message(u16(100) + u16(100) + u8(7) + u8(1))), creature);
    ThingPtr none;
    // Where getItem and getThing throw, getMappedThing logs the miss and returns null, and the
    // message goes on. Its callers have to check the result.
    EXPECT_EQ(capturingLogLines([&] { none = ProtocolGame::getMappedThing(message(u16(0xFFFF) + u32(77))); }),
              "ERROR: ProtocolGame::getMappedThing: no creature with id 77\n");
    EXPECT_FALSE(none);
    EXPECT_EQ(capturingLogLines([&] { none = ProtocolGame::getMappedThing(message(u16(100) + u16(100) + u8(7) + u8(5))); }),
              "ERROR: no thing at pos:100,100,7, stackpos:5\n");
    EXPECT_FALSE(none);
}

TEST(TaskValues, DaysLeftAndBountiesAtTheirEdges)
{
    constexpr int64_t kNow = 1'700'000'000;
    // A day that has begun counts in full: 1 and 86400 seconds both give 1, and 86401 gives 2. A
    // time that is now or past gives 0 and not a negative number, and 300 days are held at 255,
    // the most a byte can carry.
    const std::vector<std::pair<uint32_t, int>> days = {
        {0, 0}, {kNow - 1, 0}, {kNow, 0}, {kNow + 1, 1}, {kNow + 86400, 1}, {kNow + 86401, 2}, {kNow + 86400 * 300, 255},
    };
    for (const auto& [time, expected] : days)
        EXPECT_EQ(ProtocolGame::getRemainingDays(time, kNow), expected) << time - kNow;
    struct Bounty
    {
        uint8_t level, kind;
        uint16_t value;
    };
    // Kinds 0 to 2 share a scale with 1500 at level 26 and 25 more for each level, so level 166
    // gives 1500 + 140 * 25 = 5000 and 167 gives no more. Kind 3 grows by 100 up to 2000 at level
    // 20 and by 50 after that: level 180 gives 2000 + 160 * 50 = 10000, where it stops. Level 0
    // and the unknown kind 4 are worth 0.
    const std::vector<Bounty> bounties = {
        {0, 0, 0},      {1, 4, 0},      {26, 0, 1500},   {27, 1, 1525},   {166, 2, 5000}, {167, 0, 5000},
        {20, 3, 2000},  {21, 3, 2050},  {180, 3, 10000}, {181, 3, 10000}, {255, 3, 10000}, {1, 3, 100},
    };
    // The casts are for the failure text: a uint8_t would be printed as a character.
    for (const Bounty& bounty : bounties)
        EXPECT_EQ(ProtocolGame::getBountyBonusValue(bounty.level, bounty.kind), bounty.value)
            << int(bounty.level) << " " << int(bounty.kind);
    EXPECT_EQ(ProtocolGame::getBountyMaxLevel(3), 180);
    EXPECT_EQ(ProtocolGame::getBountyMaxLevel(0), 166);
    // A kind that does not exist still gets 166 as its highest level, the limit of kinds 0 to 2.
    EXPECT_EQ(ProtocolGame::getBountyMaxLevel(9), 166);
}

TEST_F(ThingReaders, AllRaceIdsAreTheSortedNonBossesInRange)
{
    // The races are given out of order, with 7 twice, a boss, the id 0 and 70000, which does not
    // fit 16 bits. Cut down to 16 bits it would come back as 4464, so it has to be dropped before
    // the conversion. The highest id that fits, 65535, stays.
    ThingTypeManagerPeer::races({{7, "b", {}, false}, {3, "a", {}, false}, {7, "b again", {}, false},
                                 {9, "boss", {}, true}, {0, "zero", {}, false}, {70000, "far", {}, false},
                                 {65535, "last", {}, false}});
    EXPECT_EQ(ProtocolGame::getAllRaceIds(), (std::vector<uint16_t>{3, 7, 65535}));
}

} // namespace
