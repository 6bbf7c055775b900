#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luainterface.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/uiwidget.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view kAnchorPrefix = "anchors.";

} // namespace

void UIWidget::parseBaseStyle(const StyleAttributes& attributes)
{
    if (attributes.has(StyleAttributes::LuaFields)) applyLuaFieldAttributes(attributes);
    applyAttributes(attributes);
}

void UIWidget::applyLuaFieldAttributes(const StyleAttributes& attributes)
{
    for (const StyleAttribute& entry : attributes.list) {
        const MWMLNodePtr& attribute = entry.node;
        const std::string_view marked = attribute->tagView();
        if (StyleAttributes::kindOfTag(marked) != StyleAttributes::LuaFields) continue;
        // Functions are set once, by the widget's first style; values at every application.
        const bool function = marked.front() == '@';
        if (function && !hasProperty(PropFirstOnStyle)) continue;
        // A copy: the script run below may retag the node.
        const std::string tag(marked);
        const std::string chunkName = fmt::format("@{}: [{}]", attribute->source(), tag);
        std::string code = attribute->value<std::string>();
        if (function) {
            g_lua.loadFunction(code, chunkName);
        } else {
            stdext::trim(code);
            // A colour code such as "#ff0000" stays text.
            if (code.starts_with('#'))
                g_lua.pushString(code);
            else
                g_lua.evaluateExpression(code, chunkName);
        }
        const std::string field = tag.substr(1);
        luaSetField(field);
        markLuaFieldPresent(field);
    }
}

void UIWidget::applyAttributes(const StyleAttributes& attributes)
{
    for (const StyleAttribute& attribute : attributes.list) {
        // A handler of an earlier attribute may have destroyed the widget.
        if (isDestroyed()) return;
        if (attribute.readIn(StylePass::Base)) {
            attribute.read(*this, attribute.node);
        } else if (!attribute.read) {
            const std::string_view tag = attribute.node->tagView();
            if (tag.starts_with(kAnchorPrefix)) applyStyleAnchor(tag.substr(kAnchorPrefix.size()), attribute.node);
        }
    }
}
