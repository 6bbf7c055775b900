// The in-game store and the coin and resource balances: the layout of every message under each client version
// and feature, what reaches g_game's scripts (records as the list trail writes them), and that a length the
// frame cannot hold ends the message at the reader's error.
#include "handlerrowstest.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// A row given to expectRows holds a name, a client version, the features switched on, the bytes of
// one message and the log it must leave. The log lists the handler calls in the order they are
// made, arguments separated by spaces, so a row checks the values and the order of the calls at
// once.
class StoreMessages : public HandlerRowsTest
{
protected:
    void SetUp() override
    {
        HandlerRowsTest::SetUp();
        // The expected logs below are built from these handler names, so a test of a further store
        // handler has to add its name here.
        recordHandlers({"onParseStoreGetCategories", "onParseStoreCreateHome", "onParseStoreCreateProducts",
                        "onParseStoreGetHistory", "onParseStoreGetCoin", "onParseStoreGetPurchaseStatus",
                        "onParseStoreError", "onParseStoreOfferDescriptions", "onResourceBalance"});
    }
};

// A category as its table: a sub-category is a leaf that names its parent.
std::string leaf(const std::string& name, const std::string& parent, int state = 0)
{
    // Tables are written with their keys in alphabetical order, whatever the order on the wire, so
    // a new field has to go where its name sorts. leaf("A1", "A") gives
    // [icons=[],name=A1,parent=A,state=0,subCategories=[]]. A top-level table has no parent key
    // and is therefore spelled out where it is needed.
    return "[icons=[],name=" + name + ",parent=" + parent + ",state=" + std::to_string(state) + ",subCategories=[]]";
}

TEST_F(StoreMessages, CategoriesBecomeATreeOfTheTopLevelOnesInWireOrder)
{
    const std::string top = "[icons=[t.png],name=Top,state=0,subCategories=[" + leaf("Child", "Top") + "]]";
    // The layout of the 1100 and 1101 rows: name, description, a count of icons with the icons,
    // and the parent's name last. The text "top things" is in no expected table, because the
    // description is read and then dropped.
    const std::string twoCategories = u16(2) + str("Top") + str("top things") + u8(1) + str("t.png") + str("") +
                                      str("Child") + str("") + u8(0) + str("Top");
    // The child is expected twice: inside the subCategories of its parent and again as an entry of
    // the outer list, where it carries its parent key.
    const std::string tree = "onParseStoreGetCategories([" + top + "," + leaf("Child", "Top") + "])";
    // From 1291 no description is sent, and with the feature on a state byte stands between the
    // name and the icon count: Top gets 3 and Child 4. Without the feature the state is 0. In the
    // last row B1 names a parent B that the message does not hold, so B1 is missing from the outer
    // list as well, while A and A1 behind it are still read.
    expectRows({
        {"1100: the coin balances first",
         1100,
         {},
         u8(0xFB) + u8(1) + u32(5) + u32(6) + twoCategories,
         "onResourceBalance(90 5) onResourceBalance(91 6) " + tree},
        {"1100: no coin balances when the flag is 0", 1100, {}, u8(0xFB) + u8(0) + twoCategories, tree},
        {"1101: no coin block, the descriptions dropped", 1101, {}, u8(0xFB) + twoCategories, tree},
        {"1291: no descriptions; states with feature 74",
         1291,
         {Mwk::GameStoreOfferStates},
         u8(0xFB) + u16(2) + str("Top") + u8(3) + u8(0) + str("") + str("Child") + u8(4) + u8(0) + str("Top"),
         "onParseStoreGetCategories([[icons=[],name=Top,state=3,subCategories=[" + leaf("Child", "Top", 4) + "]]," +
             leaf("Child", "Top", 4) + "])"},
        {"1332: two bytes after the categories",
         1332,
         {},
         u8(0xFB) + u16(1) + str("Top") + u8(0) + str("") + u8(7) + u8(8),
         "onParseStoreGetCategories([[icons=[],name=Top,state=0,subCategories=[]]])"},
        {"a sub-category of no top-level category is dropped",
         1291,
         {},
         u8(0xFB) + u16(3) + str("B1") + u8(0) + str("B") + str("A") + u8(0) + str("") + str("A1") + u8(0) + str("A"),
         "onParseStoreGetCategories([[icons=[],name=A,state=0,subCategories=[" + leaf("A1", "A") + "]]," +
             leaf("A1", "A") + "])"},
    });
}

