/*
 * Applies protobuf appearance flags to a ThingType and compares the whole bit mask and the stored
 * values. Boolean fields are driven by name through protobuf reflection, while fields with values
 * use a table of small fill and check functions. The mask is read through ThingTypePeer and
 * compared for equality, so a bit set by mistake fails a row just as a missing one does. The
 * market tests follow the same path and also cover where the market name comes from, which depends
 * on a game feature.
 */
#include "client/protobuf/appearances.pb.h"
#include "client/things/thingtype.h"
#include "support/gamestatescope.h"
#include "support/thingtypepeer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace pb = marlwick::protobuf::appearances;

// Marks fields that are accepted but set no bit.
constexpr int kIgnoredField = -1;

// The type is new on each call, so the mask comes from this message alone and nothing carries over
// between steps.
uint64_t flagsAfter(const pb::AppearanceFlags& flags)
{
    ThingType type;
    type.applyAppearanceFlags(flags);
    return ThingTypePeer(type).flags();
}

// Keeps the -1 of an ignored field away from flagBit, which expects a real bit number, and expects
// an empty mask instead.
uint64_t maskOf(int bit)
{
    return bit == kIgnoredField ? 0 : flagBit(bit);
}

// One boolean field under its protobuf name, and the bit it should set.
struct BoolFlagCase
{
    const char* field;
    int bit;
    // The drawing-layer fields mark their bit by being present, whatever they hold.
    bool setWhenFalse;
};

// Every yes-or-no field of the flags, absent, false and true.
TEST(AppearanceFlags, BooleanFieldsSetTheirBitOnlyWhenPresentAndTrue)
{
    // Only bottom and top set their bit when present with false. The flat hook_south and hook_east
    // fields at the end set nothing; bits 19 and 20 come from the separate hook message, tested
    // further down.
    const std::vector<BoolFlagCase> cases = {
        {"clip", 1, false},
        {"bottom", 2, true},
        {"top", 3, true},
        {"container", 4, false},
        {"cumulative", 5, false},
        {"forceuse", 6, false},
        {"multiuse", 7, false},
        {"liquidcontainer", 11, false},
        {"liquidpool", 12, false},
        {"unpass", 13, false},
        {"unmove", 14, false},
        {"unsight", 15, false},
        {"avoid", 16, false},
        {"take", 17, false},
        {"hang", 18, false},
        {"rotate", 21, false},
        {"dont_hide", 23, false},
        {"translucent", 24, false},
        {"lying_object", 27, false},
        {"animate_always", 28, false},
        {"fullbank", 31, false},
        {"ignore_look", 32, false},
        {"usable", 35, false},
        {"wrap", 36, false},
        {"unwrap", 37, false},
        {"wearout", 38, false},
        {"clockexpire", 39, false},
        {"expire", 40, false},
        {"expirestop", 41, false},
        {"show_off_socket", 42, false},
        {"topeffect", 43, false},
        {"deco_kit", 45, false},
        {"ammo", 47, false},
        {"dual_wielding", 49, false},
        {"no_movement_animation", kIgnoredField, false},
        {"corpse", kIgnoredField, false},
        {"player_corpse", kIgnoredField, false},
        {"reportable", kIgnoredField, false},
        {"reverse_addons_east", kIgnoredField, false},
        {"reverse_addons_west", kIgnoredField, false},
        {"reverse_addons_south", kIgnoredField, false},
        {"reverse_addons_north", kIgnoredField, false},
        {"hook_south", kIgnoredField, false},
        {"hook_east", kIgnoredField, false},
    };
    const auto* descriptor = pb::AppearanceFlags::descriptor();
    for (const BoolFlagCase& row : cases) {
        SCOPED_TRACE(row.field);
        const auto* field = descriptor->FindFieldByName(row.field);
        // The lookup gives null for a name the message does not have. The test has to stop there,
        // since SetBool would use the pointer.
        ASSERT_NE(field, nullptr);
        pb::AppearanceFlags flags;
        EXPECT_EQ(flagsAfter(flags), 0u);
        // Writing false makes the field present, which differs from never setting it: bottom then
        // already gives bit 2, while clip still gives nothing.
        flags.GetReflection()->SetBool(&flags, field, false);
        EXPECT_EQ(flagsAfter(flags), row.setWhenFalse ? maskOf(row.bit) : 0u);
        // The same message is used again; true replaces the false written before.
        flags.GetReflection()->SetBool(&flags, field, true);
        EXPECT_EQ(flagsAfter(flags), maskOf(row.bit));
    }
}

