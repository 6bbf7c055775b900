/*
 * Exercises the UI style registry behind g_ui, from declaring styles in markup to building widgets
 * out of them. Text goes in through declare or importStyleFromNode, is read back by name with
 * getStyle, getStyleName and getStyleClass, and ends in createWidget or load, which put a widget
 * below the root. The registry is shared state, so a loop whose cases declare styles calls
 * clearStyles at the start of each round. Failures show in two ways: importStyleFromNode throws,
 * while creating a widget or loading text yields null and writes the reason to the log, which
 * capturingLog collects.
 */
#include "framework/core/markup/mwmlexception.h"
#include "uistyletesting.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// Adds nothing to StyleTest; it gives these tests a suite name of their own, while the helpers
// they call come from uistyletesting.h.
class StyleRegistry : public StyleTest
{
};

TEST_F(StyleRegistry, AStyleIsFoundByItsDeclaredSpellingAndItsLowerCaseOnly)
{
    declare("Button < UIButton\n  color: red\n");
    struct Case
    {
        std::string lookup;
        bool found;
    };
    // The requested name is not lower-cased before the search. If it were, "BUTTON" would become
    // "button" and be found.
    for (const auto& [lookup, found] : std::vector<Case>{{"Button", true}, {"button", true}, {"BUTTON", false}}) {
        const MWMLNodePtr style = g_ui.getStyle(lookup);
        EXPECT_EQ(style != nullptr, found) << lookup;
        EXPECT_EQ(g_ui.getStyleName(lookup), found ? "Button" : "") << lookup;
        EXPECT_EQ(g_ui.getStyleClass(lookup), found ? "UIButton" : "") << lookup;
    }
    // Compares pointers, so both spellings must lead to the same node and not to two equal copies.
    EXPECT_EQ(g_ui.getStyle("Button"), g_ui.getStyle("button"));
}

TEST_F(StyleRegistry, EveryNameOfTwoOrMoreCharactersBeginningWithUIIsAClassStyle)
{
    struct Case
    {
        std::string name;
        std::string widgetClass;
    };
    // None of these names is declared in the test. The prefix is case-sensitive and sufficient by
    // itself: "UI" passes with nothing after it, while "U" is too short and "Ui" differs in its
    // second letter.
    for (const auto& [name, widgetClass] : std::vector<Case>{
             {"UIWidget", "UIWidget"}, {"UI", "UI"}, {"UIAnything", "UIAnything"}, {"U", ""}, {"", ""}, {"Ui", ""}}) {
        EXPECT_EQ(g_ui.getStyleClass(name), widgetClass) << '"' << name << '"';
    }
    // Cleared with the others, and made again on the next lookup.
    const MWMLNodePtr before = g_ui.getStyle("UIWidget");
    g_ui.clearStyles();
    EXPECT_NE(g_ui.getStyle("uiwidget"), before);
    // Must run before the next line. The lower-case spelling does not begin with "UI", so it
    // cannot bring a class style into being, but it could find one that a lookup of "UIWidget" had
    // just registered.
    EXPECT_EQ(g_ui.getStyleName("uiwidget"), "");
    EXPECT_EQ(g_ui.getStyleName("UIWidget"), "UIWidget");
}

TEST_F(StyleRegistry, ADeclarationIsOneNameAndOneBase)
{
    struct Case
    {
        std::string tag;
        std::string error; // empty: registered
    };
    // Blanks around either name are dropped, and exactly one "<" with a name on its left is
    // required. "< UIWidget" has a base but no name, and "A < B < C" has one part too many. The
    // last row is well formed and fails later, when its base is looked up.
    for (const auto& [tag, error] : std::vector<Case>{{"Label<UIWidget", ""},
                                                      {"  Label   <   UIWidget  ", ""},
                                                      {"A < B < C", "not a valid style declaration"},
                                                      {"Label", "not a valid style declaration"},
                                                      {"< UIWidget", "not a valid style declaration"},
                                                      {" < UIWidget", "not a valid style declaration"},
                                                      {"Label < Unknown", "base style 'Unknown', is not defined"}}) {
        // Without this, the Label registered by the first two rows would still be there when the
        // refused rows check that no Label exists.
        g_ui.clearStyles();
        const MWMLNodePtr node = MWMLNode::create(tag);
        // Stays empty when nothing is thrown, which is how the accepted rows are recognised below.
        std::string caught;
        try {
            g_ui.importStyleFromNode(node);
        } catch (const std::exception& e) {
            caught = e.what();
        }
        if (error.empty()) {
            EXPECT_EQ(caught, "") << tag;
            EXPECT_EQ(g_ui.getStyleClass("Label"), "UIWidget") << tag;
        } else {
            EXPECT_THAT(caught, HasSubstr(error)) << tag;
            // A refused declaration must leave nothing registered, even when its name was valid,
            // as in "Label < Unknown".
            EXPECT_FALSE(g_ui.getStyle("Label")) << tag;
        }
    }
}