TEST_F(StoreMessages, ARepeatedTopLevelCategoryIsListedOnceWithItsSubCategories)
{
    // Each repetition would otherwise copy every sub-category twice more: a frame of them alone would build
    // gigabytes.
    const std::string category = str("A") + u8(0) + str("");
    // The count on the wire is 3, since the repeated entry takes its place there and its bytes
    // must be read like the others. The table then holds A once, with A1 as its single
    // sub-category.
    const std::string log = expectRows({{"A twice, one child",
                                         1291,
                                         {},
                                         u8(0xFB) + u16(3) + category + category + str("A1") + u8(0) + str("A"),
                                         "onParseStoreGetCategories([[icons=[],name=A,state=0,subCategories=[" +
                                             leaf("A1", "A") + "]]," + leaf("A1", "A") + "])"}});
    // A repetition does not end the message: the handler still gets its call, and the log notes
    // the number of repetitions, here 1 for A sent twice.
    EXPECT_NE(log.find("The store's categories name 1 top-level categories a second time"), std::string::npos) << log;
}

// An old page's offer as its table below client version 1310: the numbers of the offer, the texts of its
// sub-offers.
TEST_F(StoreMessages, APageBefore1291IsAListOfOffersWithTexts)
{
    // The page name and an offer count of 1, then the offer's id, name, description and price. The
    // state byte that each row appends comes directly after the price.
    const std::string head = u8(0xFC) + str("Mounts") + u16(1) + u32(7) + str("horse") + str("fast") + u32(250);
    // Two icons are sent but the offer's table has one icon key, and the last one read stays:
    // icon=b.png.
    const std::string icons = u8(2) + str("a.png") + str("b.png");
    const std::string subOffers = u16(1) + str("s") + str("sd") + u8(1) + str("i.png") + str("p");
    // In this layout a sub-offer sends texts and icons alone. The keys coinType, count, id and
    // price are in its table all the same, set to 0.
    const std::string offerTail = ",subOffers=[[coinType=0,count=0,description=sd,disabled=false,icons=[i.png],id=0,"
                                  "name=s,parent=p,price=0,state=0]],tryOnType=0,type=0]]";
    const std::string page = "onParseStoreCreateProducts([categoryName=Mounts,disableReasons=[],menuFilter=[],offers=";
    // The three rows send the same state, 2, and differ in what follows it. With the feature at
    // 1290 it brings an end time and a base price, and the disabled flag 1 brings a reason.
    // Without the feature the flag comes straight after the state, and reasonIdDisable is present
    // but blank. An offer that is not disabled, as in the 1096 row, has no reasonIdDisable key.
    expectRows({
        {"1290 with feature 74: a timed offer's end and price, a disabled offer's reason",
         1290,
         {Mwk::GameStoreOfferStates},
         head + u8(2) + u32(1700000000) + u32(300) + u8(1) + str("owned") + icons + subOffers,
         page +
             "[[basePrice=300,collection=0,description=fast,disabled=true,icon=b.png,id=7,name=horse,"
             "popularityScore=0,price=250,productsCapacity=0,reasonIdDisable=owned,state=2,stateNewUntil=1700000000" +
             offerTail + ",redirectId=0])"},
        {"1290 without feature 74: neither",
         1290,
         {},
         head + u8(2) + u8(1) + icons + subOffers,
         page +
             "[[basePrice=0,collection=0,description=fast,disabled=true,icon=b.png,id=7,name=horse,"
             "popularityScore=0,price=250,productsCapacity=0,reasonIdDisable=,state=2,stateNewUntil=0" +
             offerTail + ",redirectId=0])"},
        {"1096 with feature 74: a timed offer carries no end yet",
         1096,
         {Mwk::GameStoreOfferStates},
         head + u8(2) + u8(0) + u8(0) + u16(0),
         page +
             "[[basePrice=0,collection=0,description=fast,disabled=false,icon=,id=7,name=horse,popularityScore=0,"
             "price=250,productsCapacity=0,state=2,stateNewUntil=0,subOffers=[],tryOnType=0,type=0]],redirectId=0])"},
    });
}

