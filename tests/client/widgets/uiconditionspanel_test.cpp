/*
 * Checks that a conditions panel takes its background from the fill-color style key, raises a cast
 * error for a bad colour, and can be made and destroyed by scripts. The style tests hand the panel
 * a node, either parsed from text through applyStyle or built by hand for onStyleApply, and then
 * read its getters. The script test depends on the Lua functions that the fixture registers before
 * each test.
 */
#include "client/widgets/uiconditionspanel.h"
#include "client/widgets/uiconditionspanellua.h"
#include "framework/core/markup/mwmlexception.h"
#include "framework/ui/uitesting.h"
#include "stylenode.h"

#include <gmock/gmock.h>
#include <string>

namespace {

class ConditionsPanelTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerConditionsPanelLuaFunctions();
    }
};

// A fill-color beats background-color in either order, so a rule of "the last key wins" would fail
// the third row with blue. The last row shows that the key is matched by exact case and spelling:
// neither variant replaces the blue.
TEST_F(ConditionsPanelTest, FillColourIsTheBackgroundWhereverItStands)
{
    struct Case
    {
        const char* name;
        std::string style;
        Color background;
    };
    const Color blue(0, 0, 255, 255), red(255, 0, 0, 255);
    for (const Case& c : {
             Case{"none", "background-color: #0000ff\nopacity: 0.5", blue},
             Case{"background then fill", "background-color: #0000ff\nfill-color: #ff0000", red},
             Case{"fill then background", "fill-color: #ff0000\nbackground-color: #0000ff", red},
             Case{"two fills", "fill-color: #0000ff\nfill-color: #ff0000", red},
             Case{"another letter case", "background-color: #0000ff\nFill-Color: #ff0000\nfill-colour: #ff0000", blue},
         }) {
        SCOPED_TRACE(c.name);
        const auto panel = make<UIConditionsPanel>();
        // A plain widget gets the same style, so equal opacity shows that the panel still handles
        // the common keys as its base does.
        const auto plain = make<UIWidget>();
        panel->applyStyle(styleNodeOf(c.style));
        plain->applyStyle(styleNodeOf(c.style));
        EXPECT_EQ(panel->getBackgroundColor(), c.background);
        EXPECT_EQ(panel->getOpacity(), plain->getOpacity());
    }
}

// The cast error leaves the style step; what was stored before it stays.
TEST_F(ConditionsPanelTest, ABadFillColourRaisesTheCastErrorAndKeepsTheGoodOneBeforeIt)
{
    const auto panel = make<UIConditionsPanel>(root());
    // Two entries of one key, as merged styles can hold them (a style file keeps the later one only).
    const MWMLNodePtr style = MWMLNode::create("Style");
    // The good value comes first, so red is already stored when "bright" fails.
    for (const char* value : {"#ff0000", "bright"}) {
        const MWMLNodePtr entry = MWMLNode::create("fill-color");
        entry->setValue(value);
        style->addChild(entry);
    }
    ASSERT_EQ(style->children().size(), 2u);
    // Counted before the style is applied, to show below that the stored colour asked for a
    // repaint although the exception cut the step short.
    const int repaints = m_repaints;
    try {
        panel->onStyleApply("Style", style);
        ADD_FAILURE() << "no cast error";
    } catch (const MWMLException& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("failed to cast node value 'bright'")) << e.what();
    }
    EXPECT_EQ(panel->getBackgroundColor(), Color(255, 0, 0, 255));
    EXPECT_GT(m_repaints, repaints);
}

TEST_F(ConditionsPanelTest, ScriptsMakeOneThatAnswersWidgetFunctions)
{
    run("panel = UIConditionsPanel.create() panel:setId('conditions') panel:setBackgroundColor('#00ff00')");
    EXPECT_EQ(eval("panel:getClassName()"), "UIConditionsPanel");
    EXPECT_EQ(eval("panel:getId()"), "conditions");
    EXPECT_EQ(eval("panel:getParent()"), "nil");
    // rawequal compares identity without metamethods, so each create call has to give a new
    // object.
    EXPECT_EQ(eval("rawequal(UIConditionsPanel.create(), UIConditionsPanel.create())"), "false");
    EXPECT_EQ(eval("panel:isDestroyed()"), "false");
    // The global still refers to the widget after destroy, which is why isDestroyed can be asked
    // afterwards.
    run("panel:destroy()");
    EXPECT_EQ(eval("panel:isDestroyed()"), "true");
}

} // namespace