// One field with a value: fill writes it into the message, bits is the complete mask expected
// afterwards, and check looks at the stored value. An empty check means that only the mask is
// compared.
struct ValueFlagCase
{
    const char* name;
    std::function<void(pb::AppearanceFlags&)> fill;
    uint64_t bits;
    std::function<void(const ThingType&)> check;
};

// The fields that carry values: the bits they set (none for some) and where their values go.
TEST(AppearanceFlags, ValueFieldsSetTheirBitAndValue)
{
    // The presence of a submessage is enough for most bits: bank without waypoints still sets bit
    // 0, with speed 0. The hook is different, since the value it holds picks the bit: an east
    // value in the south field gives bit 20, and an empty hook gives none. write and write_once
    // have separate bits but store their length in the same place. Rows with 0 bits keep their
    // value, if any, without marking the mask.
    const std::vector<ValueFlagCase> cases = {
        {"bank", [](auto& f) { f.mutable_bank()->set_waypoints(150); }, flagBit(0),
         [](const ThingType& t) { EXPECT_EQ(t.getGroundSpeed(), 150); }},
        {"bank without waypoints", [](auto& f) { f.mutable_bank(); }, flagBit(0),
         [](const ThingType& t) { EXPECT_EQ(t.getGroundSpeed(), 0); }},
        {"write", [](auto& f) { f.mutable_write()->set_max_text_length(300); }, flagBit(8),
         [](const ThingType& t) { EXPECT_EQ(t.getMaxTextLength(), 300); }},
        {"write_once", [](auto& f) { f.mutable_write_once()->set_max_text_length_once(200); }, flagBit(10),
         [](const ThingType& t) { EXPECT_EQ(t.getMaxTextLength(), 200); }},
        {"hook south", [](auto& f) { f.mutable_hook()->set_south(pb::HOOK_TYPE_SOUTH); }, flagBit(19), {}},
        {"hook south holding east", [](auto& f) { f.mutable_hook()->set_south(pb::HOOK_TYPE_EAST); }, flagBit(20), {}},
        {"hook both",
         [](auto& f) {
             // Both fields may be set at once, and then both bits are.
             f.mutable_hook()->set_south(pb::HOOK_TYPE_SOUTH);
             f.mutable_hook()->set_east(pb::HOOK_TYPE_EAST);
         },
         flagBit(19) | flagBit(20),
         {}},
        {"hook empty", [](auto& f) { f.mutable_hook(); }, 0, {}},
        {"light",
         [](auto& f) {
             f.mutable_light()->set_brightness(7);
             // The colour is kept in 8 bits: 256 + 215 = 471 comes back as 215.
             f.mutable_light()->set_color(256 + 215);
         },
         flagBit(22),
         [](const ThingType& t) {
             EXPECT_EQ(t.getLight(), (Light{7, 215}));
         }},
        {"shift",
         [](auto& f) {
             // The two axes differ, so exchanging x and y would fail the check.
             f.mutable_shift()->set_x(8);
             f.mutable_shift()->set_y(16);
         },
         flagBit(25), [](const ThingType& t) { EXPECT_EQ(t.getDisplacement(), Point(8, 16)); }},
        {"height", [](auto& f) { f.mutable_height()->set_elevation(8); }, flagBit(26),
         [](const ThingType& t) { EXPECT_EQ(t.getElevation(), 8); }},
        {"automap", [](auto& f) { f.mutable_automap()->set_color(129); }, flagBit(29),
         [](const ThingType& t) { EXPECT_EQ(t.getMinimapColor(), 129); }},
        {"lenshelp", [](auto& f) { f.mutable_lenshelp()->set_id(101); }, flagBit(30),
         [](const ThingType& t) { EXPECT_EQ(t.getLensHelp(), 101); }},
        {"clothes", [](auto& f) { f.mutable_clothes()->set_slot(8); }, flagBit(33),
         [](const ThingType& t) { EXPECT_EQ(t.getClothSlot(), 8); }},
        {"default_action", [](auto& f) { f.mutable_default_action()->set_action(pb::PLAYER_ACTION_USE); }, 0,
         [](const ThingType& t) { EXPECT_EQ(t.getDefaultAction(), 2); }},
        {"npcsaledata",
         [](auto& f) {
             // The first record fills every field, so each can be followed to its member in
             // NPCData.
             auto* npc = f.add_npcsaledata();
             npc->set_name("Ailsa");
             npc->set_location("Harbour");
             npc->set_sale_price(40);
             npc->set_buy_price(10);
             npc->set_currency_object_type_id(3031);
             npc->set_currency_quest_flag_display_name("tokens");
             // A second record with only a buy price gives the mean two values: (10 + 30) / 2 =
             // 20.
             f.add_npcsaledata()->set_buy_price(30);
         },
         flagBit(46),
         [](const ThingType& t) {
             // The size is asserted first because the next line indexes the list.
             ASSERT_EQ(t.getNpcSaleData().size(), 2u);
             const NPCData& first = t.getNpcSaleData()[0];
             EXPECT_EQ(first.name, "Ailsa");
             EXPECT_EQ(first.location, "Harbour");
             EXPECT_EQ(first.salePrice, 40u);
             EXPECT_EQ(first.currencyObjectTypeId, 3031u);
             EXPECT_EQ(first.currencyQuestFlagDisplayName, "tokens");
             EXPECT_EQ(t.getMeanPrice(), 20u);
         }},
        {"skillwheel_gem",
         [](auto& f) {
             // Two values share the single bit 50; they differ so that a swap would show.
             f.mutable_skillwheel_gem()->set_gem_quality_id(2);
             f.mutable_skillwheel_gem()->set_vocation_id(4);
         },
         flagBit(50),
         [](const ThingType& t) {
             EXPECT_EQ(t.getSkillWheelGemQualityId(), 2);
             EXPECT_EQ(t.getSkillWheelGemVocationId(), 4);
         }},
        {"imbueable", [](auto& f) { f.mutable_imbueable()->set_slot_count(3); }, flagBit(52),
         [](const ThingType& t) { EXPECT_EQ(t.getImbueSlots(), 3); }},
        {"cyclopediaitem", [](auto& f) { f.mutable_cyclopediaitem()->set_cyclopedia_type(4); }, 0,
         [](const ThingType& t) { EXPECT_EQ(t.getCyclopediaType(), 4); }},
        {"upgradeclassification", [](auto& f) { f.mutable_upgradeclassification()->set_upgrade_classification(2); }, 0,
         [](const ThingType& t) { EXPECT_EQ(t.getClassification(), 2); }},
        {"restrict_to_vocation",
         [](auto& f) {
             // The professions are stored here as their enum numbers, 1 and 10, in the order
             // given. The market entry turns the same enum into a bit mask instead.
             f.add_restrict_to_vocation(pb::PLAYER_PROFESSION_KNIGHT);
             f.add_restrict_to_vocation(pb::PLAYER_PROFESSION_PROMOTED);
         },
         0,
         [](const ThingType& t) {
             EXPECT_EQ(t.getRestrictVocation(), (std::vector<uint32_t>{1, 10}));
         }},
        {"minimum_level", [](auto& f) { f.set_minimum_level(80); }, 0,
         [](const ThingType& t) { EXPECT_EQ(t.getMinimumLevel(), 80); }},
        {"changedtoexpire", [](auto& f) { f.mutable_changedtoexpire()->set_former_object_typeid(7); }, 0, {}},
        {"transparencylevel", [](auto& f) { f.mutable_transparencylevel()->set_level(3); }, 0, {}},
    };
    for (const ValueFlagCase& row : cases) {
        SCOPED_TRACE(row.name);
        pb::AppearanceFlags flags;
        row.fill(flags);
        ThingType type;
        type.applyAppearanceFlags(flags);
        // Equality with the whole mask also proves that rows expecting 0 set no bit at all.
        EXPECT_EQ(ThingTypePeer(type).flags(), row.bits);
        // Calling an empty std::function throws, so rows without a check are skipped here.
        if (row.check) row.check(type);
    }
}

