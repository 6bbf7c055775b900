/*
 * Builds the script tables of the store records step by step, because many of their keys are
 * conditional. Each push creates a table, sets fields on it while it lies on top of the Lua stack,
 * and leaves it there as the one result. Lists such as sub-offers or banners are set as fields
 * too, their elements having pushes of their own. The keys depend on the client version, on a
 * record's own type, state or flags, and on the name of the page.
 */
#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "client/game/storerecords.h"
#include "framework/luaengine/luavaluecasts_containers.h"

// The store's layouts changed with the client version: a table carries the keys of the version the game speaks
// when it is pushed.

namespace {

using game_lua_detail::setRecordField;

// From this version an offer's numbers live in its sub-offers, and the sub-offers lose their texts.
constexpr uint16_t kSubOfferPricing = 1310;
// The state of a sub-offer whose price runs out: it carries its end and its price before the offer.
constexpr uint8_t kSubOfferTimed = 2;

// Asked at each push rather than stored, so a change of version shows in the next table; 1310
// itself already has the new layout.
bool subOfferPricing()
{
    return g_game.getClientVersion() >= kSubOfferPricing;
}

// Writes to the table on top of the stack, under key names the caller picks, since store offers
// and home offers spell them differently.
void setOutfitColors(const char* head, const char* body, const char* legs, const char* feet,
                     const StoreOutfitColors& colors)
{
    setRecordField(head, colors.head);
    setRecordField(body, colors.body);
    setRecordField(legs, colors.legs);
    setRecordField(feet, colors.feet);
}

// These go straight into the offer's own table, while a home offer's colours get a nested one.
void setStoreOfferColors(const StoreOutfitColors& colors)
{
    setOutfitColors("outfitHead", "outfitBody", "outfitLegs", "outfitFeet", colors);
}

// The keys of what the offer sells, chosen by its type; an unknown type adds none.
void setStoreOfferWares(const StoreOffer& offer)
{
    // Set ahead of the switch, so that scripts receive the type even when no case matches.
    setRecordField("type", offer.type);
    switch (offer.type) {
    case 0:
        setRecordField("icon", offer.icon);
        break;
    case 1:
        setRecordField("mountId", offer.mountId);
        break;
    case 2:
        setRecordField("outfitId", offer.outfitId);
        setStoreOfferColors(offer.outfitColors);
        break;
    case 3:
        setRecordField("itemId", offer.itemId);
        break;
    // Two outfit ids share one set of colours here, where type 2 has a single id.
    case 4:
        setRecordField("sex", offer.sex);
        setRecordField("maleOutfitId", offer.maleOutfitId);
        setRecordField("femaleOutfitId", offer.femaleOutfitId);
        setStoreOfferColors(offer.outfitColors);
        break;
    default:
        break;
    }
}

// Shares the type numbers 0 to 3 with setStoreOfferWares but not all key names, and has no case 4:
// such a home offer gets its type and no ware keys.
void setHomeOfferWares(const HomeOffer& offer)
{
    setRecordField("type", offer.type);
    switch (offer.type) {
    case 0:
        setRecordField("icon", offer.icon);
        break;
    case 1:
        setRecordField("mountClientId", offer.mountClientId);
        break;
    case 2:
        setRecordField("sexId", offer.sexId);
        // The new table now lies on top, so the colours land in it. setField then takes it off the
        // stack into the offer's table just below, at -2; without that step the offer's later
        // fields would go into the outfit.
        g_lua.createTable(0, 4);
        setOutfitColors("lookHead", "lookBody", "lookLegs", "lookFeet", offer.outfit);
        g_lua.setField("outfit", -2);
        break;
    case 3:
        setRecordField("itemType", offer.itemType);
        break;
    default:
        break;
    }
}

} // namespace

int luavalue_push(const StoreCategory& category)
{
    // The 5 reserves room for named keys and sets no limit; a top-level category fills only four,
    // having no parent key.
    g_lua.createTable(0, 5);
    setRecordField("name", category.name);
    // A sub-category is a leaf for scripts, whatever it holds.
    if (category.parent.empty()) {
        // Each element comes back to this function, and one with a parent takes the other branch,
        // which ends the descent.
        setRecordField("subCategories", category.subCategories);
    } else {
        // An empty table rather than a missing key, so that scripts can walk the list without
        // testing for nil.
        g_lua.createTable(0, 0);
        g_lua.setField("subCategories", -2);
    }
    setRecordField("state", category.state);
    setRecordField("icons", category.icons);
    if (!category.parent.empty()) setRecordField("parent", category.parent);
    return 1;
}

