/*
 * Checks when an attachable object tells scripts about effects and widgets that come and go. The
 * recorder notes each call of a chosen Lua field, the pump runs the dispatcher and the manual
 * clock sets the time. An effect joins the owner's list at once, but its onAttach waits for the
 * next dispatcher pass, while onDetach runs inside the detaching call. A widget's onAttached does
 * not wait for a pass, and a widget hangs on one object at a time. The tests rely on reading the
 * recorded calls in order, since each read empties the record.
 */
#include "client/game-objects/attachableobject.h"
#include "client/game-objects/attachedeffect.h"
#include "client/game/gamescripttest.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uiwidget.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "support/luacallrecorder.h"
#include "support/manualclock.h"
#include "support/testthing.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A thing whose dispatcher hook calls its own "onHook", so that the recorder shows where the hook ran among
// the effects' events.
class HookedThing : public TestThing
{
public:
    void onDispatcherAttachEffect(const AttachedEffectPtr& /*effect*/) override { callLuaField("onHook"); }
};

class AttachProtocol : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_lua.registerClass<HookedThing, Thing>();
        // The recorder is an optional so that it can start after the base has set up and end
        // before the base is torn down.
        m_recorder.emplace();
        m_owner = std::make_shared<HookedThing>();
        m_recorder->recordField(*m_owner, "onHook");
        m_ownerName = m_owner->getClassName();
    }
    // Left to the fixture's destructor, the owner, the pump and the recorder would go only after
    // the base's TearDown. They are released here first, the owner ahead of the recorder that
    // watches it.
    void TearDown() override
    {
        m_owner.reset();
        m_pump.reset();
        m_recorder.reset();
        GameScriptTest::TearDown();
    }

    // A new effect whose events are recorded.
    AttachedEffectPtr effect(uint16_t id)
    {
        auto made = std::make_shared<AttachedEffect>(id, "fx");
        m_recorder->recordField(*made, "onAttach");
        m_recorder->recordField(*made, "onDetach");
        return made;
    }
    // Taking the calls also clears them, so a bare calls() in a test throws away what happened so
    // far.
    std::vector<std::string> calls() { return m_recorder->takeCalls(); }
    // The form in which the recorder notes a call whose argument is the owner: the field's name
    // with the owner's class name in brackets.
    std::string event(const std::string& name) const { return name + "(" + m_ownerName + ")"; }
    std::vector<uint16_t> attachedIds() const
    {
        std::vector<uint16_t> ids;
        for (const AttachedEffectPtr& attached : m_owner->getAttachedEffects())
            ids.push_back(attached->getId());
        return ids;
    }

    ManualClock m_clock;
    // Declared after the clock, and so constructed after it: the pump starts with time already in
    // the test's hands.
    std::optional<DispatcherPump> m_pump{std::in_place};
    std::optional<LuaCallRecorder> m_recorder;
    std::shared_ptr<HookedThing> m_owner;
    std::string m_ownerName;
};

TEST_F(AttachProtocol, OnAttachRunsOnTheNextPassAfterTheHook)
{
    const AttachedEffectPtr attached = effect(1);
    m_owner->attachEffect(attached);
    // The effect is on the list already, yet neither the hook nor the event has run.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{1});
    m_pump->pump();
    EXPECT_EQ(calls(), (std::vector<std::string>{"onHook()", event("onAttach")}));
    // A second pass must not repeat the event.
    m_pump->pump();
    EXPECT_TRUE(calls().empty());
}

TEST_F(AttachProtocol, AnEffectWithADurationDetachesItselfOnceItIsOver)
{
    const AttachedEffectPtr timed = effect(1);
    timed->setDuration(500);
    m_owner->attachEffect(timed);
    m_owner->attachEffect(effect(2));
    m_pump->pump();
    calls();
    m_clock.advance(499);
    m_pump->pump();
    EXPECT_TRUE(calls().empty());
    // 499 + 1 reaches the 500 ms exactly; the expiry itself runs in the pass that follows.
    m_clock.advance(1);
    m_pump->pump();
    EXPECT_EQ(calls(), std::vector<std::string>{event("onDetach")});
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{2});
    // The one without a duration stays until it is detached.
    m_clock.advance(60'000);
    m_pump->pump();
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{2});
}

