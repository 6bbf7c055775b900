/*
 * Reads store messages whose layout depends on the client version and on features. The free
 * functions in the unnamed namespace each read one kind of record and return it by value; the
 * ProtocolGame methods read the fields around those records and hand the result to the scripts
 * through callGame, or to the local player for the balances. Records carry no overall length, so a
 * reader must consume exactly what its version sends, dropped fields included, or the next record
 * starts in the wrong place. parseCoinBalance also reads the head of the older categories message.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/storerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/protocol/storecategorytree.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The in-game store: its category tree, one page of offers, the purchase history, the result of a purchase,
// the coin balances and a resource balance. Its layouts changed many times; every gate here is a client
// version or a feature. As with every list the server sends, nothing is reserved by its count.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// The categories lose their descriptions, the page gets its new layouts, the history its new fields and the
// coin balance its own message.
constexpr uint16_t kStoreLayout1291 = 1291;
// The categories message no longer begins with the coin balances.
constexpr uint16_t kCategoriesWithoutCoins = 1101;
// Disable reasons are numbers into the page's list of reasons.
constexpr uint16_t kNumberedReasons = 1300;
// From this version on the page brings the list itself; the reason numbers in the offers are
// already read from 1300.
constexpr uint16_t kPageDisableReasons = 1310;
// An offer's collection is a number, not a text.
constexpr uint16_t kNumberedCollection = 1311;
// The categories end with two bytes.
constexpr uint16_t kCategoriesTrailer = 1332;
// The history carries its pages; the old pages carry the end of a timed offer.
constexpr uint16_t kHistoryPages = 1097;
// Equal in value to kHistoryPages, but it gates another message, so the two can change apart.
constexpr uint16_t kTimedOldOffers = 1097;
// The coin balances are the resources from 90 on, in wire order; the third arrives from 1281.
constexpr uint8_t kFirstCoinResource = 90;
// In parseCoinBalance the third balance is stored as resource 92, that is 90 + 2.
constexpr uint16_t kThirdCoinBalance = 1281;
// An offer or sub-offer on sale for a time; its end and its price before the sale follow.
constexpr uint8_t kTimedState = 2;

using StoreHistoryEntry = std::tuple<uint32_t, uint8_t, int32_t, uint8_t, std::string>;

// Callers pass the count as a read from the same message. Arguments are evaluated before the body
// runs, so the count is off the wire before the first text. A count of 0 gives an empty vector.
std::vector<std::string> readStrings(InputMessage& message, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(message.getString());
    return texts;
}

// Always four bytes, in the order head, body, legs, feet. Both the home page offers and the
// ordinary offers use it.
StoreOutfitColors readOutfitColors(InputMessage& message)
{
    StoreOutfitColors colors;
    colors.head = message.getU8();
    colors.body = message.getU8();
    colors.legs = message.getU8();
    colors.feet = message.getU8();
    return colors;
}

// A home page offer carries its own price and coin type instead of a list of sub-offers, which is
// why it has a reader apart from readOffer.
HomeOffer readHomeOffer(InputMessage& message)
{
    HomeOffer offer;
    offer.name = message.getString();
    offer.unknownByte = message.getU8();
    offer.id = message.getU32();
    offer.unknownU16 = message.getU16();
    offer.price = message.getU32();
    offer.coinType = message.getU8();
    // Only the value 1 brings a reason. With anything else the next byte is already unknownByte2.
    // Before 1300 the reason is a text, which is read and dropped.
    if (message.getU8() == 1) {
        message.getU8();
        if (fromVersion(kNumberedReasons))
            offer.disabledReasonIndex = message.getU16();
        else
            message.getString();
    }
    offer.unknownByte2 = message.getU8();
    offer.type = message.getU8();
    // The type decides how much follows: a text for 0, two bytes for 1 and 3, six for 2 (the id
    // and four colours). For other values nothing is read here and tryOnType comes next.
    switch (offer.type) {
    case 0:
        offer.icon = message.getString();
        break;
    case 1:
        offer.mountClientId = message.getU16();
        break;
    case 2:
        offer.sexId = message.getU16();
        offer.outfit = readOutfitColors(message);
        break;
    case 3:
        offer.itemType = message.getU16();
        break;
    default:
        break;
    }
    offer.tryOnType = message.getU8();
    offer.collection = message.getU16();
    offer.popularityScore = message.getU16();
    offer.stateNewUntil = message.getU32();
    offer.userConfiguration = message.getU8();
    offer.productsCapacity = message.getU16();
    return offer;
}

StoreBanner readBanner(InputMessage& message)
{
    StoreBanner banner;
    banner.image = message.getString();
    banner.bannerType = message.getU8();
    banner.offerId = message.getU32();
    banner.unknownByte1 = message.getU8();
    banner.unknownByte2 = message.getU8();
    return banner;
}

// The price, the disabled state and the sale belong to the sub-offer, so one offer can have
// sub-offers in different states.
StoreSubOffer readSubOffer(InputMessage& message)
{
    StoreSubOffer subOffer;
    subOffer.id = message.getU32();
    subOffer.count = message.getU16();
    subOffer.price = message.getU32();
    subOffer.coinType = message.getU8();
    subOffer.disabled = message.getU8() == 1;
    // The count of reasons is on the wire only for a disabled sub-offer. With two numbered
    // reasons, 7 and then 9, reasonIdDisable ends as 9; before 1300 the texts are dropped.
    if (subOffer.disabled) {
        const uint8_t reasons = message.getU8();
        for (int i = 0; i < reasons; ++i) {
            // Only the last reason stays.
            if (fromVersion(kNumberedReasons))
                subOffer.reasonIdDisable = message.getU16();
            else
                message.getString();
        }
    }
    subOffer.state = message.getU8();
    // State 2 adds eight bytes, the end and the earlier price. In other states they are absent,
    // and both fields keep the values StoreSubOffer starts with.
    if (subOffer.state == kTimedState) {
        subOffer.validUntil = message.getU32();
        subOffer.basePrice = message.getU32();
    }
    return subOffer;
}

// The sub-offers come before the type, so they must be read to the end before the look of the
// offer can be found.
StoreOffer readOffer(InputMessage& message)
{
    StoreOffer offer;
    offer.name = message.getString();
    const uint8_t subOffers = message.getU8();
    for (int i = 0; i < subOffers; ++i)
        offer.subOffers.push_back(readSubOffer(message));
    offer.type = message.getU8();
    switch (offer.type) {
    case 0:
        offer.icon = message.getString();
        break;
    case 1:
        offer.mountId = message.getU16();
        break;
    case 2:
        offer.outfitId = message.getU16();
        offer.outfitColors = readOutfitColors(message);
        break;
    case 3:
        offer.itemId = message.getU16();
        break;
    // Type 4 carries two looks: a sex byte, the male and the female outfit id and one set of
    // colours for both, nine bytes in all.
    case 4:
        offer.sex = message.getU8();
        offer.maleOutfitId = message.getU16();
        offer.femaleOutfitId = message.getU16();
        offer.outfitColors = readOutfitColors(message);
        break;
    default:
        break;
    }
    offer.tryOnType = message.getU8();
    // Before 1311 the collection is a text and is dropped; reading it is what brings
    // popularityScore to the right place.
    if (fromVersion(kNumberedCollection))
        offer.collection = message.getU16();
    else
        message.getString();
    offer.popularityScore = message.getU16();
    offer.stateNewUntil = message.getU32();
    offer.configurable = message.getU8() == 1;
    offer.productsCapacity = message.getU16();
    // Here productsCapacity is also the number of product entries that follow, each a text, a byte
    // and two more bytes. They are not kept, only stepped over. In readHomeOffer no entries follow
    // the field of that name.
    for (int i = 0; i < offer.productsCapacity; ++i) {
        message.getString();
        message.getU8();
        message.getU16();
    }
    return offer;
}

// The offers of the layout before 1291: texts where the later layouts have numbers.
StoreOffer readOldOffer(InputMessage& message)
{
    StoreOffer offer;
    offer.id = message.getU32();
    offer.name = message.getString();
    offer.description = message.getString();
    offer.price = message.getU32();
    offer.state = message.getU8();
    const bool statesAndReasons = feature(Mwk::GameStoreOfferStates);
    // The end and the price before the sale are there only if state, feature and version all
    // agree. For a state 2 offer before 1097, reading them would swallow the disabled byte and
    // seven bytes after it.
    if (offer.state == kTimedState && statesAndReasons && fromVersion(kTimedOldOffers)) {
        offer.stateNewUntil = message.getU32();
        offer.basePrice = message.getU32();
    }
    offer.disabled = message.getU8() == 1;
    // Without the feature a disabled offer has no reason text, so the icon count follows the
    // disabled byte directly.
    if (statesAndReasons && offer.disabled) offer.reasonIdDisable = message.getString();
    const std::vector<std::string> icons = readStrings(message, message.getU8());
    // An old offer sends a list of icons, but StoreOffer holds one: the last wins. The check is
    // needed because back() on an empty vector is undefined.
    if (!icons.empty()) offer.icon = icons.back();
    // Old sub-offers have texts and icons but no price of their own; the price read above belongs
    // to the whole offer. Their count takes two bytes, unlike the one byte in readOffer.
    const uint16_t subOffers = message.getU16();
    for (int i = 0; i < subOffers; ++i) {
        StoreSubOffer subOffer;
        subOffer.name = message.getString();
        subOffer.description = message.getString();
        subOffer.icons = readStrings(message, message.getU8());
        subOffer.parent = message.getString();
        offer.subOffers.push_back(std::move(subOffer));
    }
    return offer;
}

// Both layouts end in the same tuple, so the scripts get one shape whatever the version. The newer
// one has four bytes in front and one byte behind that are dropped.
StoreHistoryEntry readHistoryEntry(InputMessage& message)
{
    if (!fromVersion(kStoreLayout1291)) {
        const uint32_t time = message.getU32();
        const uint8_t first = message.getU8();
        // The amount is signed: the wire value 0xFFFFFFF6 becomes -10.
        const auto amount = static_cast<int32_t>(message.getU32());
        // Values in braces are evaluated from left to right, and the text is the only read among
        // them, so it comes last as on the wire. The 1 fills the fourth field, for which this
        // layout has no byte.
        return {time, first, amount, 1, message.getString()};
    }
    message.getU32();
    const uint32_t time = message.getU32();
    const uint8_t first = message.getU8();
    const auto amount = static_cast<int32_t>(message.getU32());
    const uint8_t second = message.getU8();
    std::string text = message.getString();
    message.getU8();
    return {time, first, amount, second, std::move(text)};
}

} // namespace

void ProtocolGame::parseCoinBalance(const std::shared_ptr<InputMessage>& message)
{
    // A first byte of 0 means that no balances follow, so the stored ones stay as they are.
    if (message->getU8() == 0) return;
    std::vector<std::pair<uint8_t, uint32_t>> balances;
    balances.emplace_back(kFirstCoinResource, message->getU32());
    balances.emplace_back(kFirstCoinResource + 1, message->getU32());
    if (fromVersion(kThirdCoinBalance)) balances.emplace_back(kFirstCoinResource + 2, message->getU32());
    // The resource number is fixed and not counted from the balances present: with the feature but
    // before 1281 the list holds 90, 91 and 93.
    if (feature(Mwk::GameTournamentPackets)) balances.emplace_back(kFirstCoinResource + 3, message->getU32());
    // The player is checked only after the last read. In the older categories message the count of
    // categories comes next and must be found even without a player.
    if (!m_localPlayer) return;
    for (const auto& [type, value] : balances)
        m_localPlayer->setResourceBalance(type, value);
}

// Reads the categories as a flat list in which an entry names its parent by text;
// storeCategoryTree gets the whole list at once, after the last read.
void ProtocolGame::parseStoreGetCategories(const std::shared_ptr<InputMessage>& message)
{
    if (!fromVersion(kCategoriesWithoutCoins)) parseCoinBalance(message);
    const uint16_t count = message->getU16();
    std::vector<StoreCategory> categories;
    for (int i = 0; i < count; ++i) {
        StoreCategory category;
        category.name = message->getString();
        // Before 1291 a description stands between name and state; it is read and dropped. The
        // state byte depends on a feature, not on the version.
        if (!fromVersion(kStoreLayout1291)) message->getString();
        if (feature(Mwk::GameStoreOfferStates)) category.state = message->getU8();
        category.icons = readStrings(*message, message->getU8());
        category.parent = message->getString();
        categories.push_back(std::move(category));
    }
    if (fromVersion(kCategoriesTrailer)) {
        message->getU8();
        message->getU8();
    }
    callGame("onParseStoreGetCategories", storeCategoryTree(categories));
}

// The category name is always first, and from 1291 it also selects the layout: the home page has
// its own offers and banners, the search page one more byte at the end, other pages only offers.
void ProtocolGame::parseStoreOffers(const std::shared_ptr<InputMessage>& message)
{
    StoreData page;
    page.categoryName = message->getString();
    if (!fromVersion(kStoreLayout1291)) {
        const uint16_t offers = message->getU16();
        for (int i = 0; i < offers; ++i)
            page.offers.push_back(readOldOffer(*message));
        // Old and new product pages go to the same callback, so the scripts must cope with offers
        // filled by either reader.
        callGame("onParseStoreCreateProducts", page);
        return;
    }
    page.redirectId = message->getU32();
    message->getU8();
    page.menuFilter = readStrings(*message, message->getU8());
    // A block with its own length: the two length bytes are read first, as the argument, and that
    // many bytes behind them are skipped. A length of 5 moves the position by seven in all.
    message->skipReadBytes(message->getU16());
    if (fromVersion(kPageDisableReasons)) page.disableReasons = readStrings(*message, message->getU16());
    const uint16_t offers = message->getU16();
    if (page.categoryName == kStoreHomePage) {
        for (int i = 0; i < offers; ++i)
            page.homeOffers.push_back(readHomeOffer(*message));
        // Banners follow the last home offer and have their own one-byte count; the delay after
        // them is sent even when there are none.
        const uint8_t banners = message->getU8();
        for (int i = 0; i < banners; ++i)
            page.banners.push_back(readBanner(*message));
        page.bannerDelay = message->getU8();
        callGame("onParseStoreCreateHome", page);
        return;
    }
    for (int i = 0; i < offers; ++i)
        page.offers.push_back(readOffer(*message));
    // This byte follows the last offer, and only on the search page; only the value 1 sets the
    // flag.
    if (page.categoryName == kStoreSearchPage) page.tooManyResults = message->getU8() == 1;
    callGame("onParseStoreCreateProducts", page);
}

void ProtocolGame::parseStoreGetHistory(const std::shared_ptr<InputMessage>& message)
{
    uint32_t currentPage = 0;
    uint32_t pageCount = 0;
    // Both branches bring the position to the entry count. Before 1097 there are three bytes to
    // drop, and the scripts get 0 for both page numbers. The entries change their layout
    // separately, at 1291.
    if (fromVersion(kHistoryPages)) {
        currentPage = message->getU32();
        pageCount = message->getU32();
    } else {
        message->getU16();
        message->getU8();
    }
    const uint8_t count = message->getU8();
    std::vector<StoreHistoryEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(readHistoryEntry(*message));
    callGame("onParseStoreGetHistory", currentPage, pageCount, entries);
}

void ProtocolGame::parseStoreGetPurchaseStatus(const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    const std::string text = message->getString();
    // Before 1291 the new balances come with the result. They are passed on first, so the scripts
    // know the coins when the status arrives.
    if (!fromVersion(kStoreLayout1291)) {
        const uint32_t coins = message->getU32();
        const uint32_t transferableCoins = message->getU32();
        callGame("onParseStoreGetCoin", coins, transferableCoins);
    }
    callGame("onParseStoreGetPurchaseStatus", text);
}

void ProtocolGame::parseStoreGetCoin(const std::shared_ptr<InputMessage>& message)
{
    // In the older layout the message is one byte without a balance, and no callback is made.
    if (!fromVersion(kStoreLayout1291)) {
        message->getU8();
        return;
    }
    if (message->getU8() == 0) return;
    message->getU8();
    message->getU8();
    const uint32_t coins = message->getU32();
    const uint32_t transferableCoins = message->getU32();
    // The balances after the first two are read but not passed on. Unlike parseCoinBalance, this
    // method informs the scripts and leaves m_localPlayer alone.
    message->getU32();
    if (feature(Mwk::GameTournamentPackets)) message->getU32();
    callGame("onParseStoreGetCoin", coins, transferableCoins);
}

void ProtocolGame::parseStoreError(const std::shared_ptr<InputMessage>& message)
{
    // Read into a local first, because C++ does not fix the order in which function arguments are
    // evaluated. As an argument beside getString, it could be read after the text.
    const uint8_t errorType = message->getU8();
    callGame("onParseStoreError", message->getString(), errorType);
}

void ProtocolGame::parseStoreOfferDescriptions(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t offerId = message->getU32();
    callGame("onParseStoreOfferDescriptions", offerId, message->getString());
}

void ProtocolGame::parseResourceBalance(const std::shared_ptr<InputMessage>& message)
{
    // These few balances travel in 32 bits, every other in 64.
    static constexpr std::array<uint8_t, 6> kNarrowTypes{30, 31, 32, 33, 86, 87};
    const uint8_t type = message->getU8();
    const bool narrow = std::find(kNarrowTypes.begin(), kNarrowTypes.end(), type) != kNarrowTypes.end();
    // Type 30 takes four bytes and type 90 eight. The conditional widens the narrow value to 64
    // bits, so the player gets one type in both cases.
    const uint64_t value = narrow ? message->getU32() : message->getU64();
    if (m_localPlayer) m_localPlayer->setResourceBalance(type, value);
}

void ProtocolGame::parseIgnoredE1(const std::shared_ptr<InputMessage>& message)
{
    message->getU32();
    message->getU8();
}
