/*
 * Checks the operations that change and search a widget belonging to an HTML document: append,
 * prepend, insert, html, the two selector queries and remove. A small engine installed in g_html
 * stands in for the real parser and records its calls, so a test sees both what the widget asked
 * for and what became of it. Widgets and HTML nodes form two parallel trees linked in both
 * directions, and the tests compare the order of both after a change. An operation reaches the
 * engine only while one is installed and the widget has a document node.
 */
#include "framework/html/htmlengine.h"
#include "framework/html/htmlmanager.h"
#include "framework/html/htmlnode.h"
#include "uitesting.h"

#include <absl/container/flat_hash_map.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An HTML engine that reads markup as words "tag#id", one element each, and matches a selector that is a
// tag or "#id". Like the real one, it makes each widget through `g_ui.createWidget`, which takes the parent's
// pending insert index, and puts the node where the widget went.
class WordHtmlEngine : public HtmlEngine
{
public:
    // Returns the widget of the last word, or null when the markup holds no word. The parent must
    // already have an HTML node, since the new nodes are hung below it.
    UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId) override
    {
        calls.push_back(html + " @" + parent->getId() + " #" + std::to_string(documentId));
        UIWidgetPtr last;
        std::istringstream words(html);
        for (std::string word; words >> word;) {
            const size_t hash = word.find('#');
            const UIWidgetPtr widget = g_ui.createWidget("UIWidget", parent);
            if (hash != std::string::npos) widget->setId(word.substr(hash + 1));
            // Without a '#', hash is npos and substr(0, npos) is the whole word, so "li" is a tag
            // with no id.
            const HtmlNodePtr node = element(word.substr(0, hash));
            widget->setHtmlNode(node);
            widget->setHtmlDocumentId(documentId);
            node->setWidget(widget);
            // The widget's child index counts from 1 and the node's insert position from 0. A
            // widget placed second among its siblings has index 2, and its node goes in at 1,
            // which keeps both trees in the same order.
            parent->getHtmlNode()->insertChild(node, static_cast<size_t>(widget->getChildIndex() - 1));
            last = widget;
        }
        return last;
    }

    HtmlNodePtr querySelector(const HtmlNodePtr& scope, const std::string& selector) override
    {
        // The first match in document order decides, even if its node has no widget.
        const auto nodes = querySelectorAll(scope, selector);
        return nodes.empty() ? nullptr : nodes.front();
    }

    std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& scope, const std::string& selector) override
    {
        std::vector<HtmlNodePtr> found;
        collect(scope, selector, found);
        return found;
    }

    // A node of the tag, known to the selectors.
    HtmlNodePtr element(const std::string& tag)
    {
        auto node = std::make_shared<HtmlNode>();
        // The map is keyed by the node's address and does not keep the node alive. Assigning
        // through operator[] replaces the tag should a later node get the same address.
        m_tags[node.get()] = tag;
        return node;
    }

    std::vector<std::string> calls;

private:
    // Document order, the scope itself left out.
    void collect(const HtmlNodePtr& scope, const std::string& selector, std::vector<HtmlNodePtr>& found) const
    {
        // A match is added before its own children are searched, which is what gives document
        // order: a parent comes ahead of the matches nested in it. A node without a widget can
        // match by tag but not by id.
        for (const HtmlNodePtr& child : scope->getChildren()) {
            const auto tag = m_tags.find(child.get());
            const bool byTag = tag != m_tags.end() && tag->second == selector;
            const bool byId = child->getWidget() && "#" + child->getWidget()->getId() == selector;
            if (byTag || byId) found.push_back(child);
            collect(child, selector, found);
        }
    }

    absl::flat_hash_map<const HtmlNode*, std::string> m_tags;
};

