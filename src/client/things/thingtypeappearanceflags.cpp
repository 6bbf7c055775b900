/*
 * Lays an appearance's flags over a type's property bits and the values that go with them. Plain
 * yes-or-no flags and presence-only flags are driven by two tables; flags with a payload are
 * handled one by one, most of them setting a bit together with the value. Nothing is cleared here,
 * so applying flags to a type that already has properties adds bits and list entries and
 * overwrites single values.
 */
#include "client/game/game.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/thingtype.h"

#include <cstdint>

namespace pb = marlwick::protobuf::appearances;

namespace {

using FlagTest = bool (pb::AppearanceFlags::*)() const;

// A yes-or-no property: its bit is set when the field is present and true.
struct BoolFlag
{
    // Both tests must pass before the bit is set. A field that is absent or sent as false leaves
    // the bit alone, so a property from an older thing-type file survives.
    FlagTest has;
    FlagTest value;
    ThingFlagAttr bit;
};

// One row for each flag without a payload; the message's names often differ from the property's,
// as with clip for the ground border or avoid for not pathable. The two accessors of a row must
// belong to the same field: all of them share one type, so a mixed pair would still compile.
constexpr BoolFlag kBoolFlags[] = {
    {&pb::AppearanceFlags::has_clip, &pb::AppearanceFlags::clip, ThingFlagAttrGroundBorder},
    {&pb::AppearanceFlags::has_container, &pb::AppearanceFlags::container, ThingFlagAttrContainer},
    {&pb::AppearanceFlags::has_cumulative, &pb::AppearanceFlags::cumulative, ThingFlagAttrStackable},
    {&pb::AppearanceFlags::has_forceuse, &pb::AppearanceFlags::forceuse, ThingFlagAttrForceUse},
    {&pb::AppearanceFlags::has_multiuse, &pb::AppearanceFlags::multiuse, ThingFlagAttrMultiUse},
    {&pb::AppearanceFlags::has_liquidcontainer, &pb::AppearanceFlags::liquidcontainer, ThingFlagAttrFluidContainer},
    {&pb::AppearanceFlags::has_liquidpool, &pb::AppearanceFlags::liquidpool, ThingFlagAttrSplash},
    {&pb::AppearanceFlags::has_unpass, &pb::AppearanceFlags::unpass, ThingFlagAttrNotWalkable},
    {&pb::AppearanceFlags::has_unmove, &pb::AppearanceFlags::unmove, ThingFlagAttrNotMoveable},
    {&pb::AppearanceFlags::has_unsight, &pb::AppearanceFlags::unsight, ThingFlagAttrBlockProjectile},
    {&pb::AppearanceFlags::has_avoid, &pb::AppearanceFlags::avoid, ThingFlagAttrNotPathable},
    {&pb::AppearanceFlags::has_take, &pb::AppearanceFlags::take, ThingFlagAttrPickupable},
    {&pb::AppearanceFlags::has_hang, &pb::AppearanceFlags::hang, ThingFlagAttrHangable},
    {&pb::AppearanceFlags::has_rotate, &pb::AppearanceFlags::rotate, ThingFlagAttrRotateable},
    {&pb::AppearanceFlags::has_dont_hide, &pb::AppearanceFlags::dont_hide, ThingFlagAttrDontHide},
    {&pb::AppearanceFlags::has_translucent, &pb::AppearanceFlags::translucent, ThingFlagAttrTranslucent},
    {&pb::AppearanceFlags::has_lying_object, &pb::AppearanceFlags::lying_object, ThingFlagAttrLyingCorpse},
    {&pb::AppearanceFlags::has_animate_always, &pb::AppearanceFlags::animate_always, ThingFlagAttrAnimateAlways},
    {&pb::AppearanceFlags::has_fullbank, &pb::AppearanceFlags::fullbank, ThingFlagAttrFullGround},
    {&pb::AppearanceFlags::has_ignore_look, &pb::AppearanceFlags::ignore_look, ThingFlagAttrIgnoreLook},
    {&pb::AppearanceFlags::has_usable, &pb::AppearanceFlags::usable, ThingFlagAttrUsable},
    {&pb::AppearanceFlags::has_wrap, &pb::AppearanceFlags::wrap, ThingFlagAttrWrapable},
    {&pb::AppearanceFlags::has_unwrap, &pb::AppearanceFlags::unwrap, ThingFlagAttrUnwrapable},
    {&pb::AppearanceFlags::has_wearout, &pb::AppearanceFlags::wearout, ThingFlagAttrWearOut},
    {&pb::AppearanceFlags::has_clockexpire, &pb::AppearanceFlags::clockexpire, ThingFlagAttrClockExpire},
    {&pb::AppearanceFlags::has_expire, &pb::AppearanceFlags::expire, ThingFlagAttrExpire},
    {&pb::AppearanceFlags::has_expirestop, &pb::AppearanceFlags::expirestop, ThingFlagAttrExpireStop},
    {&pb::AppearanceFlags::has_show_off_socket, &pb::AppearanceFlags::show_off_socket, ThingFlagAttrPodium},
    {&pb::AppearanceFlags::has_topeffect, &pb::AppearanceFlags::topeffect, ThingFlagAttrTopEffect},
    {&pb::AppearanceFlags::has_deco_kit, &pb::AppearanceFlags::deco_kit, ThingFlagAttrDecoKit},
    {&pb::AppearanceFlags::has_ammo, &pb::AppearanceFlags::ammo, ThingFlagAttrAmmo},
    {&pb::AppearanceFlags::has_dual_wielding, &pb::AppearanceFlags::dual_wielding, ThingFlagAttrDualWield},
};

// Asset files mark the drawing layer by the field's presence alone: false still sets the bit.
constexpr std::pair<FlagTest, ThingFlagAttr> kPresenceFlags[] = {
    {&pb::AppearanceFlags::has_bottom, ThingFlagAttrOnBottom},
    {&pb::AppearanceFlags::has_top, ThingFlagAttrOnTop},
};

// The weapon kind as the market category that lists it.
int32_t weaponMarketCategory(pb::WEAPON_TYPE weapon)
{
    // Bows, crossbows and thrown weapons share category 19. A kind not listed gives 0, which is
    // also the initial weapon type, so it reads the same as a type without a weapon.
    switch (weapon) {
    case pb::WEAPON_TYPE_SWORD:
        return 20;
    case pb::WEAPON_TYPE_AXE:
        return 17;
    case pb::WEAPON_TYPE_CLUB:
        return 18;
    case pb::WEAPON_TYPE_FIST:
        return 27;
    case pb::WEAPON_TYPE_BOW:
    case pb::WEAPON_TYPE_CROSSBOW:
    case pb::WEAPON_TYPE_THROW:
        return 19;
    case pb::WEAPON_TYPE_WAND_ROD:
        return 21;
    default:
        return 0;
    }
}

// Profession n is bit n - 1; none, any and numbers past the 16 bits add nothing.
uint16_t professionBit(int profession)
{
    // The range is checked before the shift, because shifting by a negative count is undefined.
    // Profession 1 gives 1, profession 3 gives 1 << 2 = 4 and profession 16 gives the top bit,
    // 32768.
    if (profession < 1 || profession > 16) return 0;
    return static_cast<uint16_t>(1u << (profession - 1));
}

ThingFlagAttr hookBit(pb::HOOK_TYPE hook)
{
    // Anything other than east counts as south.
    return hook == pb::HOOK_TYPE_EAST ? ThingFlagAttrHookEast : ThingFlagAttrHookSouth;
}

} // namespace