// The layout changes at 1300, 1310 and 1311, and a row stands on each step. The order is fixed:
// page head, disable reasons from 1310, offer count, then for an offer its name, sub-offers, type
// with its data, try-on type, collection and counts.
TEST_F(StoreMessages, APageFrom1291ReadsTheLayoutOfItsVersion)
{
    // Name, redirect id, a dropped byte, the menu filter and a run of three skipped bytes.
    const auto head = [](const std::string& name) {
        return u8(0xFC) + str(name) + u32(9) + u8(0xEE) + u8(1) + str("all") + u16(3) + bytes({1, 2, 3});
    };
    // Id 11, count 5, price 100 and coin type 1. The rows add the disabled flag, where 1 brings a
    // count of reasons and the reasons themselves, and then the state, where 2 brings an end time
    // and a base price.
    const std::string subOffer = u32(11) + u16(5) + u32(100) + u8(1);
    // Type 1 is followed by a mount id, here 368; another type would need other bytes in this
    // place. The last byte is the try-on type.
    const std::string offerTail = u8(1) + u16(368) + u8(1);
    // Popularity 4, the new-until time, the configurable flag and a product count of 1. A product
    // takes a text, a byte and a word; they are read but not passed on, and just their number
    // shows, as productsCapacity=1.
    const std::string counts = u16(4) + u32(1700000000) + u8(1) + u16(1) + str("product") + u8(2) + u16(3);
    const std::string page = "[categoryName=Mounts,disableReasons=[],menuFilter=[all],offers=[[";
    // Below 1310 an offer's table also has basePrice, description, disabled, id, price and state,
    // blank or 0 because the offer itself sends none of them, and the configurable flag is read
    // but left out. From 1310 it is the other way round. Reason texts at 1291 leave
    // reasonIdDisable at 0, while the numbers 5, 6 and 7 at 1300 leave 7. Page names are compared
    // with their case, so "home" is read as an ordinary list.
    expectRows({
        {"1291: texts as reasons and collection, a timed sub-offer",
         1291,
         {},
         head("Mounts") + u16(1) + str("horse") + u8(1) + subOffer + u8(1) + u8(2) + str("r1") + str("r2") + u8(2) +
             u32(1800000000) + u32(150) + offerTail + str("collection") + counts,
         "onParseStoreCreateProducts(" + page +
             "basePrice=0,collection=0,description=,disabled=false,id=0,mountId=368,name=horse,popularityScore=4,"
             "price=0,productsCapacity=1,state=0,stateNewUntil=1700000000,subOffers=[[basePrice=150,coinType=1,"
             "count=5,description=,disabled=true,disabledReason=0,icons=[],id=11,name=,parent=,price=100,"
             "reasonIdDisable=0,state=2,validUntil=1800000000]],tryOnType=1,type=1]],redirectId=9])"},
        {"1300: numbered reasons, the last one kept",
         1300,
         {},
         head("Mounts") + u16(1) + str("horse") + u8(1) + subOffer + u8(1) + u8(3) + u16(5) + u16(6) + u16(7) + u8(0) +
             offerTail + str("collection") + counts,
         "onParseStoreCreateProducts(" + page +
             "basePrice=0,collection=0,description=,disabled=false,id=0,mountId=368,name=horse,popularityScore=4,"
             "price=0,productsCapacity=1,state=0,stateNewUntil=1700000000,subOffers=[[coinType=1,count=5,"
             "description=,disabled=true,disabledReason=0,icons=[],id=11,name=,parent=,price=100,reasonIdDisable=7,"
             "state=0]],tryOnType=1,type=1]],redirectId=9])"},
        {"1310: the page's disable reasons; the collection still a text",
         1310,
         {},
         head("Mounts") + u16(1) + str("no money") + u16(1) + str("horse") + u8(1) + subOffer + u8(0) + u8(0) +
             offerTail + str("collection") + counts,
         "onParseStoreCreateProducts([categoryName=Mounts,disableReasons=[no money],menuFilter=[all],offers=[["
         "collection=0,configurable=true,mountId=368,name=horse,popularityScore=4,productsCapacity=1,"
         "stateNewUntil=1700000000,subOffers=[[coinType=1,count=5,disabled=false,id=11,price=100,state=0]],"
         "tryOnType=1,type=1]],redirectId=9])"},
        {"1311: the collection a number",
         1311,
         {},
         head("Mounts") + u16(0) + u16(1) + str("horse") + u8(0) + offerTail + u16(12) + counts,
         "onParseStoreCreateProducts(" + page +
             "collection=12,configurable=true,mountId=368,name=horse,popularityScore=4,productsCapacity=1,"
             "stateNewUntil=1700000000,subOffers=[],tryOnType=1,type=1]],redirectId=9])"},
        {"Search ends with its result flag",
         1311,
         {},
         head("Search") + u16(0) + u16(0) + u8(1),
         "onParseStoreCreateProducts([categoryName=Search,disableReasons=[],menuFilter=[all],offers=[],redirectId=9,"
         "tooManyResults=true])"},
        {"home in lower case is a category page",
         1311,
         {},
         head("home") + u16(0) + u16(0),
         "onParseStoreCreateProducts([categoryName=home,disableReasons=[],menuFilter=[all],offers=[],redirectId=9])"},
    });
}

