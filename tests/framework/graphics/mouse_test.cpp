/*
 * Tests the cursor stack in two settings. The first drives pushes and pops by name and watches
 * which id a fake window was last told to show; the second writes cursor documents to a temporary
 * directory and loads them through the virtual file system. Ids come from the order of successful
 * loads, starting at 0, and the tests count on that.
 */
#include <gtest/gtest.h>

#include "framework/graphics/mouse.h"
#include "support/fakewindow.h"
#include "support/resourcefixture.h"

namespace {

// g_mouse's stack over a window that only records which cursor it was told to show.
class MouseCursors : public testing::Test
{
protected:
    // Loads two cursors before each test. The fixed ids 0 and 1 are asserted because later checks
    // compare with them.
    void SetUp() override
    {
        mouse.addCursor("A", "/cursors/a.png", {0, 0});
        mouse.addCursor("B", "/cursors/b.png", {0, 0});
        a = mouse.getCursorId("A");
        b = mouse.getCursorId("B");
        ASSERT_EQ(a, 0);
        ASSERT_EQ(b, 1);
    }

    // The window is declared before the mouse built on it, so it is constructed first and
    // destroyed last.
    FakeWindow window;
    Mouse mouse{window};
    int a = -1;
    int b = -1;
};

TEST_F(MouseCursors, PoppingANameRemovesItsEntryNearestTheTop)
{
    EXPECT_TRUE(mouse.pushCursor("A"));
    EXPECT_TRUE(mouse.pushCursor("B"));
    EXPECT_EQ(window.shownCursor, b);
    // A lies below B here, so the entry is taken from the middle of the order and the shown cursor
    // must not change.
    mouse.popCursor("A");
    EXPECT_EQ(window.shownCursor, b) << "B is alone on the stack and shown";
    EXPECT_TRUE(mouse.isCursorChanged());
    mouse.popCursor("B");
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(window.shownCursor, FakeWindow::kNormalCursor);
}

TEST_F(MouseCursors, TheSameCursorCanBePushedAgainAndEachPopTakesOne)
{
    mouse.pushCursor("A");
    mouse.pushCursor("A");
    mouse.popCursor("A");
    EXPECT_TRUE(mouse.isCursorChanged()) << "one A is left";
    EXPECT_EQ(window.shownCursor, a);
    mouse.popCursor("A");
    EXPECT_FALSE(mouse.isCursorChanged());
}

TEST_F(MouseCursors, PoppingAnUnknownOrEmptyNameRemovesTheTop)
{
    mouse.pushCursor("A");
    mouse.pushCursor("B");
    // A name that was never loaded counts as no name: the stack A, B loses B, and A is shown
    // again.
    mouse.popCursor("nobody");
    EXPECT_EQ(window.shownCursor, a);
    mouse.popCursor("");
    EXPECT_FALSE(mouse.isCursorChanged());
}

TEST_F(MouseCursors, PoppingAKnownCursorThatIsNotOnTheStackChangesNothing)
{
    mouse.pushCursor("A");
    // No cursor has the id 99, so it survives only if the pop tells the window nothing, not even
    // to show A again.
    window.shownCursor = 99;
    mouse.popCursor("B");
    EXPECT_TRUE(mouse.isCursorChanged());
    EXPECT_EQ(window.shownCursor, 99);
}

TEST_F(MouseCursors, PoppingAnEmptyStackDoesNothingAtAll)
{
    window.shownCursor = 99;
    mouse.popCursor("A");
    mouse.popCursor("");
    EXPECT_EQ(window.shownCursor, 99);
}

TEST_F(MouseCursors, TheLastPopShowsDefaultWhenThereIsOne)
{
    mouse.addCursor("default", "/cursors/default.png", {0, 0});
    mouse.pushCursor("B");
    mouse.popCursor("B");
    // Without a cursor of this name the last pop goes back to the window's normal cursor, as the
    // first test shows.
    EXPECT_EQ(window.shownCursor, mouse.getCursorId("default"));
}

TEST_F(MouseCursors, UnknownNamesAndFailedLoadsAreNotCursors)
{
    EXPECT_FALSE(mouse.pushCursor("C"));
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(mouse.getCursorId("C"), -1);

    const std::string log = logOf([&] { mouse.addCursor("C", "/cursors/missing.png", {0, 0}); });
    EXPECT_EQ(log, "ERROR: unable to load cursor C\n");
    EXPECT_FALSE(mouse.pushCursor("C"));

    mouse.addCursor("A", "/cursors/a2.png", {1, 1}); // a later load of a name replaces its id
    // The new A gets 2, the next id after B's, so the failed load of C used none up.
    EXPECT_EQ(mouse.getCursorId("A"), 2);
}

TEST_F(MouseCursors, TerminateForgetsTheNamesButKeepsTheStack)
{
    mouse.pushCursor("A");
    mouse.terminate();
    EXPECT_EQ(mouse.getCursorId("A"), -1);
    EXPECT_TRUE(mouse.isCursorChanged());
}

TEST_F(MouseCursors, PressedButtonsAreTheWindows)
{
    EXPECT_FALSE(mouse.isPressed(Fw::MouseNoButton));
    window.pressMouseButton(Fw::MouseRightButton);
    EXPECT_TRUE(mouse.isPressed(Fw::MouseRightButton));
    // Asking for no button in particular is true while some button is down, and false before the
    // press above.
    EXPECT_TRUE(mouse.isPressed(Fw::MouseNoButton));
    EXPECT_FALSE(mouse.isPressed(Fw::MouseLeftButton));
    mouse.setUseNativeCursor(true);
    EXPECT_TRUE(mouse.isUsingNativeCursor());
}

// Cursor documents, read through the virtual file system.
class CursorDocuments : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
    }
    // Writes below the directory that SetUp mounts, so "cursors.mwml" is then found at the root of
    // the virtual file system.
    void file(const std::string& name, std::string_view content) { m_temp.write("work/" + name, content); }

    FakeWindow window;
    Mouse mouse{window};
};

