/*
 * Exercises a widget from creation to its release: the ids, defaults and script source it starts
 * with, the order in which a subtree is torn down and notified, the input roles it gives up, and
 * the delayed report on widgets still referenced. Script handlers and native callbacks append to
 * one shared trail, which is compared as a string of words, so a single expectation pins the order
 * across both. Queued work is driven by poll() and time by advance(), so a test can look at the
 * state before and after a deferred step. Shared pointers held by a test keep destroyed widgets
 * readable.
 */
#include "framework/core/modules/modulemanager.h"
#include "support/modulemanagerpeer.h"
#include "uitesting.h"

namespace {

class WidgetLifeCycle : public UITest
{
protected:
    // Reload is switched off after every test, whether or not that test enabled it, so the one
    // test that does cannot change what later ones log.
    void TearDown() override
    {
        UITest::TearDown();
        ModuleManagerPeer::disableAutoReload();
    }
};

// Parses the digits that follow the prefix, so "widget12" gives 12. It must be called only on
// automatic ids: for "named", which is shorter than the prefix, substr throws std::out_of_range.
int idNumber(const UIWidgetPtr& widget)
{
    return std::stoi(widget->getId().substr(std::string("widget").size()));
}

TEST_F(WidgetLifeCycle, IdsCountEveryWidgetWhateverIdsWereSetBetween)
{
    const auto first = make();
    make(nullptr, "named");
    const auto third = make();
    // The widget named in between uses up a number as well: if the first is widget5, the third is
    // widget7.
    EXPECT_EQ(idNumber(third), idNumber(first) + 2);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(first->getId().rfind("widget", 0), 0u);
}

TEST_F(WidgetLifeCycle, ANewWidgetHasTheDefaultsOfItsRecord)
{
    const auto widget = make();
    EXPECT_EQ(widget->getRect(), Rect());
    EXPECT_EQ(widget->getChildIndex(), -1);
    EXPECT_EQ(widget->getStates(), 0u);
    EXPECT_TRUE(widget->isExplicitlyEnabled());
    EXPECT_TRUE(widget->isExplicitlyVisible());
    EXPECT_TRUE(widget->isFocusable());
    EXPECT_TRUE(widget->isFirstOnStyle());
    EXPECT_FALSE(widget->isPhantom());
    EXPECT_EQ(widget->getAutoFocusPolicy(), Fw::AutoFocusLast);
    EXPECT_EQ(widget->getLastFocusReason(), Fw::ActiveFocusReason);
    EXPECT_EQ(widget->getAutoRepeatDelay(), 500);
    EXPECT_EQ(widget->getMinSize(), Size(-1, -1));
    // A packed value of zero includes a zero alpha, so the background starts fully transparent.
    EXPECT_EQ(widget->getBackgroundColor().rgba(), 0u);
    EXPECT_EQ(widget->getBorderLeftColor(), Color::black);
    EXPECT_EQ(widget->getDisplay(), DisplayInline);
    EXPECT_FALSE(widget->getLayout());
}

// The creator is the first script location outside the script libraries, as far as call level 7.
TEST_F(WidgetLifeCycle, TheSourceNamesTheFirstCallerOutsideTheLibraries)
{
    // The leading @ marks the chunk name as a file name for Lua. Each function stores the widget
    // in a local before returning it, because returning the call directly would be a tail call,
    // which drops the function's own frame from the stack that the source is searched in.
    g_lua.runBuffer("function inner() local w = UIWidget.create() return w end\n"
                    "function wrap() local w = inner() return w end\n",
                    "@/modules/corelib/widgets.lua");
    g_lua.runBuffer("\n\nmade = wrap()\nmade:destroy()\n", "@/modules/game_bag/bag.lua");
    EXPECT_EQ(eval("made:getSource()"), "/modules/game_bag/bag.lua:3");

    // Here no library is involved, and the source is still the line that called direct(), not the
    // line in make.lua that calls UIWidget.create() itself.
    g_lua.runBuffer("function direct() local w = UIWidget.create() return w end", "@/modules/game_bag/make.lua");
    g_lua.runBuffer("\nmade = direct()\nmade:destroy()\n", "@/modules/game_bag/caller.lua");
    EXPECT_EQ(eval("made:getSource()"), "/modules/game_bag/caller.lua:2");
}

TEST_F(WidgetLifeCycle, DestroyTearsTheSubtreeDownAndReleasesTheLuaFields)
{
    const auto holder = make(root(), "holder");
    const auto panel = make(holder, "panel");
    const auto a = make(panel, "a");
    const auto b = make(panel, "b");
    const auto a1 = make(a, "a1");
    for (const auto& widget : {panel, a, b, a1}) {
        expose("w", widget);
        // The global w is rebound on every pass, but the note and the handler are stored on the
        // widget itself, and the handler names it through self, so each widget reports its own id
        // later.
        run("w.note = 'kept'; function w.onDestroy(self) table.insert(trail, self:getId()) end");
    }
    expose("panel", panel);
    panel->addOnDestroyCallback("first", [] { run("table.insert(trail, 'callback')"); });
    // The name "first" is already taken, so this callback is not registered and the earlier one
    // stays; the trail holds 'callback' and no 'replaced'.
    panel->addOnDestroyCallback("first", [] { run("table.insert(trail, 'replaced')"); });

    run("panel:destroy()");
    // Descendants are notified before their parent and siblings in child order, hence a1 before a,
    // and a before b. The panel's native callback runs ahead of its script onDestroy.
    EXPECT_EQ(trail(), "a1 a b callback panel");
    EXPECT_FALSE(holder->hasChild(panel));
    EXPECT_FALSE(panel->getParent());
    EXPECT_TRUE(panel->getChildren().empty());
    for (const auto& widget : {panel, a, b, a1}) {
        EXPECT_TRUE(widget->isDestroyed()) << widget->getId();
        EXPECT_FALSE(widget->isExplicitlyVisible()) << widget->getId();
        EXPECT_EQ(widget->getFieldsTableRef(), LuaObject::kNoRef) << widget->getId();
    }
    // The object itself is still alive and callable from the script, but its field table has been
    // released, so the note is gone.
    EXPECT_EQ(eval("panel.note"), "nil");
    // A destroyed widget is never attached again.
    const std::string log = capturingLog([&] { holder->addChild(panel); });
    EXPECT_TRUE(contains(log, "attempt to add a destroyed child into a UIWidget")) << log;
    EXPECT_FALSE(holder->hasChild(panel));
}

// Each widget is torn down before its children and notified after them: a child's onDestroy finds its
// parent already destroyed and unlinked, but still listing it, and its parent not yet notified.
TEST_F(WidgetLifeCycle, AChildsTeardownRunsBetweenItsParentsFirstAndLastSteps)
{
    const auto panel = make(root(), "panel");
    const auto ab = makeChildren(panel, "ab");
    const auto& a = ab[0];
    const auto x = makeChildren(a, "xy")[0];
    for (const auto& widget : {panel, a, ab[1], x}) {
        expose("w", widget);
        run("function w.onDestroy(self) table.insert(trail, self:getId()) end");
    }
    // Each letter is a capital when its condition holds: destroyed, has a parent, lists x. The
    // callback runs while x is being torn down, so "DpL" shows the state of a at that moment,
    // ahead of x's own onDestroy entry.
    x->addOnDestroyCallback("look", [&] {
        run(fmt::format("table.insert(trail, '{}{}{}')", a->isDestroyed() ? "D" : "d", a->getParent() ? "P" : "p",
                        a->hasChild(x) ? "L" : "l"));
    });
    panel->destroy();
    // The sibling y is destroyed too, but it was given no handler and so leaves no entry.
    EXPECT_EQ(trail(), "DpL x a b panel");
}

// A chain made one level at a time, as a script can, is torn down from its top without a native frame per
// level, and nothing of it stays alive.
TEST_F(WidgetLifeCycle, AChainOfAHundredThousandLevelsIsDestroyedFromItsTop)
{
    constexpr int kDepth = 100'000;
    const auto top = make(root(), "top");
    int notified = 0;
    std::weak_ptr<UIWidget> bottom;
    {
        // This strong reference must go away before the teardown, which is why it lives in its own
        // scope. Afterwards each level is owned by its parent, and the weak pointer can tell
        // whether the bottom was really freed.
        UIWidgetPtr last = top;
        for (int level = 1; level < kDepth; ++level) {
            auto next = std::make_shared<UIWidget>();
            last->addChild(next);
            last = std::move(next);
        }
        last->addOnDestroyCallback("count", [&] { ++notified; });
        bottom = last;
    }
    // The sum encodes the order: the bottom adds 1, then the top sees 1 and adds 10, giving 11.
    // With the top first it would be 100 + 1 = 101, and with the bottom never notified 100.
    top->addOnDestroyCallback("count", [&] { notified += notified == 1 ? 10 : 100; });
    top->destroy();
    EXPECT_EQ(notified, 11) << "the bottom first, then the top";
    // The test still holds the top here, so the bottom can expire only because the chain below the
    // top was let go.
    EXPECT_TRUE(bottom.expired());
    EXPECT_FALSE(root()->hasChild(top));
}

TEST_F(WidgetLifeCycle, ASecondDestroyWarnsAndChangesNothingVisible)
{
    const auto widget = make(root(), "twice");
    expose("w", widget);
    run("function w.onDestroy() table.insert(trail, 'gone') end");
    widget->destroy();
    // The local pointer keeps the object alive, so the second call reaches a widget that is
    // already destroyed. It logs a warning, and the trail below shows that onDestroy does not run
    // again.
    const std::string log = capturingLog([&] { widget->destroy(); });
    EXPECT_TRUE(
        contains(log, fmt::format("WARNING: attempt to destroy widget 'twice' ({}) two times", widget->getSource())))
        << log;
    EXPECT_EQ(trail(), "gone");
}

TEST_F(WidgetLifeCycle, OnDestroyCallbacksAreNamedOnce)
{
    const auto widget = make();
    int runs = 0;
    widget->addOnDestroyCallback("count", [&] { ++runs; });
    // The large step makes a removed callback that still ran stand out: the total would be 101
    // instead of 1.
    widget->addOnDestroyCallback("removed", [&] { runs += 100; });
    widget->removeOnDestroyCallback("removed");
    // Removing a name that was never registered has no effect.
    widget->removeOnDestroyCallback("unknown");
    widget->destroy();
    EXPECT_EQ(runs, 1);
}

TEST_F(WidgetLifeCycle, DestroyingAReceiverOrThePressedWidgetHandsThemBack)
{
    const auto widget = make(root());
    widget->grabMouse();
    widget->grabKeyboard();
    // The widget now holds three roles at once: mouse receiver, keyboard receiver and pressed
    // widget. Destroying it must return the first two to the root and leave no pressed widget.
    g_ui.changePressedWidget(widget, {}, false);
    EXPECT_TRUE(g_ui.isMouseGrabbed());
    widget->destroy();
    EXPECT_EQ(g_ui.getMouseReceiver(), root());
    EXPECT_EQ(g_ui.getKeyboardReceiver(), root());
    EXPECT_FALSE(g_ui.getPressedWidget());
}

TEST_F(WidgetLifeCycle, TheHoveredWidgetChangesWhenTheDeferredUpdateRuns)
{
    root()->setRect({0, 0, 100, 100});
    const auto below = make(root(), "below");
    below->setRect({0, 0, 50, 50});
    // It covers the same rectangle as the earlier sibling and was added later, so it lies on top
    // and takes the hover.
    const auto above = make(root(), "above");
    above->setRect({0, 0, 50, 50});
    m_mouse = {10, 10};
    poll();
    EXPECT_EQ(g_ui.getHoveredWidget(), above);
    EXPECT_TRUE(above->isHovered());

    above->destroy();
    // The destroyed widget is still reported as hovered until the queued update runs, so code
    // between the two steps can meet a destroyed hovered widget.
    EXPECT_EQ(g_ui.getHoveredWidget(), above);
    poll();
    EXPECT_EQ(g_ui.getHoveredWidget(), below);
    EXPECT_TRUE(below->isHovered());
}

// With live reload on, a widget that a script still holds a second after its destruction is reported once;
// one that nobody holds is freed silently. Live reload stays on once enabled, so the test starts with it off.
TEST_F(WidgetLifeCycle, TheReferenceCheckReportsWidgetsThatScriptsStillHold)
{
    // The script global named after the id outlives the destroy call and is the single reference
    // that the report counts.
    const auto destroyHeld = [](const std::string& id) {
        run(fmt::format("{0} = UIWidget.create(); {0}:setId('{0}'); {0}:destroy()", id));
    };
    // Moves the clock, lets due events run once and returns what they logged. With 0 it only
    // polls, which separates work due now from work due a millisecond later.
    const auto passMillis = [this](int64_t millis) {
        return capturingLog([&] {
            advance(millis);
            poll();
        });
    };
    const std::string report = "destroyed but still have 1 reference(s) left";

    destroyHeld("unwatched");
    EXPECT_FALSE(contains(passMillis(2000), report)) << "without live reload";

    g_modules.enableAutoReload();
    destroyHeld("first");
    std::weak_ptr<UIWidget> unheld;
    {
        const auto widget = std::make_shared<UIWidget>();
        unheld = widget;
        widget->destroy();
    }
    // No test variable owns the widget any more, yet it is alive: it is kept until the check has
    // run, and is gone once the report has been made.
    EXPECT_FALSE(unheld.expired());
    EXPECT_EQ(passMillis(500), "");
    // Destroyed at 500 ms, this one joins the check already started by 'first' and does not get a
    // full second of its own.
    destroyHeld("second");
    EXPECT_EQ(passMillis(499), "");
    // The first step collects the list; what is destroyed from now on waits for a check of its own.
    EXPECT_EQ(passMillis(1), "");
    destroyHeld("third");
    EXPECT_EQ(passMillis(0), "");
    // Counted from the first destruction, the list is collected at 1000 ms and reported at 1001
    // ms. 'third' was destroyed at 1000 ms, after the collection, so its own check collects at
    // 2000 ms and reports at 2001 ms.
    EXPECT_EQ(passMillis(1), "WARNING: widget 'first' destroyed but still have 1 reference(s) left\n"
                             "WARNING: widget 'second' destroyed but still have 1 reference(s) left\n");
    EXPECT_TRUE(unheld.expired());
    EXPECT_EQ(passMillis(999), "");
    EXPECT_EQ(passMillis(1), "WARNING: widget 'third' destroyed but still have 1 reference(s) left\n");
}

} // namespace
