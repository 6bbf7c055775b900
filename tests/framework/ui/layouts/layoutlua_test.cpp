/*
 * Drives layouts from Lua and checks that scripts see the same types, values and errors as C++
 * code. Each test runs a script against a 100x100 panel exposed as a global; the script appends
 * strings to the trail table, and the test compares them joined by spaces. Numbers passed from
 * scripts are narrowed to the width of the layout's fields, which several expectations spell out.
 */
#include "../uitesting.h"
#include "framework/ui/layouts/uiboxlayout.h"

namespace {

class LayoutScripts : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_panel = make(root(), "panel");
        m_panel->setRect({0, 0, 100, 100});
        expose("panel", m_panel);
    }
    // Starts without a layout; a test that needs one attaches it or gets it by anchoring a child.
    UIWidgetPtr m_panel;
};

TEST_F(LayoutScripts, EachLayoutKindAnswersItsPredicates)
{
    // The base layout is built in C++ and handed over as a global, so the loop can name it like
    // the script expressions that create the other kinds.
    luavalue_push(std::make_shared<UILayout>(nullptr));
    g_lua.setGlobal("plain");
    // Answers follow the order of the names in the script: anchor, box, horizontal, vertical,
    // grid. Vertical and horizontal layouts also answer true as box layouts.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "false false false false false"},
        {"UIAnchorLayout.create(panel)", "true false false false false"},
        {"UIVerticalLayout.create(panel)", "false true false true false"},
        {"UIHorizontalLayout.create(panel)", "false true true false false"},
        {"UIGridLayout.create(panel)", "false false false false true"},
    };
    for (const auto& [layout, answers] : cases) {
        // The text goes through fmt::format, so the Lua table's braces are doubled and the single
        // pair takes the layout expression.
        run(fmt::format(R"(
            local l = {}
            for _, name in ipairs({{'isUIAnchorLayout', 'isUIBoxLayout', 'isUIHorizontalLayout', 'isUIVerticalLayout',
                                   'isUIGridLayout'}}) do
                table.insert(trail, tostring(l[name](l)))
            end)",
                        layout));
        EXPECT_EQ(trail(), answers) << layout;
    }
    // Made for the panel, not attached to it.
    run("local l = UIGridLayout.create(panel); table.insert(trail, tostring(l:getParentWidget() == panel))");
    EXPECT_EQ(trail(), "true");
    EXPECT_TRUE(m_panel->getLayout() == nullptr);
}

TEST_F(LayoutScripts, ScriptsAttachAndDriveLayouts)
{
    // The nil layout raises a Lua error that pcall catches, and the panel keeps the vertical
    // layout. The grid is created for the panel but never attached, so its setters leave the
    // panel's own layout alone.
    run(R"(
        local v = UIVerticalLayout.create(panel)
        panel:setLayout(v)
        v:setSpacing(200)
        v:setFitChildren(true)
        v:setAlignBottom(true)
        local ok, err = pcall(function() panel:setLayout(nil) end)
        table.insert(trail, tostring(panel:getLayout() == v) .. ' ' .. tostring(v:isAlignBottom()) .. ' ' ..
                     tostring(ok) .. ' ' .. tostring(err:find('attempt to set a nil layout to a widget', 1, true) ~= nil))
        v:disableUpdates()
        table.insert(trail, tostring(v:isUpdateDisabled()) .. ' ' .. tostring(v:isUpdating()))
        v:enableUpdates()
        v:update()
        v:updateLater()

        local g = UIGridLayout.create(panel)
        g:setNumLines(300)
        g:setNumColumns(259)
        g:setCellSize({width = 8, height = 9})
        g:setCellWidth(10)
        g:setCellSpacing(511)
        g:setFlow(false)
        local size = g:getCellSize()
        table.insert(trail, g:getNumLines() .. ' ' .. g:getNumColumns() .. ' ' .. size.width .. 'x' .. size.height ..
                     ' ' .. g:getCellSpacing() .. ' ' .. tostring(g:isUIGridLayout()))
    )");
    // 300 lines fit the wider field, while 259 columns become 3 and a cell spacing of 511 becomes
    // 511 - 256 = 255.
    EXPECT_EQ(trail(), "true true false true true false 300 3 10x9 255 true");
    // Box spacing is a signed 8-bit value, so 200 reads back as 200 - 256 = -56, unlike the grid's
    // unsigned spacing. The unchecked cast holds because the panel still has the vertical layout,
    // which is a box layout.
    EXPECT_EQ(std::static_pointer_cast<UIBoxLayout>(m_panel->getLayout())->getSpacing(), -56);
}

TEST_F(LayoutScripts, ScriptsAnchorWidgets)
{
    // A removed anchor stays in the list with type 0, hence 2 entries after one removal;
    // breakAnchors empties the list.
    run(R"(
        local w = UIWidget.create()
        panel:addChild(w)
        w:setRect({x = 0, y = 0, width = 20, height = 10})
        w:addAnchor(3, 'parent', 3)
        w:addAnchor(1, 'parent', 2)
        w:removeAnchor(1)
        local anchors = w:getAnchors()
        table.insert(trail, #anchors .. ' ' .. anchors[1] .. ' ' .. anchors[2] .. ' ' .. w:getAnchorType(3) .. ' ' ..
                     w:getAnchorType(1) .. ' ' .. tostring(w:hasAnchoredLayout()) .. ' ' ..
                     tostring(w:getAnchoredLayout() == panel:getLayout()))
        w:breakAnchors()
        table.insert(trail, #w:getAnchors())
        w:centerIn('parent')
        table.insert(trail, recttostring(w:getRect()))
        w:fill('parent')
        table.insert(trail, recttostring(w:getRect()))
        panel:getLayout():removeAnchors(w)
        panel:getLayout():centerIn(w, 'parent')
        panel:getLayout():fill(w, 'parent')
        table.insert(trail, #w:getAnchors())
    )");
    // Centring the 20x10 widget gives (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45, and fill
    // stretches it to the whole panel. Called on the layout after removeAnchors, centerIn adds 2
    // anchors and fill 4 more, which makes the final 6.
    EXPECT_EQ(trail(), "2 3 1 3 0 true true 0 40 45 20 10 0 0 100 100 6");
}

} // namespace