TEST_F(AttachProtocol, DetachingRunsOnDetachAtOnceAndOnlyForWhatIsAttached)
{
    const AttachedEffectPtr first = effect(1);
    first->setDuration(300);
    m_owner->attachEffect(first);
    // Two separate effects share the id 2, to show that detaching by id removes one of them and
    // not both.
    m_owner->attachEffect(effect(2));
    m_owner->attachEffect(effect(2));
    m_pump->pump();
    calls();

    EXPECT_TRUE(m_owner->detachEffect(first));
    EXPECT_EQ(calls(), std::vector<std::string>{event("onDetach")});
    // The result tells whether something was detached: false for an effect already gone, for null
    // and for an unknown id.
    EXPECT_FALSE(m_owner->detachEffect(first));
    EXPECT_FALSE(m_owner->detachEffect(nullptr));
    EXPECT_TRUE(m_owner->detachEffectById(2));
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{2});
    EXPECT_FALSE(m_owner->detachEffectById(9));
    calls();
    // The expiry of an effect already gone finds nothing to do.
    m_clock.advance(300);
    // The first effect's 300 ms run out here although it was detached by hand, so a second
    // onDetach would show up now.
    m_pump->pump();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{2});
}

// Hiding depends on whether a hiding effect remains, not on the latest change: removing one of
// two, or one that never hid the owner, leaves it hidden.
TEST_F(AttachProtocol, TheOwnerStaysHiddenWhileAnyHidingEffectIsAttached)
{
    const AttachedEffectPtr first = effect(1);
    const AttachedEffectPtr second = effect(2);
    first->setHideOwner(true);
    second->setHideOwner(true);
    EXPECT_FALSE(m_owner->isOwnerHidden());
    m_owner->attachEffect(first);
    m_owner->attachEffect(second);
    m_owner->attachEffect(effect(3));
    EXPECT_TRUE(m_owner->detachEffect(first));
    EXPECT_TRUE(m_owner->isOwnerHidden());
    EXPECT_TRUE(m_owner->detachEffectById(3));
    EXPECT_TRUE(m_owner->isOwnerHidden());
    EXPECT_TRUE(m_owner->detachEffect(second));
    EXPECT_FALSE(m_owner->isOwnerHidden());
}

TEST_F(AttachProtocol, ClearsTakeTheirKindInOrderAndKeepTheRestInOrder)
{
    for (uint16_t id = 1; id <= 5; ++id) {
        const AttachedEffectPtr attached = effect(id);
        // The odd ids 1, 3 and 5 are permanent, 2 and 4 temporary.
        attached->setPermanent(id % 2 == 1);
        m_owner->attachEffect(attached);
    }
    m_pump->pump();
    calls();
    m_owner->clearTemporaryAttachedEffects();
    EXPECT_EQ(calls(), (std::vector<std::string>{event("onDetach"), event("onDetach")}));
    EXPECT_EQ(attachedIds(), (std::vector<uint16_t>{1, 3, 5}));
    // Not marked permanent, so it outlives the next clear. No pass runs after this, so its
    // onAttach is not among the calls counted below.
    m_owner->attachEffect(effect(6));
    m_owner->clearPermanentAttachedEffects();
    EXPECT_EQ(calls().size(), 3u);
    EXPECT_EQ(attachedIds(), std::vector<uint16_t>{6});
    // With true the effects go without an onDetach, unlike in the two clears above.
    m_owner->clearAttachedEffects(true);
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(m_owner->hasAttachedEffects());
}

