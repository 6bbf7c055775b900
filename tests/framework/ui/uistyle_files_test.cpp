/*
 * Checks how documents on disk become styles and widgets. Each test writes small files into the
 * work folder, has the interface manager import or load them, and looks at the registered styles,
 * the widgets under the root and the log. Which variant files are read depends on the device set
 * in g_platform, which is shared between tests. A failing document is reported in the log and by
 * the returned value; what it leaves behind differs between a style import and a layout.
 */
#include "framework/platform/platform.h"
#include "uistyletesting.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::Not;

class StyleFiles : public StyleFileTest
{
protected:
    void TearDown() override
    {
        // The platform object outlives the test, and a device left set here would make later tests
        // pick other variant files.
        g_platform.setDevice({});
        StyleFileTest::TearDown();
    }
};

TEST_F(StyleFiles, ImportingReadsTheDocumentWithOrWithoutItsExtension)
{
    writeWorkFile("/styles/buttons.mwui", "Button < UIButton\n  color: red\nBigButton < Button\n  opacity: 0.5\n");
    EXPECT_TRUE(g_ui.importStyle("/styles/buttons", false));
    // The class is found along the chain of bases: BigButton leads to Button and that to UIButton.
    EXPECT_EQ(g_ui.getStyleClass("BigButton"), "UIButton");
    // Without this the second import would prove nothing, since the styles of the first would
    // still be there.
    g_ui.clearStyles();
    EXPECT_TRUE(g_ui.importStyle("/styles/buttons.mwui", false));
    // The lookup ignores case and returns the name as it was declared.
    EXPECT_EQ(g_ui.getStyleName("bigbutton"), "BigButton");
}

TEST_F(StyleFiles, AFailedImportKeepsTheDeclarationsBeforeTheFailingOne)
{
    // Declarations are registered in the order of the file: Good is in, Bad fails on its base, and
    // Later is not reached.
    writeWorkFile("/styles/broken.mwui", "Good < UIWidget\nBad < Missing\nLater < UIWidget\n");
    struct Case
    {
        std::string file;
        std::string log;
    };
    for (const auto& [file, log] : std::vector<Case>{
             {"/styles/broken",
              "Failed to import UI styles from '/styles/broken.mwui': base style 'Missing', is not defined"},
             {"/styles/absent", "Failed to import UI styles from '/styles/absent.mwui': "}}) {
        // Starts as true so that the false below can only come from the call.
        bool imported = true;
        EXPECT_THAT(capturingLog([&] { imported = g_ui.importStyle(file, true); }), HasSubstr(log));
        EXPECT_FALSE(imported) << file;
    }
    EXPECT_TRUE(g_ui.getStyle("Good"));
    EXPECT_FALSE(g_ui.getStyle("Later"));
}