TEST_F(StoreMessages, EachOfferTypeReadsWhatItSells)
{
    // The zeros after the page name are the redirect id, the dropped byte, the filter count, the
    // length of the skipped run and the count of disable reasons. One offer without sub-offers
    // follows, so the bytes a row adds begin at the offer's type.
    const std::string head =
        u8(0xFC) + str("Mounts") + u32(0) + u8(0) + u8(0) + u16(0) + u16(0) + u16(1) + str("o") + u8(0);
    // Try-on type, collection, popularity, new-until time, configurable flag and product count,
    // all 0. It directly follows the data of the type, so a type that reads a byte too many or too
    // few would no longer meet the end of the frame.
    const std::string tail = u8(0) + u16(0) + u16(0) + u32(0) + u8(0) + u16(0);
    // This part begins at name, so that icon and itemId can stand in front of it in key order. The
    // outfit keys sort behind name, which is why the rows of types 2 and 4 write their tables out.
    const std::string keys =
        ",name=o,popularityScore=0,productsCapacity=0,stateNewUntil=0,subOffers=[],tryOnType=0,type=";
    const auto page = [](const std::string& offer) {
        return "onParseStoreCreateProducts([categoryName=Mounts,disableReasons=[],menuFilter=[],offers=[[" + offer +
               "]],redirectId=0])";
    };
    // The wire order is head, body, legs, feet: the bytes 1, 2, 3, 4 become head 1, body 2, legs 3
    // and feet 4. The row of type 2 cannot use this text, because outfitId sorts between
    // outfitHead and outfitLegs.
    const std::string colors = "outfitBody=2,outfitFeet=4,outfitHead=1,outfitLegs=3,";
    expectRows({
        {"0: an icon",
         1311,
         {},
         head + u8(0) + str("i.png") + tail,
         page("collection=0,configurable=false,icon=i.png" + keys + "0")},
        {"2: an outfit and its colours",
         1311,
         {},
         head + u8(2) + u16(128) + bytes({1, 2, 3, 4}) + tail,
         page("collection=0,configurable=false,name=o,outfitBody=2,outfitFeet=4,outfitHead=1,outfitId=128,"
              "outfitLegs=3,popularityScore=0,productsCapacity=0,stateNewUntil=0,subOffers=[],tryOnType=0,type=2")},
        {"3: an item",
         1311,
         {},
         head + u8(3) + u16(3031) + tail,
         page("collection=0,configurable=false,itemId=3031" + keys + "3")},
        {"4: a sex and two outfits with colours",
         1311,
         {},
         head + u8(4) + u8(1) + u16(128) + u16(136) + bytes({1, 2, 3, 4}) + tail,
         page("collection=0,configurable=false,femaleOutfitId=136,maleOutfitId=128,name=o," + colors +
              "popularityScore=0,productsCapacity=0,sex=1,stateNewUntil=0,subOffers=[],tryOnType=0,type=4")},
        {"9: nothing", 1311, {}, head + u8(9) + tail, page("collection=0,configurable=false" + keys + "9")},
    });
}

