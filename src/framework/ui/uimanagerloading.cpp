#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platform.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uistylefiles.h"
#include "framework/ui/uiwidget.h"

#include <fmt/format.h>
#include <sstream>

namespace {

// Deeper nesting is most often a style that contains itself, which would never end; the node's line shows
// which.
constexpr int kMaxWidgetNesting = 100;
thread_local int t_widgetNesting = 0;

struct NestingGuard
{
    explicit NestingGuard(const MWMLNode& widgetNode)
    {
        if (t_widgetNesting >= kMaxWidgetNesting)
            throw stdext::exception("widget '{}' at {} would be nested {} levels deep, more than the {} allowed: "
                                    "flatten the layout, or make sure no style contains itself",
                                    widgetNode.tag(), widgetNode.source(), t_widgetNesting + 1, kMaxWidgetNesting);
        ++t_widgetNesting;
    }
    ~NestingGuard() { --t_widgetNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// Only a table is asked for its "create": indexing any other value would raise a Lua error outside a protected
// call.
UIWidgetPtr createWidgetOfClass(const std::string& widgetClass)
{
    g_lua.getGlobal(widgetClass);
    const bool isTable = g_lua.isTable(-1);
    g_lua.pop();
    if (!isTable) return nullptr;
    try {
        return g_lua.callGlobalField<UIWidgetPtr>(widgetClass, "create");
    } catch (const std::exception&) {
        // Something that is not a widget came back.
        return nullptr;
    }
}

} // namespace

UIWidgetPtr UIManager::createWidget(const std::string& styleName, const UIWidgetPtr& parent)
{
    try {
        return createWidgetFromMWML(MWMLNode::create(styleName), parent);
    } catch (const std::exception& e) {
        g_logger.error("failed to create widget from style '{}': {}", styleName, e.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::createWidgetFromMWML(const MWMLNodePtr& widgetNode, const UIWidgetPtr& parent)
{
    const NestingGuard nesting(*widgetNode);
    const MWMLNodePtr registeredStyle = getStyle(widgetNode->tag());
    if (!registeredStyle) throw stdext::exception("'{}' is not a defined style", widgetNode->tag());

    // The widget node's attributes over the style's, and its child widgets after the style's.
    const MWMLNodePtr styleNode = registeredStyle->clone();
    styleNode->merge(*widgetNode);

    const std::string widgetClass = styleNode->valueAt<std::string>("__class");
    const UIWidgetPtr widget = createWidgetOfClass(widgetClass);
    if (!widget) throw stdext::exception("unable to create widget of type '{}'", widgetClass);

    if (parent) {
        const int32_t insertIndex = parent->getInsertIndex();
        if (insertIndex >= 0) {
            parent->setInsertIndex(-1);
            parent->insertChild(insertIndex, widget);
        } else {
            parent->addChild(widget);
        }
        // A class whose "create" hands back a widget that already holds the parent (the root, say) is refused
        // by the tree, and that widget is not this load's to style or to destroy.
        if (widget->getParent() != parent)
            throw stdext::exception("the '{}' that '{}.create' returned cannot be a child of '{}'", widget->getId(),
                                    widgetClass, parent->getId());
    }

    try {
        widget->callLuaField("onCreate");
        widget->setStyleFromNode(styleNode);

        // The style keeps only attributes: each child declaration leaves it once its widget exists. The copy
        // of the list that the loop needs is made only when there is a declaration.
        bool declaresChildren = false;
        styleNode->forEachChild([&](const MWMLNodePtr& child) { declaresChildren |= !child->isUnique(); });
        if (declaresChildren) {
            for (const MWMLNodePtr& child : styleNode->children()) {
                if (child->isUnique()) continue;
                createWidgetFromMWML(child, widget);
                styleNode->removeChild(child);
            }
        }

        widget->callLuaField("onSetup");
    } catch (...) {
        // A failed load leaves no half-built widget behind.
        if (!widget->isDestroyed() && widget != m_rootWidget) widget->destroy();
        throw;
    }
    return widget;
}

UIWidgetPtr UIManager::loadUI(const std::string& file, const UIWidgetPtr& parent)
{
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(g_resources.guessFilePath(file, "mwui"));
        // Every style of the document is registered before anything is created, wherever it stands.
        MWMLNodePtr mainNode;
        for (const MWMLNodePtr& node : document->children()) {
            const std::string tag = node->tag();
            if (tag.starts_with('&')) continue;
            if (isStyleDeclaration(tag)) {
                importStyleFromNode(node);
            } else {
                if (mainNode) throw stdext::exception("cannot have multiple main widgets in mwui files");
                mainNode = node;
            }
        }

        try {
            if (const MWMLNodePtr deviceNode = loadDeviceUI(file, g_platform.getDevice().type)) mainNode = deviceNode;
        } catch (const std::exception& e) {
            g_logger.log(Fw::LogFine, fmt::format("no device ui found for '{}', reason: '{}'", file, e.what()));
        }
        try {
            if (const MWMLNodePtr osNode = loadOsUI(file, g_platform.getDevice().os)) mainNode = osNode;
        } catch (const std::exception& e) {
            g_logger.log(Fw::LogFine, fmt::format("no os ui found for '{}', reason: '{}'", file, e.what()));
        }

        if (!mainNode) {
            g_logger.debug("failed to load a widget from '{}'", file);
            return nullptr;
        }
        return createWidgetFromMWML(mainNode, parent);
    } catch (const std::exception& e) {
        g_logger.error("failed to load UI from '{}': {}", file, e.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::loadUIFromString(const std::string& data, const UIWidgetPtr& parent)
{
    try {
        std::istringstream in(data);
        const MWMLDocumentPtr document = MWMLDocument::parse(in, "(string)");
        // Each node takes effect where it stands: a style declared below the main widget is not there yet when
        // the main widget is created.
        UIWidgetPtr widget;
        for (const MWMLNodePtr& node : document->children()) {
            const std::string tag = node->tag();
            if (tag.starts_with('&')) continue;
            if (isStyleDeclaration(tag)) {
                importStyleFromNode(node);
            } else {
                if (widget) throw stdext::exception("cannot have multiple main widgets in mwui files");
                widget = createWidgetFromMWML(node, parent);
            }
        }
        return widget;
    } catch (const std::exception& e) {
        g_logger.error("failed to load UI from string: {}", e.what());
        return nullptr;
    }
}

MWMLNodePtr UIManager::findMainWidgetNode(const MWMLNodePtr& document)
{
    MWMLNodePtr mainNode;
    for (const MWMLNodePtr& node : document->children()) {
        const std::string tag = node->tag();
        if (tag.starts_with('&') || isStyleDeclaration(tag)) continue;
        if (mainNode) throw stdext::exception("cannot have multiple main widgets in mwui files");
        mainNode = node;
    }
    return mainNode;
}

MWMLNodePtr UIManager::loadDeviceUI(const std::string& file, DeviceType deviceType)
{
    return loadVariantUI(file, g_platform.getDeviceShortName(deviceType), "device");
}

MWMLNodePtr UIManager::loadOsUI(const std::string& file, OperatingSystem osType)
{
    return loadVariantUI(file, g_platform.getOsShortName(osType), "os");
}

MWMLNodePtr UIManager::loadVariantUI(const std::string& file, const std::string& variantName, std::string_view kind)
{
    if (variantName.empty()) return nullptr;
    const std::string variantFile = styleVariantFile(file, variantName);
    const MWMLDocumentPtr document = MWMLDocument::parse(g_resources.guessFilePath(variantFile, "mwui"));
    g_logger.info("found {} style '{}' for '{}'", kind, variantName, styleFileStem(file));
    importStylesFromDocument(document);
    return findMainWidgetNode(document);
}