// A document widget "doc" of document 7 under the root, with the engine installed.
class UIWidgetDocumentTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The engine is a member of the fixture and only its address is handed over, so TearDown
        // has to take it out again before the fixture is destroyed.
        g_html.setEngine(&engine);
        doc = make(root(), "doc");
        const HtmlNodePtr node = engine.element("body");
        // The link is needed both ways: operations on the widget start from its node, and a
        // selector's matches lead from nodes back to widgets. The id 7 shows up as "#7" in the
        // recorded calls.
        doc->setHtmlNode(node);
        doc->setHtmlDocumentId(7);
        node->setWidget(doc);
        expose("doc", doc);
    }
    void TearDown() override
    {
        g_html.setEngine(nullptr);
        UITest::TearDown();
    }

    // The ids of the children of the widget's node, in node order.
    static std::string nodeIdsOf(const UIWidgetPtr& widget)
    {
        // A node without a widget appears as "-", so it cannot go unnoticed in the compared order.
        std::string ids;
        for (const HtmlNodePtr& node : widget->getHtmlNode()->getChildren())
            ids += node->getWidget() ? node->getWidget()->getId() : "-";
        return ids;
    }

    WordHtmlEngine engine;
    UIWidgetPtr doc;
};

// The panel does have a child "a", but neither widget has an HTML node, so selectors find nothing
// and remove leaves the child alone. An insert index of -1 means that none is pending, which must
// hold even after the refused insert and prepend.
TEST_F(UIWidgetDocumentTest, OutsideADocumentNothingIsMadeFoundOrDestroyed)
{
    const auto panel = g_ui.loadUIFromString("UIWidget\n  id: panel\n  UIWidget\n    id: a\n", root());
    ASSERT_TRUE(panel);
    expose("panel", panel);
    EXPECT_EQ(eval("panel:append('li#x')"), "nil");
    EXPECT_EQ(eval("panel:insert(1, 'li#x')"), "nil");
    EXPECT_EQ(eval("panel:prepend('li#x')"), "nil");
    EXPECT_EQ(eval("panel:html('li#x')"), "nil");
    EXPECT_EQ(eval("#panel:querySelectorAll('UIWidget')"), "0");
    EXPECT_EQ(eval("panel:querySelector('#a')"), "nil");
    EXPECT_EQ(eval("panel:remove('#a')"), "0");
    EXPECT_EQ(idsOf(panel->getChildren()), "a");
    EXPECT_EQ(panel->getInsertIndex(), -1);
    EXPECT_TRUE(engine.calls.empty());

    // Without an engine a document widget gets nothing either.
    g_html.setEngine(nullptr);
    EXPECT_EQ(doc->append("li#x"), nullptr);
    EXPECT_EQ(doc->querySelector("#doc"), nullptr);
    EXPECT_FALSE(doc->hasChildren());
}

TEST_F(UIWidgetDocumentTest, NewContentGoesWhereTheOperationSaysInWidgetsAndNodesAlike)
{
    struct Case
    {
        const char* script;
        const char* order;
    };
    // Positions given to insert count from 1, so 2 puts x between a and b. Position 0 names no
    // place in front; it appends, like the first case.
    for (const Case& c : {Case{"doc:append('li#x')", "abx"}, Case{"doc:prepend('li#x')", "xab"},
                          Case{"doc:insert(2, 'li#x')", "axb"}, Case{"doc:insert(0, 'li#x')", "abx"}}) {
        doc->destroyChildren();
        ASSERT_TRUE(doc->append("li#a li#b"));
        // The append that sets up a and b is recorded as well, and is dropped here so that the
        // comparison below sees the tested call alone.
        engine.calls.clear();
        EXPECT_EQ(eval(std::string(c.script) + ":getId()"), "x") << c.script;
        EXPECT_EQ(idsOf(doc->getChildren()), c.order) << c.script;
        EXPECT_EQ(nodeIdsOf(doc), c.order) << c.script;
        EXPECT_EQ(doc->getInsertIndex(), -1) << c.script;
        EXPECT_EQ(engine.calls, std::vector<std::string>{"li#x @doc #7"}) << c.script;
    }
}