TEST_F(StoreMessages, TheHomePageHoldsHomeOffersAndBanners)
{
    // The argument stands where the disabled flag and its reason belong, the part that changes
    // with the version. The four colours 5 to 8 are again head, body, legs and feet, but on the
    // home page they go into a nested outfit table.
    const auto homeOffer = [](const std::string& disabled) {
        return str("outfit") + u8(1) + u32(70) + u16(2) + u32(500) + u8(1) + disabled + u8(3) + u8(2) + u16(1) +
               bytes({5, 6, 7, 8}) + u8(1) + u16(9) + u16(10) + u32(1700000000) + u8(4) + u16(0);
    };
    // This stops before the disable reasons, which are sent from 1310. The 1311 row therefore puts
    // an extra u16(0) in front of its offer count.
    const std::string head = u8(0xFC) + str("Home") + u32(0) + u8(0) + u8(0) + u16(0);
    // One banner: its image, type 2, offer id 70 and the two bytes 3 and 4. The closing 15 belongs
    // to the page, as bannerDelay.
    const std::string banners = u8(1) + str("b.png") + u8(2) + u32(70) + u8(3) + u8(4) + u8(15);
    // The rows differ in the reason index alone: 3 where 1300 sends a number, and 0 both where
    // 1299 sends a text and where the offer is not disabled.
    const auto page = [](int reasonIndex) {
        return "onParseStoreCreateHome([bannerDelay=15,banners=[[bannerType=2,image=b.png,offerId=70,unknownByte1=3,"
               "unknownByte2=4]],categoryName=Home,disableReasons=[],menuFilter=[],offers=[[coinType=1,collection=9,"
               "disabledReasonIndex=" +
               std::to_string(reasonIndex) +
               ",id=70,name=outfit,outfit=[lookBody=6,lookFeet=8,lookHead=5,lookLegs=7],popularityScore=10,price=500,"
               "productsCapacity=0,sexId=1,stateNewUntil=1700000000,tryOnType=1,type=2,unknownByte=1,"
               "unknownByte2=3,unknownU16=2,userConfiguration=4]],redirectId=0])";
    };
    expectRows({
        {"1299: a disabled offer skips a byte and drops a text",
         1299,
         {},
         head + u16(1) + homeOffer(u8(1) + u8(0xEE) + str("reason")) + banners,
         page(0)},
        {"1300: a disabled offer skips a byte and numbers its reason",
         1300,
         {},
         head + u16(1) + homeOffer(u8(1) + u8(0xEE) + u16(3)) + banners,
         page(3)},
        {"1311: an offer that is not disabled reads neither",
         1311,
         {},
         head + u16(0) + u16(1) + homeOffer(u8(0)) + banners,
         page(0)},
    });
}

TEST_F(StoreMessages, ASkippedRunLongerThanTheFrameEndsThePageAtTheSkip)
{
    // Two bytes are left after the length 500. They would pass for an offer count of 0, so a
    // reader that ignored the failed skip could take the message for a proper page without offers.
    const std::string log =
        expectRefused(1291, {}, u8(0xFC) + str("Mounts") + u32(0) + u8(0) + u8(0) + u16(500) + u16(0));
    // The error is the skip's, not that of a read after it.
    EXPECT_NE(log.find("zadano 500 B"), std::string::npos) << log;
}

TEST_F(StoreMessages, TheHistoryCarriesItsPagesFrom1097AndItsNewFieldsFrom1291)
{
    // The amount is signed: -250 travels as 4294967046, its 32-bit two's complement, and must
    // reach the script as -250. An old entry sends no second byte, and the fourth value handed on
    // is then 1.
    const std::string oldEntry = u32(1700000000) + u8(1) + u32(static_cast<uint32_t>(-250)) + str("bought");
    // The leading 99 and the closing 7 are read and dropped. The byte after the amount is 0,
    // unlike the 1 that an old entry gets, so the 1291 row shows that the value comes from the
    // wire.
    const std::string newEntry =
        u32(99) + u32(1700000000) + u8(1) + u32(static_cast<uint32_t>(-250)) + u8(0) + str("bought") + u8(7);
    // At 1096 the header bytes are dropped and both page numbers arrive as 0. The header grows
    // from three to eight bytes at 1097, so a wrong version limit would look for the entry count
    // in the wrong place.
    expectRows({
        {"1096: a three-byte header",
         1096,
         {},
         u8(0xFD) + u16(9) + u8(9) + u8(1) + oldEntry,
         "onParseStoreGetHistory(0 0 [[1700000000,1,-250,1,bought]])"},
        {"1097: the pages",
         1097,
         {},
         u8(0xFD) + u32(2) + u32(5) + u8(1) + oldEntry,
         "onParseStoreGetHistory(2 5 [[1700000000,1,-250,1,bought]])"},
        {"1290: still the old entries",
         1290,
         {},
         u8(0xFD) + u32(2) + u32(5) + u8(1) + oldEntry,
         "onParseStoreGetHistory(2 5 [[1700000000,1,-250,1,bought]])"},
        {"1291: the second byte on the wire",
         1291,
         {},
         u8(0xFD) + u32(2) + u32(5) + u8(1) + newEntry,
         "onParseStoreGetHistory(2 5 [[1700000000,1,-250,0,bought]])"},
    });
}

