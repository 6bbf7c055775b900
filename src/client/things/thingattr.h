/*
 * Translates the attribute numbers of the thing-type file into single bits of a 64-bit property
 * word. The two enums number largely the same properties in different orders, and the pair table
 * is the link between them. At compile time that table is spread into an array of masks, from
 * which thingAttrToThingFlagAttr reads one entry. A new attribute therefore needs a number, a free
 * bit and a pair; without the pair it still compiles but yields 0.
 */
#pragma once

#include <array>
#include <cstdint>
#include <utility>

// The attribute numbering of the thing-type file after client-version translation: what scripts pass to
// hasAttribute and findThingTypeByAttr. It is not the order of the property bits (ThingFlagAttr).
enum ThingAttr : uint8_t
{
    // Numbers 0 to 8 equal their bit positions, but from 9 on the two enums part, so a cast from
    // one to the other gives wrong properties.
    ThingAttrGround = 0,
    ThingAttrGroundBorder = 1,
    ThingAttrOnBottom = 2,
    ThingAttrOnTop = 3,
    ThingAttrContainer = 4,
    ThingAttrStackable = 5,
    ThingAttrForceUse = 6,
    ThingAttrMultiUse = 7,
    ThingAttrWritable = 8,
    // From here to 36 the bit is one higher than the number, because bit 9 belongs to
    // ThingFlagAttrChargeable: 9 becomes bit 10 and 36 becomes bit 37.
    ThingAttrWritableOnce = 9,
    ThingAttrFluidContainer = 10,
    ThingAttrSplash = 11,
    ThingAttrNotWalkable = 12,
    ThingAttrNotMoveable = 13,
    ThingAttrBlockProjectile = 14,
    ThingAttrNotPathable = 15,
    ThingAttrPickupable = 16,
    ThingAttrHangable = 17,
    ThingAttrHookSouth = 18,
    ThingAttrHookEast = 19,
    ThingAttrRotateable = 20,
    ThingAttrLight = 21,
    ThingAttrDontHide = 22,
    ThingAttrTranslucent = 23,
    ThingAttrDisplacement = 24,
    ThingAttrElevation = 25,
    ThingAttrLyingCorpse = 26,
    ThingAttrAnimateAlways = 27,
    ThingAttrMinimapColor = 28,
    ThingAttrLensHelp = 29,
    ThingAttrFullGround = 30,
    ThingAttrIgnoreLook = 31,
    ThingAttrCloth = 32,
    ThingAttrMarket = 33,
    ThingAttrUsable = 34,
    ThingAttrWrapable = 35,
    ThingAttrUnwrapable = 36,
    // Leaves the run: 37 becomes bit 43, behind the podium's bit.
    ThingAttrTopEffect = 37,
    // From here to 43 the bit is one lower than the number: 39 becomes bit 38 and 43 becomes bit
    // 42.
    ThingAttrWearOut = 39,
    ThingAttrClockExpire = 40,
    ThingAttrExpire = 41,
    ThingAttrExpireStop = 42,
    ThingAttrPodium = 43,
    ThingAttrDecoKit = 44,
    // The numbers from here on follow no fixed distance: 251 becomes bit 44, 252 bit 48 and 254
    // bit 9.
    ThingAttrDefaultAction = 251,
    ThingAttrFloorChange = 252,
    ThingAttrChargeable = 254,
    ThingAttrEnd = 255
};

// The positions of a thing type's property bits.
enum ThingFlagAttr : uint8_t
{
    ThingFlagAttrGround = 0,
    ThingFlagAttrGroundBorder = 1,
    ThingFlagAttrOnBottom = 2,
    ThingFlagAttrOnTop = 3,
    ThingFlagAttrContainer = 4,
    ThingFlagAttrStackable = 5,
    ThingFlagAttrForceUse = 6,
    ThingFlagAttrMultiUse = 7,
    ThingFlagAttrWritable = 8,
    ThingFlagAttrChargeable = 9,
    ThingFlagAttrWritableOnce = 10,
    ThingFlagAttrFluidContainer = 11,
    ThingFlagAttrSplash = 12,
    ThingFlagAttrNotWalkable = 13,
    ThingFlagAttrNotMoveable = 14,
    ThingFlagAttrBlockProjectile = 15,
    ThingFlagAttrNotPathable = 16,
    ThingFlagAttrPickupable = 17,
    ThingFlagAttrHangable = 18,
    ThingFlagAttrHookSouth = 19,
    ThingFlagAttrHookEast = 20,
    ThingFlagAttrRotateable = 21,
    ThingFlagAttrLight = 22,
    ThingFlagAttrDontHide = 23,
    ThingFlagAttrTranslucent = 24,
    ThingFlagAttrDisplacement = 25,
    ThingFlagAttrElevation = 26,
    ThingFlagAttrLyingCorpse = 27,
    ThingFlagAttrAnimateAlways = 28,
    ThingFlagAttrMinimapColor = 29,
    ThingFlagAttrLensHelp = 30,
    ThingFlagAttrFullGround = 31,
    ThingFlagAttrIgnoreLook = 32,
    ThingFlagAttrCloth = 33,
    ThingFlagAttrMarket = 34,
    ThingFlagAttrUsable = 35,
    ThingFlagAttrWrapable = 36,
    ThingFlagAttrUnwrapable = 37,
    ThingFlagAttrWearOut = 38,
    ThingFlagAttrClockExpire = 39,
    ThingFlagAttrExpire = 40,
    ThingFlagAttrExpireStop = 41,
    ThingFlagAttrPodium = 42,
    ThingFlagAttrTopEffect = 43,
    ThingFlagAttrDefaultAction = 44,
    ThingFlagAttrDecoKit = 45,
    // No pair leads to this bit, to ThingFlagAttrAmmo or to the bits after
    // ThingFlagAttrFloorChange, so an attribute lookup cannot yield them; their masks come from
    // thingFlagMask.
    ThingFlagAttrNPCSaleData = 46,
    ThingFlagAttrAmmo = 47,
    ThingFlagAttrFloorChange = 48,
    ThingFlagAttrDualWield = 49,
    ThingFlagAttrSkillWheelGem = 50,
    ThingFlagAttrProficiency = 51,
    // The highest bit in use; a mask of 64 bits has room for positions up to 63.
    ThingFlagAttrImbueable = 52
};