TEST_F(AttachProtocol, AnOwnerThatGoesAwayTellsNoScript)
{
    const AttachedEffectPtr attached = effect(1);
    attached->setHideOwner(true);
    auto other = std::make_shared<HookedThing>();
    // This owner's onHook is not recorded, so only the effect's onAttach appears after the pass.
    other->attachEffect(attached);
    m_pump->pump();
    EXPECT_EQ(calls(), std::vector<std::string>{event("onAttach")});
    // The test still holds the effect and its recorded fields, so an onDetach sent by the
    // disappearing owner would be noticed.
    other.reset();
    EXPECT_TRUE(calls().empty());
}

TEST_F(AttachProtocol, AWidgetHangsOnOneObjectOnly)
{
    auto widget = std::make_shared<UIWidget>();
    widget->setId("label");
    m_recorder->recordField(*widget, "onAttached");
    m_owner->attachWidget(widget);
    // Attaching again to the same object changes nothing: one entry in the list and one
    // onAttached.
    m_owner->attachWidget(widget);
    EXPECT_EQ(m_owner->getAttachedWidgets(), std::vector<UIWidgetPtr>{widget});
    EXPECT_EQ(m_owner->getAttachedWidgetById("label"), widget);
    EXPECT_EQ(calls(), std::vector<std::string>{event("onAttached")});

    auto other = std::make_shared<HookedThing>();
    EXPECT_EQ(capturingLog([&] { other->attachWidget(widget); }),
              "ERROR: Failed to attach widget label, this widget is already attached to map.\n");
    EXPECT_FALSE(other->hasAttachedWidgets());
    EXPECT_TRUE(calls().empty());
    // Detaching ends the widget: the first call destroys it, and the second finds nothing on the
    // owner.
    EXPECT_TRUE(m_owner->detachWidget(widget));
    EXPECT_FALSE(m_owner->detachWidget(widget));
    EXPECT_TRUE(widget->isDestroyed());
}

TEST_F(AttachProtocol, AWidgetDestroyedByAScriptLeavesItsObject)
{
    auto widget = std::make_shared<UIWidget>();
    m_owner->attachWidget(widget);
    m_recorder->recordField(*widget, "onDetached");
    g_lua.pushObject(widget);
    g_lua.setGlobal("label");
    // Destroying the widget from Lua has to take it off the owner's list and run onDetached,
    // without any detach call on the owner.
    run("label:destroy()");
    EXPECT_FALSE(m_owner->hasAttachedWidgets());
    EXPECT_EQ(calls(), std::vector<std::string>{event("onDetached")});
    // Clears the global so that Lua does not hold the destroyed widget any longer.
    run("label = nil");
}

TEST_F(AttachProtocol, DetachingByIdDestroysTheWidgetBeforeItsHandlerCouldRun)
{
    m_owner->clearAttachedWidgets();
    clearTrail();
    for (const char* id : {"byWidget", "byId"}) {
        auto widget = std::make_shared<UIWidget>();
        widget->setId(id);
        m_owner->attachWidget(widget);
        g_lua.pushObject(widget);
        g_lua.setGlobal(id);
        // The handler notes the widget's id and whether it was already destroyed, which tells the
        // two ways of detaching apart.
        run(std::string(id) +
            ".onDetached = function(w) trail[#trail + 1] = w:getId() .. ' ' .. tostring(w:isDestroyed()) end");
    }
    // Detaching by pointer runs the handler while the widget is still whole, hence "false" in the
    // trail.
    EXPECT_TRUE(m_owner->detachWidget(m_owner->getAttachedWidgetById("byWidget")));
    EXPECT_TRUE(m_owner->detachWidgetById("byId"));
    EXPECT_FALSE(m_owner->detachWidgetById("byId"));
    // A destroyed widget has let its script fields go, so the second handler is never reached.
    EXPECT_EQ(trail(), "byWidget false");
    EXPECT_EQ(m_owner->getAttachedWidgets().size(), 0u);
    run("byWidget = nil byId = nil");
}

} // namespace