TEST_F(StyleRegistry, ADerivedStyleHoldsItsBaseAttributesUnderItsOwnDeclarations)
{
    declare(R"(
Label < UIWidget
  color: red
  opacity: 0.5
  Child
Title < Label
  color: blue
  height: 10
)");
    const MWMLNodePtr title = g_ui.getStyle("Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->tag(), "Title");
    // The class is carried down the chain as the "__class" attribute: Title names Label as its
    // base, Label names UIWidget, so Title ends up with UIWidget.
    EXPECT_EQ(title->valueAt<std::string>("__class"), "UIWidget");
    EXPECT_EQ(title->valueAt<std::string>("color"), "blue");
    EXPECT_EQ(title->valueAt<std::string>("opacity"), "0.5");
    EXPECT_EQ(title->valueAt<std::string>("height"), "10");
    // Child has no value and is a nested node, so this shows that inheritance copies child widgets
    // as well as attributes.
    EXPECT_TRUE(title->get("Child"));
    // The base stays as it was declared.
    EXPECT_EQ(g_ui.getStyle("Label")->valueAt<std::string>("color"), "red");
}

TEST_F(StyleRegistry, ARedeclarationServesLaterWidgetsWhileEarlierOnesKeepTheirCopies)
{
    declare("Label < UIWidget\n  color: red\n");
    const UIWidgetPtr before = g_ui.createWidget("Label", root());
    declare("Label < UIWidget\n  color: blue\n");
    const UIWidgetPtr after = g_ui.createWidget("Label", root());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->getColor(), Color::red);
    // The widget's own style node is checked besides its colour, because a node shared with the
    // registry could change under a living widget.
    EXPECT_EQ(before->getStyle()->valueAt<std::string>("color"), "red");
    EXPECT_EQ(after->getColor(), Color::blue);
}

TEST_F(StyleRegistry, AUniqueStyleIgnoresPlainRedeclarationsAndYieldsToUniqueOnes)
{
    // A name preceded by "#" is written as a quoted tag: "#" begins a comment line.
    declare("\"#Main < UIWindow\"\n  color: red\n");
    // A plain declaration of a protected name is dropped as a whole: neither the new base nor the
    // new colour gets through.
    declare("Main < UIWidget\n  color: blue\n");
    EXPECT_EQ(g_ui.getStyleClass("Main"), "UIWindow");
    EXPECT_EQ(g_ui.getStyle("Main")->valueAt<std::string>("color"), "red");
    // The "#" marks the declaration and is not part of the name, so the stored tag is without it.
    EXPECT_EQ(g_ui.getStyle("Main")->tag(), "Main");

    // Derived styles inherit the protection.
    declare("Sub < Main\n");
    // Sub was first derived from the protected Main, so this second, plain declaration is ignored
    // and the class stays UIWindow.
    declare("Sub < UIButton\n");
    EXPECT_EQ(g_ui.getStyleClass("Sub"), "UIWindow");

    // A declaration that itself carries "#" does replace a protected style.
    declare("\"#Main < UIWidget\"\n");
    EXPECT_EQ(g_ui.getStyleClass("main"), "UIWidget");
    EXPECT_FALSE(g_ui.getStyle("#Main"));
}

TEST_F(StyleRegistry, ANullAttributeOfAWidgetRemovesTheInheritedOne)
{
    declare("Label < UIWidget\n  color: red\n  opacity: 0.5\n");
    // "~" is the null value. It takes the inherited colour out of this widget's style, so the
    // widget shows white, while the opacity of 0.5 is still inherited.
    const UIWidgetPtr widget = load("Label\n  color: ~\n");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getColor(), Color::white);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
    EXPECT_FALSE(widget->getStyle()->get("color"));
}

