/*
 * Checks how a widget keeps its list of children and what depends on it: stored indexes, parent
 * links, lookup by id, focus, locks, Lua fields and document nodes. A test usually builds a parent
 * whose children have one-letter ids, changes it and compares the joined ids with a string such as
 * "cad", while expectNumbered compares the stored indexes with the real positions. Several tables
 * run all their rows on one parent, so a row starts from the order the row before it left, and
 * moving or adding a row changes what the later ones must expect. Widgets have to be exposed under
 * a name before a script can use them.
 */
#include "framework/html/htmlnode.h"
#include "uitesting.h"

namespace {

using WidgetTree = UITest;

// Every child's stored index is its position.
void expectNumbered(const UIWidgetPtr& parent)
{
    // Indexes start at 1 and have the 16-bit type of the stored index. For a parent with 32767
    // children the last increment leaves that range, but the loop ends before the result is
    // compared.
    int16_t index = 1;
    for (const auto& child : parent->getChildren()) {
        EXPECT_EQ(child->getChildIndex(), index) << child->getId();
        EXPECT_EQ(child->getParent(), parent) << child->getId();
        ++index;
    }
}

TEST_F(WidgetTree, InsertIndexesCountFromOneAndFromTheEnd)
{
    struct Case
    {
        int32_t index;
        const char* order;
    };
    // The parent holds three children, so 4 is the place behind the last one; 0 and anything
    // beyond 4 append as well. A negative index names the final position counted from the old end:
    // -1 becomes 3 - 1 + 1 = 3, in front of c, -3 becomes 1, and anything lower stays at the
    // front.
    const std::vector<Case> cases = {
        {1, "xabc"}, {2, "axbc"}, {4, "abcx"}, {100, "abcx"}, {0, "abcx"}, {-1, "abxc"}, {-3, "xabc"}, {-10, "xabc"},
    };
    for (const auto& c : cases) {
        // A fresh parent for each row, so that every index is applied to "abc" and not to the
        // result of the row before.
        const auto parent = make(root());
        makeChildren(parent, "abc");
        const auto x = make(nullptr, "x");
        parent->insertChild(c.index, x);
        EXPECT_EQ(idsOf(parent->getChildren()), c.order) << c.index;
        EXPECT_EQ(parent->getChildById("x"), x) << c.index;
        expectNumbered(parent);
    }
}

TEST_F(WidgetTree, InsertingAChildOfAnotherWidgetMovesIt)
{
    const auto from = make(root(), "from");
    const auto a = make(from, "a");
    make(from, "b");
    // The child that is about to leave gets the focus, so the move also has to settle who is
    // focused in the old parent.
    from->focusChild(a, Fw::ActiveFocusReason);
    const auto to = make(root(), "to");
    makeChildren(to, "cd");

    // No removal comes first: insertChild itself takes the child out of its old parent, including
    // that parent's lookup by id.
    to->insertChild(2, a);
    EXPECT_EQ(idsOf(from->getChildren()), "b");
    EXPECT_FALSE(from->getChildById("a"));
    // The old parent lost its focused child and picked the next one by its policy.
    EXPECT_EQ(from->getFocusedChild(), from->getChildById("b"));
    EXPECT_EQ(idsOf(to->getChildren()), "cad");
    expectNumbered(from);
    expectNumbered(to);

    // setParent appends, so the child returns behind b and not to its former first place. With a
    // null parent it is just detached, and its index becomes -1.
    a->setParent(from);
    EXPECT_EQ(idsOf(from->getChildren()), "ba");
    EXPECT_EQ(idsOf(to->getChildren()), "cd");
    a->setParent(nullptr);
    EXPECT_FALSE(a->getParent());
    EXPECT_EQ(a->getChildIndex(), -1);
    EXPECT_EQ(idsOf(from->getChildren()), "b");
}

// Every refusal logs its message and leaves the children as they were.
TEST_F(WidgetTree, BadRequestsAreRefusedWithTheirMessage)
{
    const auto parent = make(root(), "p");
    const auto children = makeChildren(parent, "abc");
    const auto& a = children[0];
    const auto& c = children[2];
    const auto stranger = make(root(), "s");
    // The widget is destroyed but the pointer still holds it, so it can be offered to the parent
    // like any other.
    const auto destroyed = make();
    destroyed->destroy();

    struct Case
    {
        const char* what;
        std::function<void()> request;
        const char* message;
    };
    // All rows share one parent, which works because none of them may change it. The arguments are
    // chosen so that an accepted request would show: inserting c at 1, for example, would give
    // "cab". Moving allows 1 to 3 here, so 4 is refused, although insertChild accepts 4 as the
    // place behind the last child.
    const std::vector<Case> cases = {
        {"add null", [&] { parent->addChild(nullptr); }, "WARNING: attempt to add a null child into a UIWidget"},
        {"add again", [&] { parent->addChild(a); }, "WARNING: attempt to add a child again into a UIWidget"},
        {"add destroyed", [&] { parent->addChild(destroyed); },
         "WARNING: attempt to add a destroyed child into a UIWidget"},
        {"insert null", [&] { parent->insertChild(1, nullptr); },
         "WARNING: attempt to insert a null child into a UIWidget"},
        {"insert again", [&] { parent->insertChild(1, c); },
         "WARNING: attempt to insert a child again into a UIWidget"},
        {"insert destroyed", [&] { parent->insertChild(1, destroyed); },
         "WARNING: attempt to insert a destroyed child into a UIWidget"},
        {"remove stranger", [&] { parent->removeChild(stranger); },
         "ERROR: attempt to remove an unknown child from a UIWidget"},
        {"move to 0", [&] { parent->moveChildToIndex(a, 0); }, "ERROR: moving a to index 0 on p"},
        {"move past the end", [&] { parent->moveChildToIndex(a, 4); }, "ERROR: moving a to index 4 on p"},
        {"move stranger", [&] { parent->moveChildToIndex(stranger, 3); }, "ERROR: cannot find child"},
        {"raise stranger", [&] { parent->raiseChild(stranger); }, "ERROR: cannot find child"},
        {"lower stranger", [&] { parent->lowerChild(stranger); }, "ERROR: cannot find child"},
        {"lock stranger", [&] { parent->lockChild(stranger); }, "ERROR: cannot find child"},
        {"focus stranger", [&] { parent->focusChild(stranger, Fw::MouseFocusReason); },
         "ERROR: attempt to focus an unknown child in a UIWidget"},
        {"reorder short",
         [&] {
             // Two names for three children fail on the count. The lists in the next three rows
             // have the right length, so those are refused for what they contain.
             parent->reorderChildren({c, a});
         },
         "ERROR: Invalid parameter for reorderChildren"},
        {"reorder stranger",
         [&] {
             parent->reorderChildren({c, stranger, a});
         },
         "WARNING: reorderChildren refused: 's' is not a child of 'p'"},
        {"reorder twice",
         [&] {
             parent->reorderChildren({c, a, a});
         },
         "WARNING: reorderChildren refused: 'a' is listed twice"},
        {"reorder nil",
         [&] {
             parent->reorderChildren({c, nullptr, a});
         },
         "WARNING: reorderChildren refused: 'nil' is not a child of 'p'"},
    };
    // This c is the table row and hides the widget c from above; the lambdas in the table still
    // refer to the widget.
    for (const auto& c : cases) {
        const std::string log = capturingLog(c.request);
        EXPECT_TRUE(contains(log, c.message)) << c.what << "\n" << log;
        EXPECT_EQ(idsOf(parent->getChildren()), "abc") << c.what;
        EXPECT_EQ(parent->getChildById("a"), a) << c.what;
        // No child was focused at the start, so this also shows that the refused focus request did
        // not clear the way for another child.
        EXPECT_EQ(parent->getFocusedChild(), nullptr) << c.what;
        expectNumbered(parent);
    }
    EXPECT_FALSE(destroyed->getParent());
}

// A widget inside its own subtree would make every walk up or down the tree endless. Scripts try it
// directly, through insertChild and through setParent; each attempt is refused and leaves the tree as it was.
TEST_F(WidgetTree, AWidgetIsNeverMadeItsOwnAncestor)
{
    // Builds the chain root, p, a, b, c, each widget the sole child this test gives to the one
    // before it.
    const auto p = make(root(), "p");
    const auto a = make(p, "a");
    const auto b = make(a, "b");
    const auto c = make(b, "c");
    expose("root", root());
    for (const auto& widget : {p, a, b, c})
        expose(widget->getId(), widget);

    struct Case
    {
        const char* script;
        std::string message;
    };
    // The messages quote the root's id, so it is read from the widget instead of being written
    // into the table.
    const std::string rootId = root()->getId();
    // The message tells a widget added to itself from one added further down its own branch. The
    // check has to look at all ancestors and not just the direct parent: c:addChild(p) crosses two
    // widgets in between. setParent reports its refusals as an attempt to add.
    const std::vector<Case> cases = {
        {"a:addChild(a)", "WARNING: attempt to add a UIWidget ('a') into itself"},
        {"b:addChild(a)", "WARNING: attempt to add a UIWidget ('a') into its own descendant ('b')"},
        {"c:addChild(p)", "WARNING: attempt to add a UIWidget ('p') into its own descendant ('c')"},
        {"root:addChild(root)", "WARNING: attempt to add a UIWidget ('" + rootId + "') into itself"},
        {"c:addChild(root)", "WARNING: attempt to add a UIWidget ('" + rootId + "') into its own descendant ('c')"},
        {"a:insertChild(1, a)", "WARNING: attempt to insert a UIWidget ('a') into itself"},
        {"c:insertChild(1, a)", "WARNING: attempt to insert a UIWidget ('a') into its own descendant ('c')"},
        {"a:setParent(a)", "WARNING: attempt to add a UIWidget ('a') into itself"},
        {"a:setParent(c)", "WARNING: attempt to add a UIWidget ('a') into its own descendant ('c')"},
    };
    for (const auto& c : cases) {
        const std::string log = capturingLog([&] { run(c.script); });
        EXPECT_TRUE(contains(log, c.message)) << c.script << "\n" << log;
        // a:setParent(c) would have to take a out of p. That a is still in p afterwards shows that
        // the refusal leaves the old link in place.
        EXPECT_EQ(eval("p:getParent() == root and a:getParent() == p and b:getParent() == a and c:getParent() == b"),
                  "true")
            << c.script;
        // The four child counts joined into one string: p, a and b have one child each and c has
        // none, hence "1110".
        EXPECT_EQ(eval("#p:getChildren() .. #a:getChildren() .. #b:getChildren() .. #c:getChildren()"), "1110")
            << c.script;
        expectNumbered(a);
        expectNumbered(b);
    }
    EXPECT_FALSE(root()->getParent());
}

// The child index is a signed 16-bit number: a child it could not number is refused instead of wrapping,
// and the children before it keep their places and their neighbours.
TEST_F(WidgetTree, AWidgetTakesNoMoreChildrenThanItsIndexCanNumber)
{
    expose("full", make(root(), "full"));
    expose("home", make(root(), "home"));
    // 32767 is the largest signed 16-bit number, so the loop fills the widget exactly. The extra
    // widget gets a home of its own so that a refused move can be told from one that detached it
    // and then failed.
    run(R"(
        for i = 1, 32767 do full:addChild(UIWidget.create()) end
        extra = UIWidget.create()
        home:addChild(extra)
    )");
    // One script offers a new widget and two offer one that already has a parent, through three
    // different calls, so the limit has to hold for each of these ways in.
    for (const char* script :
         {"full:addChild(UIWidget.create())", "full:insertChild(1, extra)", "extra:setParent(full)"}) {
        const std::string log = capturingLog([&] { run(script); });
        // The word after this prefix depends on the call, add or insert, so the message is checked
        // in two parts around it.
        EXPECT_TRUE(contains(log, "WARNING: attempt to ")) << script << "\n" << log;
        EXPECT_TRUE(
            contains(log, "a child into a UIWidget ('full') that already holds the 32767 children it can number"))
            << script << "\n"
            << log;
        EXPECT_EQ(eval("full:getChildCount()"), "32767") << script;
        EXPECT_EQ(eval("extra:getParent() == home and extra:getChildIndex() == 1"), "true") << script;
    }
    poll();
    EXPECT_EQ(eval("full:getLastChild():getChildIndex()"), "32767");
    EXPECT_EQ(eval("full:getLastChild():isLast()"), "true");
    // Neighbours are looked up at the very top of the range, where the index after 32767 no longer
    // fits 16 bits. Asking for the child after the last one must give nil and not wrap round to
    // another child.
    EXPECT_EQ(eval("full:getChildAfter(full:getChildByIndex(32766)) == full:getLastChild()"), "true");
    EXPECT_EQ(eval("full:getChildBefore(full:getLastChild()) == full:getChildByIndex(32766)"), "true");
    EXPECT_EQ(eval("full:getChildAfter(full:getLastChild())"), "nil");
    // A child that is already there may still move within the full widget.
    run("full:moveChildToIndex(full:getLastChild(), 1)");
    // The move adds no child, so the limit does not apply. The former last child is now 1 and the
    // others each go up by one, which the walk below checks over the whole list.
    EXPECT_EQ(eval("full:getFirstChild():getChildIndex()"), "1");
    expectNumbered(root()->getChildById("full"));
}

TEST_F(WidgetTree, ReorderMoveRaiseAndLowerKeepTheIndexes)
{
    const auto parent = make(root());
    // The vector keeps the order of creation, so children[0] to children[3] stay a to d however
    // the parent is reordered.
    const auto children = makeChildren(parent, "abcd");
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* order;
    };
    // Each row continues from the order before it. A target index counts in the final list: in
    // "dbac", taking d out leaves "bac", and putting it at 3 gives "badc". Rows that repeat a
    // request expect the same order again, so moving a child to where it already stands changes
    // nothing.
    const std::vector<Case> cases = {
        {"reorder",
         [&] {
             parent->reorderChildren({children[3], children[1], children[0], children[2]});
         },
         "dbac"},
        {"move down", [&] { parent->moveChildToIndex(children[3], 3); }, "badc"},
        {"move up", [&] { parent->moveChildToIndex(children[2], 1); }, "cbad"},
        {"move in place", [&] { parent->moveChildToIndex(children[2], 1); }, "cbad"},
        {"raise", [&] { parent->raiseChild(children[1]); }, "cadb"},
        {"raise the last", [&] { parent->raiseChild(children[1]); }, "cadb"},
        {"lower", [&] { parent->lowerChild(children[3]); }, "dcab"},
        {"lower the first", [&] { parent->lowerChild(children[3]); }, "dcab"},
        {"raise itself", [&] { children[2]->raise(); }, "dabc"},
        {"lower itself", [&] { children[1]->lower(); }, "bdac"},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(idsOf(parent->getChildren()), c.order) << c.what;
        expectNumbered(parent);
        poll();
        // The states must follow the position and not the widget, since other children arrive at
        // these places after each change. An index of -1 counts from the end; position 3 is an
        // alternate one and position 2 is not.
        EXPECT_TRUE(parent->getChildByIndex(1)->isFirst()) << c.what;
        EXPECT_TRUE(parent->getChildByIndex(-1)->isLast()) << c.what;
        EXPECT_TRUE(parent->getChildByIndex(3)->isAlternate()) << c.what;
        EXPECT_FALSE(parent->getChildByIndex(2)->isAlternate()) << c.what;
    }
}