TEST(AppearanceFlags, SetBitsAndValuesStayUnlessAFlagNamesThem)
{
    ThingType type;
    // Bit 13 stands for a flag set before any message is applied, for instance by an earlier
    // source.
    ThingTypePeer(type).flags(flagBit(13));
    pb::AppearanceFlags first;
    first.mutable_write()->set_max_text_length(100);
    first.add_restrict_to_vocation(pb::PLAYER_PROFESSION_DRUID);
    type.applyAppearanceFlags(first);
    pb::AppearanceFlags second;
    // Present but false: this does not clear bit 13. Applying flags can add a boolean bit but not
    // take one away.
    second.set_unpass(false);
    second.set_take(true);
    second.add_restrict_to_vocation(pb::PLAYER_PROFESSION_SORCERER);
    type.applyAppearanceFlags(second);
    // Bit 8 comes from the first message, 13 from before both and 17 from the second.
    EXPECT_EQ(ThingTypePeer(type).flags(), flagBit(8) | flagBit(13) | flagBit(17));
    // The second message has no write field, so the length of the first remains.
    EXPECT_EQ(type.getMaxTextLength(), 100);
    // The list is appended to, not replaced: druid is 4, then sorcerer 3. Applying the same
    // message twice would therefore repeat its entries.
    EXPECT_EQ(type.getRestrictVocation(), (std::vector<uint32_t>{4, 3}));
}