TEST_F(StyleRegistry, CreateWidgetLogsWhyNoWidgetCameOfAStyle)
{
    // Three ways a class can fail to deliver: create returns nil, create returns something other
    // than a widget, and the global is not a table at all.
    run(R"(
        UINothing = { create = function() return nil end }
        UIText = { create = function() return 'text' end }
        UINumber = 5
    )");
    struct Case
    {
        std::string style;
        std::string error;
    };
    // The first four names begin with "UI", so the style lookup succeeds and the failure comes
    // from making the widget. "Unknown" fails one step earlier, at the lookup.
    for (const auto& [style, error] :
         std::vector<Case>{{"UIUnknownClass", "unable to create widget of type 'UIUnknownClass'"},
                           {"UINothing", "unable to create widget of type 'UINothing'"},
                           {"UIText", "unable to create widget of type 'UIText'"},
                           {"UINumber", "unable to create widget of type 'UINumber'"},
                           {"Unknown", "'Unknown' is not a defined style"}}) {
        UIWidgetPtr widget;
        const std::string log = capturingLog([&] { widget = g_ui.createWidget(style, root()); });
        EXPECT_FALSE(widget) << style;
        EXPECT_THAT(log, HasSubstr(fmt::format("failed to create widget from style '{}': {}", style, error)));
    }
    EXPECT_FALSE(root()->hasChildren());
}

TEST_F(StyleRegistry, AWidgetIsAttachedThenStyledThenGivenItsChildrenThenSetUp)
{
    declare("Panel < UIRecorder\n");
    const UIWidgetPtr top = load(R"(
Panel
  id: top
  Panel
    id: a
  Panel
    id: b
)");
    ASSERT_TRUE(top);
    // The order is depth first: a is created, styled and set up before b is created, and top is
    // set up last, when both children are ready.
    EXPECT_EQ(trail(), "create style:Panel create style:Panel setup:a create style:Panel setup:b setup:top");
    EXPECT_EQ(top->getParent(), root());
    EXPECT_EQ(idsOf(top->getChildren()), "ab");
    // The widget's style keeps only the attributes.
    for (const MWMLNodePtr& child : top->getStyle()->children())
        EXPECT_TRUE(child->isUnique()) << child->tag();
}