TEST_F(StoreMessages, PurchasesAndCoinBalancesReachTheirHandlersByVersion)
{
    // Two bytes follow the flag, then the balances. The handler gets 100 and 40; the 7, and the
    // fourth value that feature 92 adds, are read but not passed on.
    const std::string coins = u8(0xF2) + u8(1) + u8(0) + u8(0) + u32(100) + u32(40) + u32(7);
    // A purchase sends its text before the balances, yet onParseStoreGetCoin is expected first, so
    // the text has to wait until the balances are read. An error turns its order round too: type 3
    // comes first on the wire and last in the call. The offer id 4000000000 is beyond a signed
    // 32-bit number and must stay unsigned.
    expectRows({
        {"a purchase below 1291: the coins first",
         1290,
         {},
         u8(0xFE) + u8(0) + str("thanks") + u32(100) + u32(40),
         "onParseStoreGetCoin(100 40) onParseStoreGetPurchaseStatus(thanks)"},
        {"a purchase from 1291: the text alone",
         1291,
         {},
         u8(0xFE) + u8(0) + str("thanks"),
         "onParseStoreGetPurchaseStatus(thanks)"},
        {"coins below 1291: one dropped byte", 1290, {}, u8(0xF2) + u8(1), ""},
        {"coins from 1291 with flag 0: nothing more", 1291, {}, u8(0xF2) + u8(0), ""},
        {"coins from 1291", 1291, {}, coins, "onParseStoreGetCoin(100 40)"},
        {"coins with feature 92: a fourth value",
         1291,
         {Mwk::GameTournamentPackets},
         coins + u32(8),
         "onParseStoreGetCoin(100 40)"},
        {"an error: text, then type", 1291, {}, u8(0xE0) + u8(3) + str("no coins"), "onParseStoreError(no coins 3)"},
        {"an offer's description",
         1291,
         {},
         u8(0xEA) + u32(4000000000u) + str("a horse"),
         "onParseStoreOfferDescriptions(4000000000 a horse)"},
        {"0xE1 is read and dropped", 1291, {}, u8(0xE1) + u32(1) + u8(2), ""},
    });
}

TEST_F(StoreMessages, BalancesReadTheWidthOfTheirType)
{
    const std::string fourBalances = u8(0xDF) + u8(1) + u32(1) + u32(2) + u32(3) + u32(4);
    // The message does not say how many balances it holds; version and features decide. For 0xEE
    // the width follows from the type: 30 and 86 take four bytes, 34 and 40 take eight. The value
    // 4000000000 would turn negative as a signed 32-bit number, and 10000000000 fits no 32-bit
    // number, so a narrowed value fails its row.
    expectRows({
        {"coins with flag 0: one byte", 1281, {}, u8(0xDF) + u8(0), ""},
        {"coins at 1280: two balances",
         1280,
         {},
         u8(0xDF) + u8(1) + u32(1) + u32(2),
         "onResourceBalance(90 1) onResourceBalance(91 2)"},
        {"coins at 1281: three",
         1281,
         {},
         u8(0xDF) + u8(1) + u32(1) + u32(2) + u32(3),
         "onResourceBalance(90 1) onResourceBalance(91 2) onResourceBalance(92 3)"},
        {"coins with feature 92: four",
         1281,
         {Mwk::GameTournamentPackets},
         fourBalances,
         "onResourceBalance(90 1) onResourceBalance(91 2) onResourceBalance(92 3) onResourceBalance(93 4)"},
        {"resource 30: 32 bits", 1281, {}, u8(0xEE) + u8(30) + u32(4000000000u), "onResourceBalance(30 4000000000)"},
        {"resource 86: 32 bits", 1281, {}, u8(0xEE) + u8(86) + u32(5), "onResourceBalance(86 5)"},
        {"resource 40: 64 bits",
         1281,
         {},
         u8(0xEE) + u8(40) + u64(10'000'000'000u),
         "onResourceBalance(40 10000000000)"},
        {"resource 34: 64 bits", 1281, {}, u8(0xEE) + u8(34) + u64(6), "onResourceBalance(34 6)"},
    });
    // The balance is also kept on the local player, not just reported to the scripts. The 6 comes
    // from the last row above, the one that sends resource 34.
    EXPECT_EQ(localPlayer->getResourceBalance(34), 6u);
}

} // namespace