TEST_F(CursorDocuments, NameEachChildByItsTagAndShowDefault)
{
    file("cursors/cursors.mwml", R"(Cursors
  pointer
    image: images/pointer.png
    hot-spot: 3 4
  default
    image: /shared/arrow.png
    hot-spot: 0 0
)");
    mouse.loadCursors("/cursors/cursors");
    // A relative image path starts from the document's own directory, and one with a leading slash
    // is taken as it stands.
    EXPECT_EQ(window.loadedCursors, (std::vector<std::string>{"/cursors/images/pointer.png", "/shared/arrow.png"}));
    EXPECT_EQ(mouse.getCursorId("pointer"), 0);
    EXPECT_EQ(mouse.getCursorId("default"), 1);
    EXPECT_EQ(window.shownCursor, 1);
}

TEST_F(CursorDocuments, AFaultyChildKeepsTheCursorsBeforeIt)
{
    file("cursors.mwml", R"(Cursors
  pointer
    image: pointer.png
    hot-spot: 3 4
  broken
    image: broken.png
  default
    image: arrow.png
    hot-spot: 0 0
)");
    // The second child has no hot-spot, which ends the loading there: pointer keeps its id, while
    // default is never reached and so never shown.
    const std::string log = logOf([&] { mouse.loadCursors("cursors.mwml"); });
    EXPECT_TRUE(log.starts_with("ERROR: unable to load cursors file: ")) << log;
    EXPECT_NE(log.find("hot-spot"), std::string::npos) << log;
    EXPECT_EQ(mouse.getCursorId("pointer"), 0);
    EXPECT_EQ(mouse.getCursorId("default"), -1);
    EXPECT_EQ(window.shownCursor, FakeWindow::kNormalCursor);
}

TEST_F(CursorDocuments, MissingFilesAndNodesAreReported)
{
    // This document can be read but has no Cursors node, whereas "nowhere" does not exist; both
    // must end in the same kind of error.
    file("empty.mwml", "Other\n  x: 1\n");
    for (const char* name : {"nowhere", "empty"}) {
        const std::string log = logOf([&] { mouse.loadCursors(name); });
        EXPECT_TRUE(log.starts_with("ERROR: unable to load cursors file: ")) << name << ": " << log;
    }
}

} // namespace