TEST(AppearanceFlags, WeaponTypeBecomesTheMarketCategoryOfItsKind)
{
    // Several kinds share a category: bow, crossbow and throwing weapons all become 19. No weapon
    // gives 0, the same value as a type whose weapon was never set.
    const std::vector<std::pair<pb::WEAPON_TYPE, int32_t>> cases = {
        {pb::WEAPON_TYPE_NOWEAPON, 0},  {pb::WEAPON_TYPE_SWORD, 20},    {pb::WEAPON_TYPE_AXE, 17},
        {pb::WEAPON_TYPE_CLUB, 18},     {pb::WEAPON_TYPE_FIST, 27},     {pb::WEAPON_TYPE_BOW, 19},
        {pb::WEAPON_TYPE_CROSSBOW, 19}, {pb::WEAPON_TYPE_WAND_ROD, 21}, {pb::WEAPON_TYPE_THROW, 19},
    };
    for (const auto& [weapon, category] : cases) {
        SCOPED_TRACE(weapon);
        pb::AppearanceFlags flags;
        flags.set_weapon_type(weapon);
        ThingType type;
        type.applyAppearanceFlags(flags);
        EXPECT_EQ(type.getWeaponType(), category);
        // The weapon type is a plain value and marks no bit.
        EXPECT_EQ(ThingTypePeer(type).flags(), 0u);
    }
}

TEST(AppearanceFlags, ProficiencyNeedsItsGameFeature)
{
    // The message is the same in both passes, so only the feature can make a difference.
    pb::AppearanceFlags flags;
    flags.mutable_proficiency()->set_id(12);
    for (const bool feature : {false, true}) {
        SCOPED_TRACE(feature);
        GameStateScope game;
        // The feature is read while the flags are applied, so it has to be set before that call.
        // When it is off, both the bit and the id are dropped.
        g_game.setFeature(Mwk::GameProficiencies, feature);
        ThingType type;
        type.applyAppearanceFlags(flags);
        EXPECT_EQ(ThingTypePeer(type).flags(), feature ? flagBit(51) : 0u);
        EXPECT_EQ(type.getProficiencyId(), feature ? 12 : 0);
    }
}