TEST_F(WidgetTree, TheFormerLastChildBecomesAMiddleChildAtOnce)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "ab");
    EXPECT_TRUE(children[1]->isLast());
    const auto c = make(parent, "c");
    // Nothing is polled between adding c and these checks, so the state of the old last child has
    // to be right as soon as the new one is in.
    EXPECT_FALSE(children[1]->isLast());
    EXPECT_TRUE(children[1]->isMiddle());
    EXPECT_TRUE(c->isLast());
    EXPECT_TRUE(children[0]->isFirst());
}

TEST_F(WidgetTree, ChildrenWithACustomIdAppearAsFieldsOfTheirParent)
{
    const auto parent = make(root());
    expose("parent", parent);
    // The field exists before a child with that id arrives, to show that adding a child does not
    // overwrite a value the script has set.
    run("parent.taken = 'mine'");
    const auto button = make(nullptr, "button");
    const auto taken = make(nullptr, "taken");
    const auto plain = make();
    for (const auto& child : {button, taken, plain})
        parent->addChild(child);

    EXPECT_EQ(eval("parent.button == parent:getChildById('button')"), "true");
    EXPECT_EQ(eval("parent.taken"), "mine");
    // This child was made without an id of its own. It is a child like the others, but the id it
    // carries gives the parent no field.
    EXPECT_EQ(eval(fmt::format("parent['{}']", plain->getId())), "nil");
    parent->removeChild(button);
    parent->removeChild(taken);
    EXPECT_EQ(eval("parent.button"), "nil");
    // A field of the id is cleared whatever it holds.
    EXPECT_EQ(eval("parent.taken"), "nil");
}