void ThingType::applyAppearanceFlags(const pb::AppearanceFlags& flags)
{
    for (const BoolFlag& flag : kBoolFlags)
        if ((flags.*flag.has)() && (flags.*flag.value)()) setFlag(flag.bit);
    for (const auto& [has, bit] : kPresenceFlags)
        if ((flags.*has)()) setFlag(bit);

    // The field's presence makes the type a ground, whatever its speed; a ground with 0 waypoints
    // still has the bit.
    if (flags.has_bank()) {
        setFlag(ThingFlagAttrGround);
        m_groundSpeed = static_cast<uint16_t>(flags.bank().waypoints());
    }
    if (flags.has_write()) {
        setFlag(ThingFlagAttrWritable);
        m_maxTextLength = static_cast<uint16_t>(flags.write().max_text_length());
    }
    // Shares the text length with the writable flag above; when a message has both, both bits are
    // set and this later length wins.
    if (flags.has_write_once()) {
        setFlag(ThingFlagAttrWritableOnce);
        m_maxTextLength = static_cast<uint16_t>(flags.write_once().max_text_length_once());
    }
    if (flags.has_hook()) {
        // The value of each field, not its name, picks the bit. A message with both fields can set
        // both hook bits, or the same one twice.
        if (flags.hook().has_south()) setFlag(hookBit(flags.hook().south()));
        if (flags.hook().has_east()) setFlag(hookBit(flags.hook().east()));
    }
    if (flags.has_light()) {
        setFlag(ThingFlagAttrLight);
        m_light.intensity = static_cast<uint8_t>(flags.light().brightness());
        m_light.color = static_cast<uint8_t>(flags.light().color());
    }
    if (flags.has_shift()) {
        setFlag(ThingFlagAttrDisplacement);
        m_displacement = Point(static_cast<int>(flags.shift().x()), static_cast<int>(flags.shift().y()));
    }
    // The bit tells a given elevation of 0 from no elevation at all, which the value alone cannot,
    // since it starts at 0.
    if (flags.has_height()) {
        setFlag(ThingFlagAttrElevation);
        m_elevation = static_cast<uint8_t>(flags.height().elevation());
    }
    if (flags.has_automap()) {
        setFlag(ThingFlagAttrMinimapColor);
        m_minimapColor = static_cast<uint8_t>(flags.automap().color());
    }
    if (flags.has_lenshelp()) {
        setFlag(ThingFlagAttrLensHelp);
        m_lensHelp = static_cast<uint8_t>(flags.lenshelp().id());
    }
    if (flags.has_clothes()) {
        setFlag(ThingFlagAttrCloth);
        m_clothSlot = static_cast<uint8_t>(flags.clothes().slot());
    }
    if (flags.has_market()) applyAppearanceMarket(flags.market());
    // No property bit goes with the default action, so a reader sees only the number, and 0 may
    // also mean that the field was absent.
    if (flags.has_default_action()) m_defaultAction = static_cast<uint8_t>(flags.default_action().action());
    if (flags.npcsaledata_size() > 0) {
        // Entries are appended, so a second application would list the same NPCs again and weigh
        // them twice in getMeanPrice. The braces fill NPCData by position, so the order here has
        // to follow its members.
        for (const pb::AppearanceFlagNPC& npc : flags.npcsaledata())
            m_npcSaleData.push_back({npc.name(), npc.location(), npc.sale_price(), npc.buy_price(),
                                     npc.currency_object_type_id(), npc.currency_quest_flag_display_name()});
        setFlag(ThingFlagAttrNPCSaleData);
    }
    if (flags.has_skillwheel_gem()) {
        setFlag(ThingFlagAttrSkillWheelGem);
        m_skillWheelGemQualityId = static_cast<int32_t>(flags.skillwheel_gem().gem_quality_id());
        m_skillWheelGemVocationId = static_cast<int32_t>(flags.skillwheel_gem().vocation_id());
    }
    // Needs the game feature as well as the field; without it neither the bit nor the id is
    // stored. The feature is read while loading, so turning it on later does not change a type
    // already filled.
    if (flags.has_proficiency() && g_game.getFeature(Mwk::GameProficiencies)) {
        setFlag(ThingFlagAttrProficiency);
        m_proficiencyId = static_cast<int32_t>(flags.proficiency().id());
    }
    if (flags.has_imbueable()) {
        setFlag(ThingFlagAttrImbueable);
        m_imbueSlots = static_cast<int32_t>(flags.imbueable().slot_count());
    }
    // From here on the values have no property bit: their getters answer the initial 0 or an empty
    // list when the field is absent.
    if (flags.has_cyclopediaitem()) m_cyclopediaType = static_cast<int32_t>(flags.cyclopediaitem().cyclopedia_type());
    if (flags.has_upgradeclassification())
        m_classification = static_cast<uint16_t>(flags.upgradeclassification().upgrade_classification());
    // Kept as plain numbers in the order given, duplicates included, unlike the market's
    // restriction, which is a bit mask.
    for (const int vocation : flags.restrict_to_vocation())
        m_restrictVocation.push_back(static_cast<uint32_t>(vocation));
    if (flags.has_minimum_level()) m_minimumLevel = static_cast<int32_t>(flags.minimum_level());
    // Stores the category number rather than the message's own weapon value, so m_weaponType must
    // be compared with market categories: a sword is 20 here.
    if (flags.has_weapon_type()) m_weaponType = weaponMarketCategory(flags.weapon_type());
}

// Reads m_name for the market name, so the caller has to store the type's name before the flags
// are applied.
void ThingType::applyAppearanceMarket(const pb::AppearanceFlagMarket& market)
{
    setFlag(ThingFlagAttrMarket);
    m_marketData.category = static_cast<uint8_t>(market.category());
    m_marketData.requiredLevel = static_cast<uint16_t>(market.minimum_level());
    m_marketData.tradeAs = static_cast<uint16_t>(market.trade_as_object_id());
    m_marketData.showAs = static_cast<uint16_t>(market.show_as_object_id());
    // Each profession is merged into the mask, so order and repeats do not matter: professions 1
    // and 3 add 1 | 4 = 5. An empty list adds no restriction.
    for (const int profession : market.restrict_to_profession())
        m_marketData.restrictVocation |= professionBit(profession);
    // Alone, the appearances name the type; over an older thing-type file the market keeps the first name it got.
    if (!g_game.getFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags))
        m_marketData.name = m_name;
    else if (m_marketData.name.empty() && !market.name().empty())
        m_marketData.name = market.name();
}
