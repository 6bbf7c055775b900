// A store opened from Lua, and its categories and one of its pages sent by the tests' own game server: they reach
// the script's handlers through the whole path of a frame, in the layouts of the session's version (1098: the
// categories begin with the coin balances, the page is the old list of offers).
#include "client/game-objects/localplayer.h"
#include "listtrail.h"
#include "servedworld.h"
#include "support/pollnetwork.h"
#include "wirebytes.h"

#include <string>

namespace {

using namespace wire;

class ServedStore : public ServedWorldTest
{
protected:
    void beforeLogin() override
    {
        run(gameHandlerListRecorder({"onParseStoreGetCategories", "onParseStoreCreateProducts"}));
    }
    // The handlers' calls once that many came, or when the bound ran out.
    std::string awaitCalls(size_t count)
    {
        pollNetworkUntil([&] {
            g_lua.runBuffer("listTrailCount = #listTrail", "served");
            g_lua.getGlobal("listTrailCount");
            return static_cast<size_t>(g_lua.popInteger()) >= count;
        });
        return takeListTrail();
    }
};

TEST_F(ServedStore, AStoreOpenedFromLuaGetsTheServersCategoriesAndPage)
{
    run("g_game.openStore(0, '')");
    ASSERT_TRUE(pollNetworkUntil([&] { return !logged("in", "open store").empty(); })) << "the store was not opened";
    server->send(u8(0xFB) + u8(1) + u32(120) + u32(30) + u16(2) + str("Outfits") + str("to wear") + u8(0) + str("") +
                 str("Rare") + str("") + u8(1) + str("rare.png") + str("Outfits"));
    server->send(u8(0xFC) + str("Rare") + u16(1) + u32(7) + str("cape") + str("red") + u32(250) + u8(0) + u8(0) +
                 u8(1) + str("cape.png") + u16(0));
    EXPECT_EQ(awaitCalls(2),
              "onParseStoreGetCategories([[icons=[],name=Outfits,state=0,subCategories=[[icons=[rare.png],name=Rare,"
              "parent=Outfits,state=0,subCategories=[]]]],[icons=[rare.png],name=Rare,parent=Outfits,state=0,"
              "subCategories=[]]]) "
              "onParseStoreCreateProducts([categoryName=Rare,disableReasons=[],menuFilter=[],offers=[[basePrice=0,"
              "collection=0,description=red,disabled=false,icon=cape.png,id=7,name=cape,popularityScore=0,price=250,"
              "productsCapacity=0,state=0,stateNewUntil=0,subOffers=[],tryOnType=0,type=0]],redirectId=0])");
    EXPECT_EQ(g_game.getLocalPlayer()->getResourceBalance(90), 120u);
    EXPECT_EQ(g_game.getLocalPlayer()->getResourceBalance(91), 30u);
}

} // namespace
