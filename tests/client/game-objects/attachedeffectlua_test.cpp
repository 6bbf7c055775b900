/*
 * These tests use attached effects as a script does: each runs Lua text and compares the answer,
 * turned into a string, with the expected one. The fixture puts one owner in the global thing and
 * offers a trail table in which handlers note that they ran. They cover the names bound, the nil
 * answers for unusable ids, and a template's handlers acting on its clones.
 */
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game/gamescripttest.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luabinder.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class AttachedEffectScriptApi : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_things.init();
        // Gives items 1 to 3, which makes 4 the first id that create turns down.
        ThingTypeManagerPeer::fill(ThingCategoryItem, 4);
        g_lua.registerClass<TestThing, Thing>();
        // The class has to be registered before the object is pushed, or scripts would find none
        // of its functions. setGlobal then takes the pushed object off the stack and names it.
        g_lua.pushObject(std::make_shared<TestThing>());
        g_lua.setGlobal("thing");
        clearTrail();
    }
    void TearDown() override
    {
        // Drops the global and collects at once, so the thing and the effects attached to it are
        // gone before the types are.
        run("thing = nil collectgarbage()");
        g_attachedEffects.clear();
        g_things.terminate();
        GameScriptTest::TearDown();
    }
};

TEST_F(AttachedEffectScriptApi, EveryFunctionIsBoundUnderItsName)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> tables = {
        {"g_attachedEffects", {"getById", "registerByThing", "registerByImage", "remove", "clear"}},
        {"AttachableObject",
         {"getAttachedEffects", "attachEffect", "detachEffect", "detachEffectById", "getAttachedEffectById",
          "clearAttachedEffects", "attachParticleEffect", "detachParticleEffectByName", "clearAttachedParticlesEffect",
          "getAttachedWidgets", "attachWidget", "detachWidget", "detachWidgetById", "getAttachedWidgetById"}},
        {"AttachedEffect",
         {"create",
          "clone",
          "getId",
          "getSpeed",
          "setOnTop",
          "setSpeed",
          "setDisableWalkAnimation",
          "setOpacity",
          "setDuration",
          "getDuration",
          "setHideOwner",
          "setLoop",
          "setPermanent",
          "isPermanent",
          "setTransform",
          "setOffset",
          "setDirOffset",
          "setOnTopByDir",
          "setShader",
          "setSize",
          "canDrawOnUI",
          "setCanDrawOnUI",
          "attachEffect",
          "setDrawOrder",
          "setLight",
          "setBounce",
          "setPulse",
          "setFade",
          "setFollowOwner",
          "isFollowingOwner",
          "setDirection",
          "getDirection",
          "move"}},
    };
    // The two counts guard the lists themselves: a name that falls out by accident fails here and
    // does not go unchecked.
    EXPECT_EQ(tables[1].second.size(), 14u);
    EXPECT_EQ(tables[2].second.size(), 33u);
    // type() answers "nil" for a missing name and raises no error, so every missing function is
    // reported under its own name.
    for (const auto& [table, names] : tables)
        for (const char* name : names)
            EXPECT_EQ(eval(std::string("type(") + table + "." + name + ")"), "function") << table << "." << name;
    // To scripts the effect class does not descend from AttachableObject, which is why its table
    // binds an attachEffect of its own.
    EXPECT_EQ(eval("AttachedEffect.__baseName"), "LuaObject");
}

// The second argument is the category's number: 0 is items, 4 the invalid one, and 2 a category
// that the fixture left empty.
TEST_F(AttachedEffectScriptApi, CreateAnswersNilForWhatNamesNoThingType)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"AttachedEffect.create(3, 0) ~= nil", "true"}, {"AttachedEffect.create(3, 0):getId()", "3"},
        {"AttachedEffect.create(0, 0) == nil", "true"}, {"AttachedEffect.create(4, 0) == nil", "true"},
        {"AttachedEffect.create(1, 4) == nil", "true"}, {"AttachedEffect.create(1, 2) == nil", "true"},
    };
    for (const auto& [expression, expected] : cases) {
        SCOPED_TRACE(expression);
        std::string value;
        // Evaluated inside capturingLog to keep the expected error messages out of the test's
        // output; the text itself is not compared.
        capturingLog([&] { value = eval(expression); });
        EXPECT_EQ(value, expected);
    }
}

TEST_F(AttachedEffectScriptApi, AScriptsTemplateHandlersRunForTheClonesItAttaches)
{
    DispatcherPump pump;
    // The handlers are set on the template and the effect attached is a clone, so they run only
    // because both share one script table. The attach handler waits for the pump, which puts
    // 'attached 1' in the trail before 'attach 1'.
    run(R"(
        local spark = g_attachedEffects.registerByThing(1, 'spark', 2, 0)
        spark.onAttach = function(effect, owner) trail[#trail + 1] = 'attach ' .. effect:getId() end
        spark.onDetach = function(effect, owner) trail[#trail + 1] = 'detach ' .. effect:getId() end
        spark:setSpeed(3)
        thing:attachEffect(g_attachedEffects.getById(1))
        trail[#trail + 1] = 'attached ' .. #thing:getAttachedEffects()
    )");
    pump.pump();
    // The speed of 3 was held at 255 per cent. 2.55 has no exact float, and Lua prints the nearest
    // one to 14 digits.
    EXPECT_EQ(eval("thing:getAttachedEffectById(1):getSpeed()"), "2.5499999523163");
    run("thing:detachEffectById(1)");
    // No second pump comes before this check, so the detach handler must have run within
    // detachEffectById itself.
    EXPECT_EQ(trail(), "attached 1 attach 1 detach 1");
}

} // namespace
