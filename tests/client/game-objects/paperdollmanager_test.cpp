/*
 * Checks the registry that maps ids to paperdolls and resolves each one's creature type.
 * Registering stores only the thing id; the type is looked up when the paperdoll is fetched with
 * getById, so registration may come before the types are loaded. Failures return null and write an
 * error, which the tests compare as whole log text.
 */
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "support/logcapture.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>

namespace {

// Types are set up per test and start unfilled; a test that needs some calls fill, whose count is
// one past the highest id.
class PaperdollRegistry : public testing::Test
{
protected:
    void SetUp() override { g_things.init(); }
    void TearDown() override
    {
        // Paperdolls can hold resolved types, so they are released before the types are shut down.
        g_paperdolls.clear();
        g_things.terminate();
    }
};

TEST_F(PaperdollRegistry, ASecondRegistrationOfAnIdIsRefused)
{
    const PaperdollPtr first = g_paperdolls.registerPaperdoll(7, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getId(), 7);
    EXPECT_EQ(first->getThingId(), 3);
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_paperdolls.registerPaperdoll(7, 9), nullptr); }),
              "ERROR: PaperdollManager::register(7, 9): has already been registered.\n");
    // Ten types cover ids 3 and 9 alike, so the fetch would succeed with either and the thing id
    // shows which registration stood.
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 10);
    const PaperdollPtr fetched = g_paperdolls.getById(7);
    EXPECT_EQ(fetched, first);
    EXPECT_EQ(fetched->getThingId(), 3);
}

TEST_F(PaperdollRegistry, AnUnknownOrRemovedIdIsNotFound)
{
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_paperdolls.getById(4), nullptr); }),
              "ERROR: PaperdollManager::getById(4): not found.\n");
    g_paperdolls.registerPaperdoll(4, 0);
    g_paperdolls.registerPaperdoll(5, 0);
    // Removing 4 leaves 5 in place, while clear below takes out the rest.
    g_paperdolls.remove(4);
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_paperdolls.getById(4), nullptr); }),
              "ERROR: PaperdollManager::getById(4): not found.\n");
    EXPECT_TRUE(g_paperdolls.getById(5));
    g_paperdolls.clear();
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_paperdolls.getById(5), nullptr); }),
              "ERROR: PaperdollManager::getById(5): not found.\n");
}

TEST_F(PaperdollRegistry, ThingIdZeroResolvesNoType)
{
    g_paperdolls.registerPaperdoll(1, 0);
    // No types are filled here, and the fetch still succeeds: thing id 0 skips the lookup instead
    // of failing as an invalid id.
    const PaperdollPtr paperdoll = g_paperdolls.getById(1);
    ASSERT_TRUE(paperdoll);
    EXPECT_EQ(paperdoll->getThingType(), nullptr);
}

TEST_F(PaperdollRegistry, TheCreatureTypeIsResolvedOnceItExists)
{
    // Five types have ids 0 to 4, so 5 is the first id that is missing.
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 5);
    g_paperdolls.registerPaperdoll(2, 5);
    EXPECT_EQ(capturingLog([] { EXPECT_EQ(g_paperdolls.getById(2), nullptr); }),
              "ERROR: PaperdollManager::getById(2): invalid thing with id 5.\n");

    ThingTypeManagerPeer::fill(ThingCategoryCreature, 8);
    const ThingTypePtr loaded = g_things.getThingType(5, ThingCategoryCreature);
    PaperdollPtr paperdoll;
    // The failed fetch did not drop the registration; the same id resolves now without registering
    // again.
    EXPECT_EQ(capturingLog([&] { paperdoll = g_paperdolls.getById(2); }), "");
    ASSERT_TRUE(paperdoll);
    EXPECT_EQ(paperdoll->getThingType(), loaded);
    EXPECT_EQ(paperdoll->getThingType()->getCategory(), ThingCategoryCreature);

    // The resolved type stays with the paperdoll through a reload of the types.
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 2);
    EXPECT_EQ(g_paperdolls.getById(2)->getThingType(), loaded);
}

} // namespace
