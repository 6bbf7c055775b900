#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luainterface.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/uiwidget.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view kAnchorPrefix = "anchors.";

} // namespace

void UIWidget::parseBaseStyle(const MWMLNodePtr& styleNode)
{
    const std::vector<MWMLNodePtr> attributes = styleNode->children();
    applyLuaFieldAttributes(attributes);
    applyAttributes(attributes);
}

void UIWidget::applyLuaFieldAttributes(const std::vector<MWMLNodePtr>& attributes)
{
    for (const MWMLNodePtr& attribute : attributes) {
        const std::string tag = attribute->tag();
        if (tag.empty() || (tag.front() != '@' && tag.front() != '&')) continue;
        // Functions are set once, by the widget's first style; values at every application.
        const bool function = tag.front() == '@';
        if (function && !hasProperty(PropFirstOnStyle)) continue;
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

void UIWidget::applyAttributes(const std::vector<MWMLNodePtr>& attributes)
{
    static const StyleKeyTable keys = makeStyleKeyTable({baseStyleKeys(), boxStyleKeys()});
    for (const MWMLNodePtr& attribute : attributes) {
        // A handler of an earlier attribute may have destroyed the widget.
        if (isDestroyed()) return;
        const std::string tag = attribute->tag();
        if (const auto key = keys.find(tag); key != keys.end())
            key->second(*this, attribute);
        else if (tag.starts_with(kAnchorPrefix))
            applyStyleAnchor(std::string_view(tag).substr(kAnchorPrefix.size()), attribute);
    }
}