// With two children of one id the later one is found; removing or renaming the earlier keeps it findable.
TEST_F(WidgetTree, TheLaterOfTwoChildrenWithOneIdStaysFindable)
{
    const auto parent = make(root());
    const auto earlier = make(parent, "twin");
    const auto later = make(parent, "twin");
    EXPECT_EQ(parent->getChildById("twin"), later);
    // Renaming releases the old id, but the entry for "twin" belongs to the later child by now and
    // must survive.
    earlier->setId("renamed");
    EXPECT_EQ(parent->getChildById("twin"), later);
    EXPECT_EQ(parent->getChildById("renamed"), earlier);
    earlier->setId("twin");
    // The lookup follows who took the id last, not the order of the children: the first child in
    // the list wins because it was renamed most recently.
    EXPECT_EQ(parent->getChildById("twin"), earlier);
    parent->removeChild(later);
    // The removed child also had this id, yet the entry of the one that remains must not go with
    // it.
    EXPECT_EQ(parent->getChildById("twin"), earlier);

    const auto last = make(parent, "twin");
    parent->removeChild(earlier);
    EXPECT_EQ(parent->getChildById("twin"), last);
    parent->removeChild(last);
    EXPECT_FALSE(parent->getChildById("twin"));
}

TEST_F(WidgetTree, TheLastLockedChildIsInForce)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "ABC");
    // Joins the ids of the enabled children in list order: one letter means that a lock holds the
    // others back, "ABC" that no lock is in force.
    const auto enabled = [&] {
        std::string ids;
        for (const auto& child : parent->getChildren())
            if (child->isEnabled()) ids += child->getId();
        return ids;
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        const char* enabledIds;
        const char* focused;
    };
    // The steps build on each other. Locking C over B leaves B's lock waiting, so unlocking C
    // brings B back. Unlocking C again changes nothing, and locking B again adds no second lock,
    // because a single unlock at the end enables all three. The focus follows the lock in force
    // and stays on B after the last one is gone.
    const std::vector<Step> steps = {
        {"lock B", [&] { parent->lockChild(children[1]); }, "B", "B"},
        {"lock C", [&] { children[2]->lock(); }, "C", "C"},
        {"unlock C", [&] { parent->unlockChild(children[2]); }, "B", "B"},
        {"unlock C again", [&] { parent->unlockChild(children[2]); }, "B", "B"},
        {"lock B again", [&] { parent->lockChild(children[1]); }, "B", "B"},
        {"unlock B", [&] { children[1]->unlock(); }, "ABC", "B"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(enabled(), step.enabledIds) << step.what;
        // The focused child is used without a null check, which relies on the first step: locking
        // B also focuses it.
        EXPECT_EQ(parent->getFocusedChild()->getId(), step.focused) << step.what;
    }
    EXPECT_FALSE(parent->isChildLocked(children[1]));
}