// Professions listed in a market entry and the 16-bit mask they should become.
struct ProfessionCase
{
    std::vector<pb::PLAYER_PROFESSION> professions;
    uint16_t restrictVocation;
};

TEST(AppearanceMarket, ProfessionsBecomeVocationBits)
{
    // Profession p sets bit p - 1: knight 1 gives 1, paladin 2 gives 2, and promoted 10 gives
    // 0x200. The bits are joined with or, so naming paladin twice still gives 3, where adding
    // would give 5. NONE and ANY add no bit.
    const std::vector<ProfessionCase> cases = {
        {{pb::PLAYER_PROFESSION_KNIGHT, pb::PLAYER_PROFESSION_PALADIN, pb::PLAYER_PROFESSION_PALADIN}, 3},
        {{pb::PLAYER_PROFESSION_NONE}, 0},
        {{pb::PLAYER_PROFESSION_ANY}, 0},
        {{pb::PLAYER_PROFESSION_MONK, pb::PLAYER_PROFESSION_PROMOTED}, 0x10 | 0x200},
        {{}, 0},
    };
    for (const ProfessionCase& row : cases) {
        pb::AppearanceFlags flags;
        for (const auto profession : row.professions)
            flags.mutable_market()->add_restrict_to_profession(profession);
        // Creates the market message even when the list is empty; without it the last row would
        // have no market and bit 34 would stay off.
        flags.mutable_market();
        ThingType type;
        type.applyAppearanceFlags(flags);
        EXPECT_EQ(type.getMarketData().restrictVocation, row.restrictVocation);
        EXPECT_EQ(ThingTypePeer(type).flags(), flagBit(34));
    }
}

TEST(AppearanceMarket, CarriesItsFieldsAndTheAppearanceName)
{
    GameStateScope game;
    pb::AppearanceFlags flags;
    auto* market = flags.mutable_market();
    market->set_category(pb::ITEM_CATEGORY_SWORDS);
    // Trade and show ids differ by one, so exchanging them on the way into MarketData would fail
    // below.
    market->set_trade_as_object_id(3264);
    market->set_show_as_object_id(3265);
    market->set_minimum_level(20);
    market->set_name("market sword");
    ThingType type;
    // The name has to be there before the flags are applied, because the market entry copies it at
    // that moment.
    ThingTypePeer(type).name("sword");
    type.applyAppearanceFlags(flags);
    const MarketData& data = type.getMarketData();
    EXPECT_EQ(data.category, 20);
    EXPECT_EQ(data.tradeAs, 3264);
    EXPECT_EQ(data.showAs, 3265);
    EXPECT_EQ(data.requiredLevel, 20);
    // Outside the mixed mode the type's own name wins over the one in the market message.
    EXPECT_EQ(data.name, "sword");
}

// Over an older thing-type file the market keeps a name once it has one.
TEST(AppearanceMarket, MixedModeTakesTheMarketNameOnlyIntoAnEmptyOne)
{
    GameStateScope game;
    // The scope must outlive the loop, since every row applies its flags under this feature.
    game.features({Mwk::GameOlderAssetFilesWithAppearanceFlags});
    struct Case
    {
        // The market name already held, the one the message brings, and the one expected
        // afterwards.
        std::string before, market, after;
    };
    // In the last row both names are empty and the result stays empty, which shows that the type's
    // own name, "sword", is not used as a substitute in this mode.
    const std::vector<Case> cases = {
        {"", "market sword", "market sword"},
        {"dat sword", "market sword", "dat sword"},
        {"", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.before + "|" + row.market);
        ThingType type;
        // Only the market name is given; the other MarketData members keep their defaults.
        ThingTypePeer(type).name("sword").market(MarketData{row.before});
        pb::AppearanceFlags flags;
        flags.mutable_market()->set_name(row.market);
        type.applyAppearanceFlags(flags);
        EXPECT_EQ(type.getMarketData().name, row.after);
    }
}

} // namespace