constexpr uint64_t thingFlagMask(ThingFlagAttr bit)
{
    // The 1 is widened before the shift, since a plain int has no room for the positions from 32
    // up: ThingFlagAttrIgnoreLook gives 4294967296.
    return uint64_t{1} << bit;
}

namespace thing_attr_detail {

// Each attribute that sets a property, with its bit. Attributes missing here (38, 253, the end marker and
// every number not named) set none.
inline constexpr std::pair<ThingAttr, ThingFlagAttr> kAttributeBits[] = {
    {ThingAttrGround, ThingFlagAttrGround},
    {ThingAttrGroundBorder, ThingFlagAttrGroundBorder},
    {ThingAttrOnBottom, ThingFlagAttrOnBottom},
    {ThingAttrOnTop, ThingFlagAttrOnTop},
    {ThingAttrContainer, ThingFlagAttrContainer},
    {ThingAttrStackable, ThingFlagAttrStackable},
    {ThingAttrForceUse, ThingFlagAttrForceUse},
    {ThingAttrMultiUse, ThingFlagAttrMultiUse},
    {ThingAttrWritable, ThingFlagAttrWritable},
    {ThingAttrWritableOnce, ThingFlagAttrWritableOnce},
    {ThingAttrFluidContainer, ThingFlagAttrFluidContainer},
    {ThingAttrSplash, ThingFlagAttrSplash},
    {ThingAttrNotWalkable, ThingFlagAttrNotWalkable},
    {ThingAttrNotMoveable, ThingFlagAttrNotMoveable},
    {ThingAttrBlockProjectile, ThingFlagAttrBlockProjectile},
    {ThingAttrNotPathable, ThingFlagAttrNotPathable},
    {ThingAttrPickupable, ThingFlagAttrPickupable},
    {ThingAttrHangable, ThingFlagAttrHangable},
    {ThingAttrHookSouth, ThingFlagAttrHookSouth},
    {ThingAttrHookEast, ThingFlagAttrHookEast},
    {ThingAttrRotateable, ThingFlagAttrRotateable},
    {ThingAttrLight, ThingFlagAttrLight},
    {ThingAttrDontHide, ThingFlagAttrDontHide},
    {ThingAttrTranslucent, ThingFlagAttrTranslucent},
    {ThingAttrDisplacement, ThingFlagAttrDisplacement},
    {ThingAttrElevation, ThingFlagAttrElevation},
    {ThingAttrLyingCorpse, ThingFlagAttrLyingCorpse},
    {ThingAttrAnimateAlways, ThingFlagAttrAnimateAlways},
    {ThingAttrMinimapColor, ThingFlagAttrMinimapColor},
    {ThingAttrLensHelp, ThingFlagAttrLensHelp},
    {ThingAttrFullGround, ThingFlagAttrFullGround},
    {ThingAttrIgnoreLook, ThingFlagAttrIgnoreLook},
    {ThingAttrCloth, ThingFlagAttrCloth},
    {ThingAttrMarket, ThingFlagAttrMarket},
    {ThingAttrUsable, ThingFlagAttrUsable},
    {ThingAttrWrapable, ThingFlagAttrWrapable},
    {ThingAttrUnwrapable, ThingFlagAttrUnwrapable},
    {ThingAttrTopEffect, ThingFlagAttrTopEffect},
    {ThingAttrWearOut, ThingFlagAttrWearOut},
    {ThingAttrClockExpire, ThingFlagAttrClockExpire},
    {ThingAttrExpire, ThingFlagAttrExpire},
    {ThingAttrExpireStop, ThingFlagAttrExpireStop},
    {ThingAttrPodium, ThingFlagAttrPodium},
    {ThingAttrDecoKit, ThingFlagAttrDecoKit},
    {ThingAttrDefaultAction, ThingFlagAttrDefaultAction},
    {ThingAttrFloorChange, ThingFlagAttrFloorChange},
    {ThingAttrChargeable, ThingFlagAttrChargeable},
};

// The table above by attribute number, so that a lookup is one load.
inline constexpr std::array<uint64_t, 256> kMaskByAttribute = [] {
    // The braces zero every entry, which is what makes an attribute without a pair yield 0.
    std::array<uint64_t, 256> masks{};
    // Entries are assigned, not combined, so an attribute maps to one bit at most; if it were
    // listed twice, the later pair would win.
    for (const auto& [attr, bit] : kAttributeBits)
        masks[attr] = thingFlagMask(bit);
    return masks;
}();

} // namespace thing_attr_detail

// The one-bit mask of the property that the attribute sets; 0 for an attribute without one.
constexpr uint64_t thingAttrToThingFlagAttr(ThingAttr attr)
{
    // The enum is stored in a uint8_t, so its values run from 0 to 255 and the 256 entries cover
    // them all, named or not; no range check is needed.
    return thing_attr_detail::kMaskByAttribute[attr];
}
