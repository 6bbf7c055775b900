// The store's records as scripts receive them: which keys a table carries under each client version and for
// each page name, offer type and sub-offer state.
#include "client/game/storerecords.h"
#include "recordtest.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using StoreRecords = RecordTest;

// The same filled page goes out under three names, so what differs between the rows comes from
// categoryName alone. With "Home" the offers key holds the homeOffers and the banner keys appear;
// with "home" or "Search" it holds the plain offers and the banner keys are left out, although
// their fields are still set.
TEST_F(StoreRecords, OnlyAPageNamedHomeExactlyCarriesHomeOffersAndBannersAndOnlySearchItsResultFlag)
{
    StoreData page;
    // Above 2147483647, so a push through a signed 32-bit number would show as -294967296 instead.
    page.redirectId = 4000000000u;
    page.disableReasons = {"too poor"};
    page.menuFilter = {"all", "new"};
    page.homeOffers.resize(1);
    page.homeOffers[0].name = "home offer";
    // Type 9 brings no keys of its own in either kind of offer, which keeps the expected text to
    // the common ones.
    page.homeOffers[0].type = 9;
    page.offers.resize(1);
    page.offers[0].name = "offer";
    page.offers[0].type = 9;
    // The values differ so that a swap shows: they come out as image, bannerType 1, offerId 77,
    // unknownByte1 2 and unknownByte2 3.
    page.banners = {StoreBanner{"banner.png", 1, 77, 2, 3}};
    page.bannerDelay = 12;
    // Set for the three rows alike, yet shown by "Search" alone: the name decides, not the flag's
    // value.
    page.tooManyResults = true;
    const std::string reasons = "disableReasons=[too poor],menuFilter=[all,new],";
    const std::string offers =
        "offers=[[collection=0,configurable=false,name=offer,popularityScore=0,productsCapacity=0,"
        "stateNewUntil=0,subOffers=[],tryOnType=0,type=9]],";
    struct Row
    {
        const char* name;
        std::string expected;
    };
    const Row rows[] = {
        {"Home",
         "onRecord([bannerDelay=12,banners=[[bannerType=1,image=banner.png,offerId=77,unknownByte1=2,"
         "unknownByte2=3]],categoryName=Home," +
             reasons +
             "offers=[[coinType=0,collection=0,disabledReasonIndex=0,id=0,name=home offer,popularityScore=0,price=0,"
             "productsCapacity=0,stateNewUntil=0,tryOnType=0,type=9,unknownByte=0,unknownByte2=0,unknownU16=0,"
             "userConfiguration=0]],redirectId=4000000000])"},
        {"home", "onRecord([categoryName=home," + reasons + offers + "redirectId=4000000000])"},
        {"Search", "onRecord([categoryName=Search," + reasons + offers + "redirectId=4000000000,tooManyResults=true])"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.categoryName = row.name;
        EXPECT_EQ(received(1310, page), row.expected);
    }
}

TEST_F(StoreRecords, ASubCategoryIsALeafWithItsParentAndATopCategoryHasNoParentKey)
{
    // The child has a child of its own, "hidden", which must not come out: a category with a
    // parent gets an empty subCategories table, both nested under its parent and when it stands in
    // the list itself.
    StoreCategory child{"Potions", {StoreCategory{"hidden", {}, 0, {}, ""}}, 2, {"potion.png"}, "Consumables"};
    const StoreCategory top{"Consumables", {child}, 1, {"a.png", "b.png"}, ""};
    EXPECT_EQ(received(1310, std::vector<StoreCategory>{top, child}),
              "onRecord([[icons=[a.png,b.png],name=Consumables,state=1,subCategories=[[icons=[potion.png],"
              "name=Potions,parent=Consumables,state=2,subCategories=[]]]],[icons=[potion.png],name=Potions,"
              "parent=Consumables,state=2,subCategories=[]]])");
}

TEST_F(StoreRecords, AnOffersNumbersMoveToItsSubOffersFrom1310)
{
    // The fields that the two versions treat differently all hold something, so a key missing from
    // the expected text was left out for the version and not for being empty.
    StoreOffer offer;
    offer.name = "mount";
    offer.id = 5;
    offer.description = "fast";
    offer.price = 250;
    offer.state = 1;
    offer.basePrice = 300;
    offer.disabled = true;
    offer.reasonIdDisable = "owned";
    offer.type = 1;
    offer.mountId = 368;
    offer.tryOnType = 1;
    offer.collection = 3;
    offer.popularityScore = 4;
    offer.stateNewUntil = 1700000000u;
    offer.configurable = true;
    offer.productsCapacity = 6;
    EXPECT_EQ(received(1310, offer),
              "onRecord([collection=3,configurable=true,mountId=368,name=mount,popularityScore=4,productsCapacity=6,"
              "stateNewUntil=1700000000,subOffers=[],tryOnType=1,type=1])");
    // At 1300 the id, description, price, basePrice, state and disabled keys stand in the offer
    // itself and configurable is gone; at 1310 it is the other way round.
    EXPECT_EQ(received(1300, offer),
              "onRecord([basePrice=300,collection=3,description=fast,disabled=true,id=5,mountId=368,name=mount,"
              "popularityScore=4,price=250,productsCapacity=6,reasonIdDisable=owned,state=1,stateNewUntil=1700000000,"
              "subOffers=[],tryOnType=1,type=1])");
    // The reason still holds "owned"; its key hangs on disabled and must vanish with it, even at
    // 1300.
    offer.disabled = false;
    EXPECT_EQ(received(1300, offer).find("reasonIdDisable"), std::string::npos);
}

TEST_F(StoreRecords, EachOfferTypeCarriesTheKeysOfWhatItSells)
{
    // The fields of the different offer types are filled at once, so a key that leaks into the
    // wrong type shows up in the comparison.
    StoreOffer offer;
    offer.icon = "icon.png";
    offer.mountId = 1;
    offer.outfitId = 2;
    offer.itemId = 3;
    offer.outfitColors = {10, 20, 30, 40};
    offer.sex = 1;
    offer.maleOutfitId = 128;
    offer.femaleOutfitId = 136;
    // Sorted, the keys of what is sold stand around the name and the counts.
    const std::string counts = "popularityScore=0,productsCapacity=0,";
    struct Row
    {
        uint8_t type;
        // What stands between configurable and stateNewUntil, with its closing comma. It has to
        // include the name, since icon sorts before it and outfitBody after it.
        std::string wares;
    };
    const Row rows[] = {
        {0, "icon=icon.png,name=," + counts},
        {1, "mountId=1,name=," + counts},
        {2, "name=,outfitBody=20,outfitFeet=40,outfitHead=10,outfitId=2,outfitLegs=30," + counts},
        {3, "itemId=3,name=," + counts},
        {4, "femaleOutfitId=136,maleOutfitId=128,name=,outfitBody=20,outfitFeet=40,outfitHead=10,outfitLegs=30," +
                counts + "sex=1,"},
        {7, "name=," + counts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        offer.type = row.type;
        EXPECT_EQ(received(1310, offer),
                  "onRecord([collection=0,configurable=false," + row.wares +
                      "stateNewUntil=0,subOffers=[],tryOnType=0,type=" + std::to_string(row.type) + "])");
    }
}

TEST_F(StoreRecords, ASubOfferShowsItsReasonsWhenDisabledItsEndInState2AndItsTextsBefore1310)
{
    StoreSubOffer subOffer{.id = 9,
                           .count = 10,
                           .price = 11,
                           .coinType = 1,
                           .disabledReason = 12,
                           .reasonIdDisable = 13,
                           .validUntil = 14,
                           .basePrice = 15,
                           .name = "ten",
                           .description = "ten of them",
                           .icons = {"a.png"},
                           .parent = "pack"};
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        bool disabled;
        uint8_t state;
        std::string expected;
    };
    const Row rows[] = {
        {"enabled, state 1", 1310, false, 1, "[coinType=1,count=10,disabled=false,id=9,price=11,state=1]"},
        {"disabled", 1310, true, 0,
         "[coinType=1,count=10,disabled=true,disabledReason=12,id=9,price=11,reasonIdDisable=13,state=0]"},
        {"state 2", 1310, false, 2,
         "[basePrice=15,coinType=1,count=10,disabled=false,id=9,price=11,state=2,validUntil=14]"},
        {"before 1310 with its texts", 1300, false, 1,
         "[coinType=1,count=10,description=ten of them,disabled=false,icons=[a.png],id=9,name=ten,parent=pack,price=11,"
         "state=1]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One record serves the rows in turn, so both switches are set anew each time and nothing
        // is left over from the row before.
        subOffer.disabled = row.disabled;
        subOffer.state = row.state;
        EXPECT_EQ(received(row.clientVersion, subOffer), "onRecord(" + row.expected + ")");
    }
}

TEST_F(StoreRecords, AHomeOfferOfAnOutfitNestsItsColours)
{
    HomeOffer offer;
    offer.name = "outfit";
    offer.type = 2;
    offer.icon = "unused.png";
    offer.sexId = 1;
    offer.outfit = {1, 2, 3, 4};
    EXPECT_EQ(received(1310, offer),
              "onRecord([coinType=0,collection=0,disabledReasonIndex=0,id=0,name=outfit,outfit=[lookBody=2,lookFeet=4,"
              "lookHead=1,lookLegs=3],popularityScore=0,price=0,productsCapacity=0,sexId=1,stateNewUntil=0,tryOnType=0,"
              "type=2,unknownByte=0,unknownByte2=0,unknownU16=0,userConfiguration=0])");
    // The first pair gives the list its type, so the braced ones after it are pairs of int and
    // text too. The int makes the trace print a number, where a uint8_t would print as a
    // character.
    for (const auto& [type, key] : {std::pair{0, "icon=unused.png"}, {1, "mountClientId=0"}, {3, "itemType=0"}}) {
        SCOPED_TRACE(type);
        offer.type = static_cast<uint8_t>(type);
        const std::string table = received(1310, offer);
        EXPECT_NE(table.find(key), std::string::npos) << table;
        // The equals sign matters: the offer's name is "outfit" as well, so a search for the bare
        // word would find it in name=outfit.
        EXPECT_EQ(table.find("outfit="), std::string::npos) << table;
    }
}

} // namespace
