#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the server tells of the in-game store: its category tree and one page of offers. The parsers fill these
// and scripts receive them as tables; which keys a table carries depends on the client version at the moment
// of the push and on the fields that choose a layout (an offer's type, a sub-offer's state, the page's name).

// A category of the store's tree; a top-level category lists its sub-categories.
struct StoreCategory
{
    std::string name;
    std::vector<StoreCategory> subCategories;
    uint8_t state{0};
    std::vector<std::string> icons;
    // Empty for a top-level category.
    std::string parent;
};

struct StoreSubOffer
{
    uint32_t id{0};
    uint16_t count{0};
    uint32_t price{0};
    uint8_t coinType{0};
    bool disabled{false};
    uint16_t disabledReason{0};
    uint16_t reasonIdDisable{0};
    uint8_t state{0};
    uint32_t validUntil{0};
    uint32_t basePrice{0};
    std::string name;
    std::string description;
    std::vector<std::string> icons;
    std::string parent;
};

// The four colour indexes of an outfit an offer shows.
struct StoreOutfitColors
{
    uint8_t head{0};
    uint8_t body{0};
    uint8_t legs{0};
    uint8_t feet{0};
};

// An offer of a category page; its type picks the fields that describe what it sells.
struct StoreOffer
{
    std::string name;
    std::vector<StoreSubOffer> subOffers;
    uint32_t id{0};
    std::string description;
    uint32_t price{0};
    uint8_t state{0};
    uint32_t basePrice{0};
    bool disabled{false};
    std::string reasonIdDisable;
    uint8_t type{0};
    std::string icon;
    uint16_t mountId{0};
    uint16_t itemId{0};
    uint16_t outfitId{0};
    StoreOutfitColors outfitColors;
    uint8_t sex{0};
    uint16_t maleOutfitId{0};
    uint16_t femaleOutfitId{0};
    uint8_t tryOnType{0};
    uint16_t collection{0};
    uint16_t popularityScore{0};
    uint32_t stateNewUntil{0};
    bool configurable{false};
    uint16_t productsCapacity{0};
};

// An offer of the home page; its type picks the fields that describe what it sells.
struct HomeOffer
{
    std::string name;
    uint8_t unknownByte{0};
    uint32_t id{0};
    uint16_t unknownU16{0};
    uint32_t price{0};
    uint8_t coinType{0};
    uint16_t disabledReasonIndex{0};
    uint8_t unknownByte2{0};
    uint8_t type{0};
    std::string icon;
    uint16_t mountClientId{0};
    uint16_t itemType{0};
    uint16_t sexId{0};
    StoreOutfitColors outfit;
    uint8_t tryOnType{0};
    uint16_t collection{0};
    uint16_t popularityScore{0};
    uint32_t stateNewUntil{0};
    uint8_t userConfiguration{0};
    uint16_t productsCapacity{0};
};

struct StoreBanner
{
    std::string image;
    uint8_t bannerType{0};
    uint32_t offerId{0};
    uint8_t unknownByte1{0};
    uint8_t unknownByte2{0};
};

// One page of the store: the home page (with banners), a category or a search result.
struct StoreData
{
    std::string categoryName;
    uint32_t redirectId{0};
    std::vector<std::string> disableReasons;
    std::vector<HomeOffer> homeOffers;
    std::vector<StoreOffer> offers;
    std::vector<StoreBanner> banners;
    uint8_t bannerDelay{0};
    bool tooManyResults{false};
    std::vector<std::string> menuFilter;
};

// The page names that change a page's layout, exactly as the server spells them.
inline constexpr std::string_view kStoreHomePage = "Home";
inline constexpr std::string_view kStoreSearchPage = "Search";

// Each pushes one table and returns 1.
int luavalue_push(const StoreCategory& category);
int luavalue_push(const StoreSubOffer& subOffer);
int luavalue_push(const StoreOffer& offer);
int luavalue_push(const HomeOffer& offer);
int luavalue_push(const StoreBanner& banner);
int luavalue_push(const StoreData& page);