TEST_F(WidgetTree, RemovingTheFocusedChildFocusesTheLastEligibleOne)
{
    for (const auto policy : {Fw::AutoFocusLast, Fw::AutoFocusNone}) {
        const auto parent = make(root());
        parent->setAutoFocusPolicy(policy);
        const auto children = makeChildren(parent, "ABCD");
        // B is disabled and C hidden, so neither can take the focus. When D goes, the search from
        // the end has to pass both and reach A.
        children[1]->setEnabled(false);
        children[2]->setVisible(false);
        parent->focusChild(children[3], Fw::MouseFocusReason);
        parent->removeChild(children[3]);
        // idsOf writes "-" for a null pointer, so under AutoFocusNone this expects that no child
        // takes over the focus.
        EXPECT_EQ(idsOf({parent->getFocusedChild()}), policy == Fw::AutoFocusNone ? "-" : "A") << int(policy);
        EXPECT_FALSE(children[3]->isFocused());
    }
}

TEST_F(WidgetTree, DestroyChildrenTearsEveryChildDownWithoutFocusEvents)
{
    const auto parent = make(root(), "parent");
    const auto children = makeChildren(parent, "ab");
    // Focused before the handler exists, so this change is not recorded, while a focus event
    // during the destruction would be.
    parent->focusChild(children[0], Fw::MouseFocusReason);
    expose("parent", parent);
    run(R"(
        function parent.onChildFocusChange() table.insert(trail, 'focus') end
        for _, child in ipairs(parent:getChildren()) do
            child.onDestroy = function(self) table.insert(trail, self:getId()) end
        end
    )");
    EXPECT_EQ(eval("parent.a == parent:getChildById('a')"), "true");
    parent->destroyChildren();
    // Exactly one entry per child, in list order. Although a was focused, no 'focus' stands
    // between them, so the focus did not jump to b while b was waiting to be destroyed.
    EXPECT_EQ(trail(), "a b");
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_FALSE(parent->getChildById("a"));
    EXPECT_FALSE(parent->getFocusedChild());
    EXPECT_EQ(eval("parent.a"), "nil");
    // The vector still holds the widgets, so their state can be read after the parent has let them
    // go.
    for (const auto& child : children) {
        EXPECT_TRUE(child->isDestroyed());
        EXPECT_FALSE(child->getParent());
        EXPECT_EQ(child->getChildIndex(), -1);
    }
}

