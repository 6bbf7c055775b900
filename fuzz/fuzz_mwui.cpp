// Loads any bytes as a layout document through g_ui.loadUIFromString, under a small widget tree whose widgets
// the document's anchors can name, runs what the styles queued and lays out every flex box the document made. Lua runs
// sandboxed: without the file, process and platform functions, and with an instruction budget, so that an expression
// that never ends fails instead of hanging the run.
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kSandbox = R"(
    jit.off()
    debug.sethook(function() error('instruction budget spent') end, '', 200000)
    for name in pairs(_G) do
        if name:sub(1, 2) == 'g_' and name ~= 'g_ui' then _G[name] = nil end
    end
    for _, name in ipairs({ 'os', 'io', 'package', 'require', 'dofile', 'dofiles', 'loadfile', 'load', 'loadstring',
                            'collectgarbage', 'regexMatch', 'listSubnetAddresses', 'jit', 'newproxy' }) do
        _G[name] = nil
    end
    -- The error reports of the Lua interface take their traceback from here.
    debug = { traceback = debug.traceback }
    string.rep = nil
    UIButton = { create = function() return UIWidget.create() end }
)";

UIWidgetPtr g_panel;

// The tree a document lands in: a panel under the root with two named children.
void buildTree()
{
    g_panel = std::make_shared<UIWidget>();
    g_panel->setId("panel");
    g_panel->setRect({0, 0, 200, 100});
    g_ui.getRootWidget()->addChild(g_panel);
    for (const char* id : {"first", "second"}) {
        const auto child = std::make_shared<UIWidget>();
        child->setId(id);
        child->setRect({0, 0, 20, 10});
        g_panel->addChild(child);
    }
}

// Outermost boxes first: each pass lays out the flex boxes nested in it, the later calls find them in place.
void layOutFlexBoxes(const UIWidgetPtr& widget)
{
    if (widget->getDisplay() == DisplayFlex || widget->getDisplay() == DisplayInlineFlex) layoutFlex(widget);
    const UIWidgetList children = widget->getChildren();
    for (const auto& child : children)
        layOutFlexBoxes(child);
}

} // namespace

// The Lua state lives as long as the process, and the native functions it holds are referenced only from
// LuaJIT's own memory, where LeakSanitizer does not look.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:LuaInterface::pushNativeFunction\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    g_dispatcher.init();
    g_lua.init();
    registerFrameworkLuaFunctions();
    g_lua.runBuffer(kSandbox, "=sandbox");
    g_ui.init();
    buildTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MWMLDocument::sharedVariables().clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    g_ui.loadUIFromString(text, g_panel);
    g_dispatcher.poll();
    layOutFlexBoxes(g_panel);
    g_dispatcher.poll();

    // Back to the tree as it was, for the next input.
    g_ui.clearStyles();
    g_ui.getRootWidget()->destroyChildren();
    g_dispatcher.poll();
    buildTree();
    // What only Lua still holds goes now, so that every input ends with what the tree started with.
    g_lua.collectGarbage();
    return 0;
}