TEST_F(UIWidgetDocumentTest, HtmlReplacesTheChildrenAndEmptyMarkupLeavesNone)
{
    // Holding the pointer keeps the object alive after html() has destroyed the widget, so that
    // its state can still be asked for.
    const UIWidgetPtr first = doc->append("li#a");
    ASSERT_TRUE(doc->append("li#b"));

    EXPECT_EQ(eval("doc:html('p#x p#y'):getId()"), "y");
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(idsOf(doc->getChildren()), "xy");
    EXPECT_EQ(nodeIdsOf(doc), "xy");

    EXPECT_EQ(eval("doc:html('')"), "nil");
    EXPECT_FALSE(doc->hasChildren());
    EXPECT_TRUE(doc->getHtmlNode()->getChildren().empty());
}

TEST_F(UIWidgetDocumentTest, AnInsertThatMakesNothingLeavesNoIndexForTheNextChild)
{
    ASSERT_TRUE(doc->append("li#a li#b"));
    // Position 1 is the front, but empty markup creates no widget that would use up the index.
    // Were it left pending, the unrelated child z would land there and the order would be "zab"
    // instead of "abz".
    EXPECT_EQ(doc->insert(1, ""), nullptr);
    EXPECT_EQ(doc->getInsertIndex(), -1);
    g_ui.createWidget("UIWidget", doc)->setId("z");
    EXPECT_EQ(idsOf(doc->getChildren()), "abz");
}

TEST_F(UIWidgetDocumentTest, SelectorsFindTheWidgetsOfMatchingNodesBelowTheWidget)
{
    ASSERT_TRUE(doc->append("li#a p#b li#c"));
    doc->getChildById("b")->append("li#d");
    // A node without a widget, as a comment has.
    doc->getHtmlNode()->appendChild(engine.element("li"));

    // The nested d comes between a and c because b, its parent, does. Four nodes carry the tag by
    // now, but the one without a widget is left out of the result.
    EXPECT_EQ(idsOf(doc->querySelectorAll("li")), "adc");
    EXPECT_EQ(eval("doc:querySelector('li'):getId()"), "a");
    EXPECT_EQ(eval("#doc:querySelectorAll('li')"), "3");
    EXPECT_EQ(idsOf(doc->getChildById("b")->querySelectorAll("li")), "d");
    // The search starts below the widget, so doc does not find itself.
    EXPECT_EQ(doc->querySelector("#doc"), nullptr);
    EXPECT_EQ(doc->querySelector("table"), nullptr);

    // The first match has no widget: nothing, although widgets match later.
    doc->getHtmlNode()->prependChild(engine.element("li"));
    EXPECT_EQ(doc->querySelector("li"), nullptr);
    EXPECT_EQ(idsOf(doc->querySelectorAll("li")), "adc");
}

TEST_F(UIWidgetDocumentTest, RemoveDestroysEachMatchOnceAndCountsThem)
{
    ASSERT_TRUE(doc->append("ul#a li#b"));
    // c sits inside a and both match 'ul', so destroying a already takes c along while c is still
    // in the list of matches.
    doc->getChildById("a")->append("ul#c");
    run("trail = {} for _, w in ipairs(doc:querySelectorAll('ul')) do "
        "  w.onDestroy = function(self) table.insert(trail, self:getId()) end end");
    // The node is held here because it leaves the document with its widget; the last check then
    // shows that it no longer points to the destroyed one.
    const HtmlNodePtr nodeOfA = doc->getChildById("a")->getHtmlNode();

    EXPECT_EQ(eval("doc:remove('table')"), "0");
    std::string count;
    const std::string log = capturingLog([&] { count = eval("doc:remove('ul')"); });
    // Both matches count, although c was destroyed through its parent. The trail reads "c a"
    // because the child's onDestroy runs before the parent's.
    EXPECT_EQ(count, "2");
    // The nested match went with its parent and was not destroyed a second time.
    EXPECT_EQ(trail(), "c a");
    EXPECT_EQ(log.find("two times"), std::string::npos) << log;
    EXPECT_EQ(idsOf(doc->getChildren()), "b");
    EXPECT_EQ(nodeIdsOf(doc), "b");
    EXPECT_EQ(nodeOfA->getWidget(), nullptr);
}

} // namespace