TEST_F(StyleRegistry, APendingInsertIndexPlacesTheCreatedWidgetAndIsConsumed)
{
    declare("Item < UIWidget\n");
    const UIWidgetPtr parent = make(root(), "parent");
    makeChildren(parent, "abc");
    parent->setInsertIndex(2);
    const MWMLNodePtr main = UIManager::findMainWidgetNode(document(R"(
Item
  id: x
  Item
    id: y
  Item
    id: z
)"));
    const UIWidgetPtr widget = g_ui.createWidgetFromMWML(main, parent);
    // Positions count from 1: an index of 2 makes x the second child, so "abc" becomes "axbc".
    EXPECT_EQ(idsOf(parent->getChildren()), "axbc");
    // The index serves one insertion, after which -1 says that none is pending.
    EXPECT_EQ(parent->getInsertIndex(), -1);
    EXPECT_EQ(idsOf(widget->getChildren()), "yz");
}

TEST_F(StyleRegistry, LoadingFromTextCreatesEachNodeWhereItStands)
{
    struct Case
    {
        std::string text;
        std::string mainId; // empty: nothing returned
        std::string log;
    };
    // Nodes are handled from top to bottom, so Box works when declared above its use and fails
    // when declared below it. Text holding just a style returns no widget and logs nothing, as
    // that is not an error. The one-space indent in the last row is a syntax error, reported with
    // its line.
    for (const auto& [text, mainId, log] : std::vector<Case>{
             {"Box < UIWidget\nBox\n  id: main\n", "main", ""},
             {"Box\n  id: main\nBox < UIWidget\n", "", "failed to load UI from string: 'Box' is not a defined style"},
             {"&value: 3\nUIWidget\n  id: main\n", "main", ""},
             {"Box < UIWidget\n", "", ""},
             {"UIWidget\n  id: first\nUIWidget\n  id: second\n", "",
              "failed to load UI from string: cannot have multiple main widgets in mwui files"},
             {"UIWidget\n id: odd\n", "", "failed to load UI from string: MWML error in '(string)' at line 2"}}) {
        // Otherwise the Box declared by the first row would satisfy the second one, which expects
        // it to be undefined. Widgets from earlier rows do stay below the root, and the checks
        // after the loop rely on that.
        g_ui.clearStyles();
        UIWidgetPtr widget;
        const std::string written = capturingLog([&] { widget = load(text); });
        EXPECT_EQ(widget ? widget->getId() : "", mainId) << text;
        if (log.empty())
            EXPECT_EQ(written, "") << text;
        else
            EXPECT_THAT(written, HasSubstr(log)) << text;
    }
    // The first of two main widgets was created and attached before the second was seen.
    EXPECT_TRUE(root()->getChildById("first"));
    EXPECT_FALSE(root()->getChildById("second"));
}

TEST_F(StyleRegistry, AStyleThatContainsItselfEndsWithAnErrorInsteadOfNeverEnding)
{
    // Two self-references per level matter: cutting off just the deepest branch would still leave
    // about 2 to the power of 100 widgets to build, so the error has to end the whole creation.
    declare("Loop < UIWidget\n  Loop\n  Loop\n");
    UIWidgetPtr widget;
    const std::string log = capturingLog([&] { widget = g_ui.createWidget("Loop", root()); });
    EXPECT_FALSE(widget);
    EXPECT_THAT(log, HasSubstr("widget 'Loop' at /styles/test.mwui:2 would be nested 101 levels deep, more than "
                               "the 100 allowed: flatten the layout, or make sure no style contains itself"));
    // The levels built before the limit was reached must be gone again, not left below the root.
    EXPECT_FALSE(root()->hasChildren());
}

// A class whose "create" answers with the root (or any widget that holds the parent) cannot have that widget
// placed below the parent; the widget is neither styled nor destroyed by the failed creation.
TEST_F(StyleRegistry, AClassThatCreatesAnAncestorOfTheParentIsRefused)
{
    run("UIRootMaker = { create = function() return g_ui.getRootWidget() end }");
    const auto panel = make(root(), "panel");
    const std::string rootId = root()->getId();
    struct Case
    {
        UIWidgetPtr parent;
        std::string warning;
    };
    // The parent is the returned widget itself in the first case and lies below it in the second.
    // Both would make a loop in the widget tree, but each has its own warning.
    const std::vector<Case> cases = {
        {root(), "attempt to add a UIWidget ('" + rootId + "') into itself"},
        {panel, "attempt to add a UIWidget ('" + rootId + "') into its own descendant ('panel')"},
    };
    for (const auto& c : cases) {
        UIWidgetPtr widget;
        const std::string log = capturingLog([&] { widget = g_ui.createWidget("UIRootMaker", c.parent); });
        EXPECT_FALSE(widget) << c.warning;
        EXPECT_THAT(log, HasSubstr(c.warning));
        EXPECT_THAT(log,
                    HasSubstr("failed to create widget from style 'UIRootMaker': the '" + rootId +
                              "' that 'UIRootMaker.create' returned cannot be a child of '" + c.parent->getId() + "'"));
        EXPECT_FALSE(root()->getParent());
        EXPECT_FALSE(root()->isDestroyed());
        // A style here would mean that the root had been styled before the refusal.
        EXPECT_FALSE(root()->getStyle()) << c.warning;
        EXPECT_EQ(idsOf(root()->getChildren()), "panel");
    }
}

TEST_F(StyleRegistry, ScriptsReachTheRegistryThroughGUi)
{
    // The raw string hands "\n" to Lua unchanged, and Lua turns it into the line breaks the markup
    // needs. tostring is there because the failed creation returns nil, which has to appear in the
    // trail as text.
    run(R"(
        local widget = g_ui.loadUIFromString('Box < UIWidget\n  color: red\nBox\n  id: fromscript\n',
                                             g_ui.getRootWidget())
        table.insert(trail, widget:getId())
        table.insert(trail, g_ui.getStyleName('box'))
        table.insert(trail, g_ui.getStyleClass('Box'))
        table.insert(trail, g_ui.getStyle('Box').color)
        table.insert(trail, g_ui.createWidget('Box', widget):getStyleName())
        table.insert(trail, tostring(g_ui.createWidget('Nope')))
    )");
    EXPECT_EQ(trail(), "fromscript Box UIWidget red Box nil");
}

} // namespace