int luavalue_push(const StoreSubOffer& subOffer)
{
    // Room for the fullest case: ten keys when the sub-offer is both disabled and timed, and four
    // more in the older layout.
    g_lua.createTable(0, 14);
    setRecordField("id", subOffer.id);
    setRecordField("count", subOffer.count);
    setRecordField("price", subOffer.price);
    setRecordField("coinType", subOffer.coinType);
    setRecordField("disabled", subOffer.disabled);
    // Scripts read an absent key as nil, so they have to look at disabled before they use either
    // reason.
    if (subOffer.disabled) {
        setRecordField("disabledReason", subOffer.disabledReason);
        setRecordField("reasonIdDisable", subOffer.reasonIdDisable);
    }
    setRecordField("state", subOffer.state);
    if (subOffer.state == kSubOfferTimed) {
        setRecordField("validUntil", subOffer.validUntil);
        setRecordField("basePrice", subOffer.basePrice);
    }
    if (!subOfferPricing()) {
        setRecordField("name", subOffer.name);
        setRecordField("description", subOffer.description);
        setRecordField("icons", subOffer.icons);
        setRecordField("parent", subOffer.parent);
    }
    return 1;
}

int luavalue_push(const StoreOffer& offer)
{
    g_lua.createTable(0, 24);
    setRecordField("name", offer.name);
    setRecordField("subOffers", offer.subOffers);
    // In the newer layout the offer's table has no id, price or disabled key; scripts find those
    // in the entries of subOffers.
    if (subOfferPricing()) {
        setRecordField("configurable", offer.configurable);
    } else {
        setRecordField("description", offer.description);
        setRecordField("id", offer.id);
        setRecordField("price", offer.price);
        setRecordField("state", offer.state);
        setRecordField("stateNewUntil", offer.stateNewUntil);
        setRecordField("basePrice", offer.basePrice);
        setRecordField("disabled", offer.disabled);
        // A text here, whereas a sub-offer's key of the same name holds a number.
        if (offer.disabled) setRecordField("reasonIdDisable", offer.reasonIdDisable);
    }
    setStoreOfferWares(offer);
    setRecordField("tryOnType", offer.tryOnType);
    setRecordField("collection", offer.collection);
    setRecordField("popularityScore", offer.popularityScore);
    setRecordField("stateNewUntil", offer.stateNewUntil);
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int luavalue_push(const HomeOffer& offer)
{
    // The fullest case is type 2: eight keys before the wares, then type, sexId and outfit, and
    // six after them make 17.
    g_lua.createTable(0, 17);
    setRecordField("name", offer.name);
    setRecordField("unknownByte", offer.unknownByte);
    setRecordField("id", offer.id);
    setRecordField("unknownU16", offer.unknownU16);
    setRecordField("price", offer.price);
    setRecordField("coinType", offer.coinType);
    setRecordField("disabledReasonIndex", offer.disabledReasonIndex);
    setRecordField("unknownByte2", offer.unknownByte2);
    setHomeOfferWares(offer);
    setRecordField("tryOnType", offer.tryOnType);
    setRecordField("collection", offer.collection);
    setRecordField("popularityScore", offer.popularityScore);
    setRecordField("stateNewUntil", offer.stateNewUntil);
    setRecordField("userConfiguration", offer.userConfiguration);
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int luavalue_push(const StoreBanner& banner)
{
    g_lua.createTable(0, 5);
    setRecordField("image", banner.image);
    setRecordField("bannerType", banner.bannerType);
    setRecordField("offerId", banner.offerId);
    setRecordField("unknownByte1", banner.unknownByte1);
    setRecordField("unknownByte2", banner.unknownByte2);
    return 1;
}

int luavalue_push(const StoreData& page)
{
    // An exact comparison, case included: a page named "home" would be pushed as an ordinary
    // category.
    const bool home = page.categoryName == kStoreHomePage;
    g_lua.createTable(0, 8);
    setRecordField("categoryName", page.categoryName);
    setRecordField("redirectId", page.redirectId);
    setRecordField("disableReasons", page.disableReasons);
    if (home) {
        // Both branches use the key offers, but the elements differ in their keys, so scripts must
        // check categoryName before reading them.
        setRecordField("offers", page.homeOffers);
        setRecordField("banners", page.banners);
        setRecordField("bannerDelay", page.bannerDelay);
    } else {
        setRecordField("offers", page.offers);
    }
    // On any page but the search page the key is absent, which scripts read as nil and not as
    // false.
    if (page.categoryName == kStoreSearchPage) setRecordField("tooManyResults", page.tooManyResults);
    setRecordField("menuFilter", page.menuFilter);
    return 1;
}