TEST_F(StyleFiles, ALayoutRegistersAllItsStylesBeforeItCreatesItsMainWidget)
{
    // The widgets stand before the declarations of Panel and Label that they need, so creating
    // them while reading from top to bottom would fail.
    writeWorkFile("/ui/panel.mwui",
                  "Panel\n  id: panel\n  Label\n    id: label\nPanel < UIWidget\nLabel < UIWidget\n  color: red\n");
    // No parent is given, and the widget goes under the root. loadUI below takes its parent from
    // the caller.
    const UIWidgetPtr panel = g_ui.displayUI("/ui/panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getParent(), root());
    EXPECT_EQ(panel->getChildById("label")->getColor(), Color::red);

    const UIWidgetPtr parent = make(root(), "parent");
    EXPECT_EQ(g_ui.loadUI("/ui/panel.mwui", parent)->getParent(), parent);
}

TEST_F(StyleFiles, ALayoutWithoutOneMainWidgetCreatesNothing)
{
    writeWorkFile("/ui/styles.mwui", "Panel < UIWidget\n  color: red\n");
    writeWorkFile("/ui/two.mwui", "UIWidget\n  id: one\nUIWidget\n  id: two\n");
    struct Case
    {
        std::string file;
        std::string log;
    };
    // An empty log text means that nothing may be logged: a document of declarations alone is
    // valid and just yields no widget. Two main widgets are an error, and neither of them may
    // remain.
    for (const auto& [file, log] : std::vector<Case>{
             {"/ui/styles", ""},
             {"/ui/two", "failed to load UI from '/ui/two': cannot have multiple main widgets in mwui files"},
             {"/ui/absent", "failed to load UI from '/ui/absent': "}}) {
        UIWidgetPtr widget;
        const std::string written = capturingLog([&] { widget = g_ui.loadUI(file, root()); });
        EXPECT_FALSE(widget) << file;
        if (log.empty())
            EXPECT_EQ(written, "") << file;
        else
            EXPECT_THAT(written, HasSubstr(log)) << file;
    }
    EXPECT_FALSE(root()->hasChildren());
    // The document gave no widget, but its style was registered all the same.
    EXPECT_EQ(g_ui.getStyleClass("Panel"), "UIWidget");
}

// The variants of a document stand beside it: "/ui/login.mwui" has "/ui/login.desktop.mwui" and
// "/ui/login.linux.mwui", also when a folder name holds a dot.
TEST_F(StyleFiles, DeviceAndSystemVariantsOfALayoutStandBesideIt)
{
    // In "/ui.v2/login" the last dot belongs to the folder, so cutting the name there would look
    // for the variants in the wrong place.
    for (const std::string folder : {"/ui", "/ui.v2"}) {
        writeWorkFile(folder + "/login.mwui", "Label < UIWidget\n  color: red\nLabel\n  id: plain\n");
        EXPECT_EQ(g_ui.loadUI(folder + "/login", root())->getId(), "plain") << folder;

        writeWorkFile(folder + "/login.desktop.mwui", "Label < UIWidget\n  color: blue\nLabel\n  id: desktop\n");
        UIWidgetPtr widget;
        // Here the name carries its extension, and the variant's name is still built from "login".
        const std::string log = capturingLog([&] { widget = g_ui.loadUI(folder + "/login.mwui", root()); });
        EXPECT_EQ(widget->getId(), "desktop") << folder;
        EXPECT_EQ(widget->getColor(), Color::blue) << folder;
        EXPECT_THAT(log, HasSubstr(fmt::format("found device style 'desktop' for '{}/login'", folder)));

        // The operating system's variant comes after the device's.
        writeWorkFile(folder + "/login.linux.mwui", "Label\n  id: linux\n");
        EXPECT_EQ(g_ui.loadUI(folder + "/login", root())->getId(), "linux") << folder;
        // The Linux file declares no Label style, so the blue of the desktop variant stays in
        // force.
        EXPECT_EQ(root()->getLastChild()->getColor(), Color::blue) << folder;

        // Neither a mobile nor a Windows variant exists, so the document itself is used, although
        // the desktop and Linux files are still there.
        g_platform.setDevice({DeviceType::Mobile, OperatingSystem::Windows});
        EXPECT_EQ(g_ui.loadUI(folder + "/login", root())->getId(), "plain") << folder;
        // The next folder again expects the desktop and Linux variants.
        g_platform.setDevice({});
    }
}

TEST_F(StyleFiles, ABrokenVariantIsPassedOverAndTheDocumentServes)
{
    writeWorkFile("/ui/login.mwui", "UIWidget\n  id: plain\n");
    // The two variants fail in different ways: this one has two main widgets, the Linux one is
    // indented by a single space.
    writeWorkFile("/ui/login.desktop.mwui", "UIWidget\n  id: one\nUIWidget\n  id: two\n");
    writeWorkFile("/ui/login.linux.mwui", "UIWidget\n id: odd\n");
    UIWidgetPtr widget;
    const std::string log = capturingLog([&] { widget = g_ui.loadUI("/ui/login", root()); });
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getId(), "plain");
    // The fallback succeeded, so the failures of the variants must not be logged as errors.
    EXPECT_THAT(log, Not(HasSubstr("ERROR")));
}