TEST_F(WidgetTree, RemoveChildrenDetachesEveryChild)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "abc");
    // A locked child is among those removed, so that the lock has to be dropped along with it.
    parent->lockChild(children[1]);
    parent->removeChildren();
    EXPECT_TRUE(parent->getChildren().empty());
    for (const auto& child : children) {
        // Removal only detaches: unlike after destroyChildren, the widgets stay usable and can be
        // given to another parent. Without a parent a child counts as a middle one.
        EXPECT_FALSE(child->isDestroyed());
        EXPECT_FALSE(child->getParent());
        EXPECT_TRUE(child->isMiddle());
    }
    EXPECT_FALSE(parent->isChildLocked(children[1]));
}

TEST_F(WidgetTree, HideAndShowChildren)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "ab");
    parent->hideChildren();
    EXPECT_TRUE(children[0]->isHidden() && children[1]->isHidden());
    parent->showChildren();
    EXPECT_TRUE(children[0]->isVisible() && children[1]->isVisible());
}

// The document nodes of a document widget's children keep the order of the children.
TEST_F(WidgetTree, ADocumentWidgetMirrorsItsChildrenInItsNode)
{
    // The node is set before the widget joins its parent, so it is already there when the parent
    // takes over the child. Without a parent the widget stays loose, which is how d is made for
    // the later insert.
    const auto withNode = [&](const UIWidgetPtr& parent, const std::string& id) {
        const auto widget = make(nullptr, id);
        widget->setHtmlNode(std::make_shared<HtmlNode>());
        if (parent) parent->addChild(widget);
        return widget;
    };
    const auto parent = withNode(root(), "p");
    // Elements in braces are evaluated from left to right, so the children are appended as a, b,
    // c.
    const auto children = std::vector{withNode(parent, "a"), withNode(parent, "b"), withNode(parent, "c")};
    // Finds the widget of each node by comparing pointers. A node that belongs to none of the
    // three children adds no letter, which matters once d is inserted.
    const auto nodeOrder = [&] {
        std::string ids;
        for (const auto& node : parent->getHtmlNode()->getChildren())
            for (const auto& child : children)
                if (child->getHtmlNode() == node) ids += child->getId();
        return ids;
    };
    const auto d = withNode(nullptr, "d");
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* order;
    };
    // The rows run on from each other: after the reorder, inserting d at 2 gives a, d, b, c. It
    // still reads "abc" because nodeOrder skips d, and removing b leaves "ac".
    const std::vector<Case> cases = {
        {"appended", [] {}, "abc"},
        {"raise", [&] { parent->raiseChild(children[0]); }, "bca"},
        {"lower", [&] { parent->lowerChild(children[2]); }, "cba"},
        {"move", [&] { parent->moveChildToIndex(children[2], 2); }, "bca"},
        {"reorder",
         [&] {
             parent->reorderChildren({children[0], children[1], children[2]});
         },
         "abc"},
        {"insert", [&] { parent->insertChild(2, d); }, "abc"},
        {"remove", [&] { parent->removeChild(children[1]); }, "ac"},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(nodeOrder(), c.order) << c.what;
    }
    // The nodes are now those of a, d and c. This is where d's place is checked, which the rows
    // above could not show.
    EXPECT_EQ(parent->getHtmlNode()->getChildren().size(), 3u);
    EXPECT_EQ(parent->getHtmlNode()->getChildren()[1], d->getHtmlNode());
    children[0]->destroy();
    // Destroying a widget drops its own node and also takes that node out of the parent's, so
    // three become two.
    EXPECT_FALSE(children[0]->getHtmlNode());
    EXPECT_EQ(parent->getHtmlNode()->getChildren().size(), 2u);
}

} // namespace