TEST_F(StyleFiles, StyleImportsTakeTheVariantsBesideTheDocument)
{
    writeWorkFile("/styles/buttons.mwui", "Button < UIButton\n  color: red\nLink < UIWidget\n");
    writeWorkFile("/styles/buttons.desktop.mwui", "Button < UIButton\n  color: blue\n");
    writeWorkFile("/styles/buttons.linux.mwui", "Link < UIButton\n");
    // The second argument decides about variants: with false only the document itself is read, and
    // Button stays red.
    EXPECT_TRUE(g_ui.importStyle("/styles/buttons.mwui", false));
    EXPECT_EQ(g_ui.getStyle("Button")->valueAt<std::string>("color"), "red");

    std::string log = capturingLog([&] { EXPECT_TRUE(g_ui.importStyle("/styles/buttons", true)); });
    EXPECT_EQ(g_ui.getStyle("Button")->valueAt<std::string>("color"), "blue");
    // The variants add to the document instead of replacing it: Button comes from the desktop file
    // and Link from the Linux file.
    EXPECT_EQ(g_ui.getStyleClass("Link"), "UIButton");
    EXPECT_EQ(log, "");

    // A missing variant is no failure; a broken one is reported.
    g_platform.setDevice({DeviceType::Console, OperatingSystem::MacOS});
    writeWorkFile("/styles/buttons.macos.mwui", "Link < Missing\n");
    // The import still succeeds, because the document itself was read. No console variant exists,
    // and the log does not mention one.
    log = capturingLog([&] { EXPECT_TRUE(g_ui.importStyle("/styles/buttons", true)); });
    EXPECT_THAT(log, HasSubstr("Failed to import UI styles from '/styles/buttons.macos.mwui'"));
    EXPECT_THAT(log, Not(HasSubstr("console")));
}

TEST_F(StyleFiles, ScriptsLoadAndDisplayLayouts)
{
    writeWorkFile("/ui/window.mwui", "Window < UIWindow\nWindow\n  id: window\n  opacity: 0.5\n");
    // The layout is displayed under the root and then loaded once more inside the shown widget, so
    // the second parent's id is "window".
    run(R"(
        g_ui.importStyle('/ui/window')
        local shown = g_ui.displayUI('/ui/window')
        table.insert(trail, shown:getParent():getId())
        table.insert(trail, shown:getOpacity())
        local inner = g_ui.loadUI('/ui/window', shown)
        table.insert(trail, inner:getParent():getId())
    )");
    EXPECT_EQ(trail(), "root 0.5 window");
}

// A layout that fails half way through leaves no widget behind: the widgets it made so far are destroyed,
// each with its "onDestroy". A nesting that goes too deep is reported with its depth and the line where it
// went too deep, whether a style contains itself or the file is simply that deep.
TEST_F(StyleFiles, AFailedLayoutLeavesNothingBehind)
{
    std::string deep;
    for (int level = 0; level < 150; ++level)
        deep += std::string(2 * static_cast<size_t>(level), ' ') + "UIRecorder\n";
    writeWorkFile("/ui/deep.mwui", deep);
    writeWorkFile("/ui/loop.mwui", "Loop < UIRecorder\n  Loop\nUIRecorder\n  id: panel\n  Loop\n");
    // When Missing fails, "done" is complete while "inner" and "panel" are still being built; none
    // of them may remain.
    writeWorkFile("/ui/unknown.mwui",
                  "UIRecorder\n  id: panel\n  UIRecorder\n    id: done\n  UIRecorder\n    id: inner\n    Missing\n");
    struct Case
    {
        std::string file;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"/ui/deep", "failed to load UI from '/ui/deep': widget 'UIRecorder' at /ui/deep.mwui:101 would be nested "
                     "101 levels deep, more than the 100 allowed"},
        {"/ui/loop", "at /ui/loop.mwui:2 would be nested 101 levels deep, more than the 100 allowed"},
        {"/ui/unknown", "failed to load UI from '/ui/unknown': 'Missing' is not a defined style"},
    };
    run("created = 0 destroyed = 0");
    for (const auto& c : cases) {
        const std::string log = capturingLog([&] {
            // The loader creates its widgets through UIRecorder.create, so wrapping it counts them
            // and gives each its "onDestroy". The original is put back at the end, otherwise the
            // next case would wrap the wrapper and count each widget twice.
            run(fmt::format(R"(
                local create = UIRecorder.create
                UIRecorder.create = function()
                    local widget = create()
                    created = created + 1
                    widget.onDestroy = function() destroyed = destroyed + 1 end
                    return widget
                end
                loaded = g_ui.loadUI('{}', g_ui.getRootWidget())
                UIRecorder.create = create
            )",
                            c.file));
        });
        EXPECT_THAT(log, HasSubstr(c.log)) << c.file;
        EXPECT_EQ(eval("loaded"), "nil") << c.file;
        EXPECT_FALSE(root()->hasChildren()) << c.file;
        // Guards the comparison below, which would also hold if no widget had been made. The
        // counters run on from case to case.
        EXPECT_NE(eval("created"), "0") << c.file;
        EXPECT_EQ(eval("created"), eval("destroyed")) << c.file;
    }
}

} // namespace
