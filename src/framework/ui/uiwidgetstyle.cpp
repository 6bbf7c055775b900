#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>
#include <vector>

namespace {
// Far more than any style needs to settle its states.
constexpr uint8_t kMaxRestyles = 16;
} // namespace

void UIWidget::setStyle(const std::string& styleName)
{
    if (isDestroyed()) return;
    const MWMLNodePtr style = g_ui.getStyle(styleName);
    if (!style) {
        g_logger.traceError("unable to retrieve style '{}': not a defined style", styleName);
        return;
    }
    // The widget's own copy: "!" expressions rewrite it, and the registry stays as declared.
    const MWMLNodePtr copy = style->clone();
    applyStyle(copy);
    m_style = copy;
    updateStyle();
}

void UIWidget::setStyleFromNode(const MWMLNodePtr& styleNode)
{
    if (isDestroyed() || !styleNode) return;
    applyStyle(styleNode);
    m_style = styleNode;
    updateStyle();
}

void UIWidget::mergeStyle(const MWMLNodePtr& styleNode)
{
    if (isDestroyed() || !styleNode) return;
    applyStyle(styleNode);
    // A widget without a style merges into an empty one, and stays without a style name.
    if (!m_style) m_style = MWMLNode::create();
    const std::string name = m_style->tag();
    const std::string source = m_style->source();
    m_style->merge(*styleNode);
    m_style->setTag(name);
    m_style->setSource(source);
    updateStyle();
}

void UIWidget::applyStyle(const MWMLNodePtr& styleNode)
{
    if (isDestroyed() || !styleNode || styleNode->size() == 0) return;
    // A handler may drop the last owner of the widget.
    const UIWidgetPtr keepAlive = self();
    // Kept as it was, so that an application nested in another one does not end the outer one's.
    const bool outerApplication = hasProperty(PropUpdatingStyle);
    setProperty(PropUpdatingStyle, true);
    try {
        evaluateStyleExpressions(styleNode);
        onStyleApply(styleNode->tag(), styleNode);
        callLuaField("onStyleApply", styleNode->tag(), styleNode);
        if (hasProperty(PropFirstOnStyle)) {
            focusOnFirstStyle();
            setProperty(PropFirstOnStyle, false);
        }
    } catch (const std::exception& e) {
        g_logger.traceError("failed to apply style to widget '{}': {}", m_id, e.what());
    }
    setProperty(PropUpdatingStyle, outerApplication);
}

void UIWidget::evaluateStyleExpressions(const MWMLNodePtr& styleNode)
{
    // Most styles hold no expression: looked for in place, before a copy of the children that the scripts
    // run below cannot disturb.
    bool anyExpression = false;
    styleNode->forEachChild([&](const MWMLNodePtr& child) { anyExpression |= child->tagView().starts_with('!'); });
    if (!anyExpression) return;
    for (const MWMLNodePtr& child : styleNode->children()) {
        const std::string tag = child->tag();
        if (tag.empty() || tag.front() != '!') continue;
        const std::string chunkName = fmt::format("@{}: [{}]", child->source(), tag);
        g_lua.evaluateExpression(fmt::format("tostring({})", child->value<std::string>()), chunkName);
        std::string result = g_lua.popString();
        child->setTag(tag.substr(1));
        child->setValue(std::move(result));
    }
}

void UIWidget::focusOnFirstStyle()
{
    if (!hasProperty(PropFocusable) || !hasProperty(PropVisible) || !hasProperty(PropEnabled) || !m_parent) return;
    const bool takesFirstFocus = !m_parent->m_focusedChild && m_parent->m_autoFocusPolicy == Fw::AutoFocusFirst;
    if (takesFirstFocus || m_parent->m_autoFocusPolicy == Fw::AutoFocusLast) focus();
}

void UIWidget::updateStyle()
{
    if (isDestroyed()) return;
    const bool nested = hasProperty(PropUpdatingStyle);
    if (nested) {
        // A state changed by an attribute restyles once, after the application, instead of recursing into it;
        // a further change while that restyle is queued restyles at once. State styles that keep flipping
        // their own states would go on for ever, in a row of queued restyles or in nested ones.
        const bool queue = !hasProperty(PropStyleUpdatePending);
        if (queue ? m_queuedRestyles >= kMaxRestyles : m_nestedRestyles >= kMaxRestyles) {
            g_logger.warning("stopped restyling widget '{}': its state styles keep changing its states", m_id);
            m_queuedRestyles = 0;
            return;
        }
        if (queue) {
            g_dispatcher.deferEvent([widget = self()] { widget->runQueuedRestyle(); });
            setProperty(PropStyleUpdatePending, true);
            return;
        }
    }
    if (!m_style) return;
    MWMLNodePtr newStateStyle = computeStateStyle();
    if (nested) ++m_nestedRestyles;
    applyStyle(newStateStyle);
    if (nested) --m_nestedRestyles;
    m_stateStyle = std::move(newStateStyle);
}

void UIWidget::runQueuedRestyle()
{
    setProperty(PropStyleUpdatePending, false);
    ++m_queuedRestyles;
    updateStyle();
    // The row ends with a restyle that queued no other.
    if (!hasProperty(PropStyleUpdatePending)) m_queuedRestyles = 0;
}

MWMLNodePtr UIWidget::computeStateStyle() const
{
    // Made only for something to put in: a widget computes its state style at every state change, and most
    // of the time no state style applies.
    MWMLNodePtr stateStyle;
    const auto target = [&stateStyle]() -> MWMLNode& {
        if (!stateStyle) stateStyle = MWMLNode::create();
        return *stateStyle;
    };
    // What the last state style changed goes back to the style's value; what only it defined stays.
    // Read in place: only the new node changes here, and no script runs.
    if (m_stateStyle) {
        m_stateStyle->forEachChild([&](const MWMLNodePtr& changed) {
            if (const MWMLNodePtr own = m_style->get(changed->tag())) target().addChild(own->clone());
        });
    }
    m_style->forEachChild([&](const MWMLNodePtr& child) {
        const std::string_view tag = child->tagView();
        if (tag.starts_with('$') && matchesStateConditions(tag.substr(1))) target().merge(*child);
    });
    return stateStyle;
}

bool UIWidget::matchesStateConditions(std::string_view conditions) const
{
    // Read in place: a state style is matched at every state change.
    bool matches = true;
    forEachStyleWord(conditions, " ", [&](std::string_view condition) {
        const bool negated = condition.front() == '!';
        if (matches && hasState(Fw::translateState(negated ? condition.substr(1) : condition)) == negated)
            matches = false;
    });
    return matches;
}

void UIWidget::onStyleApply(const std::string&, const MWMLNodePtr& styleNode)
{
    if (isDestroyed()) return;
    // One copy of the attributes for every pass, their keys looked up once: a handler that changes the style's
    // children does not change the list the passes read.
    const StyleAttributes attributes = styleAttributesOf(*styleNode);
    // The first "id" among them names the widget before any pass runs.
    const auto id = std::find_if(attributes.list.begin(), attributes.list.end(),
                                 [](const StyleAttribute& attribute) { return attribute.node->tagView() == "id"; });
    if (id != attributes.list.end()) setId(id->node->value<std::string>());
    parseBaseStyle(attributes);
    parseImageStyle(attributes);
    parseTextStyle(attributes);
    parseCustomStyle(styleNode);
    repaint();
}

StyleAttributes UIWidget::styleAttributesOf(const MWMLNode& styleNode)
{
    static const StyleKeyTable keys = makeStyleKeyTable({{StylePass::Base, baseStyleKeys()},
                                                         {StylePass::Base, boxStyleKeys()},
                                                         {StylePass::Image, imageStyleKeys()},
                                                         {StylePass::Text, textStyleKeys()}});
    StyleAttributes attributes;
    attributes.list.reserve(static_cast<size_t>(styleNode.size()));
    styleNode.forEachChild([&](const MWMLNodePtr& child) {
        StyleAttribute& attribute = attributes.list.emplace_back(StyleAttribute{child});
        const std::string_view tag = child->tagView();
        if (const auto key = keys.find(tag); key != keys.end()) {
            attribute.pass = key->second.pass;
            attribute.read = key->second.read;
            if (attribute.pass == StylePass::Image) attributes.holds |= StyleAttributes::ImageKeys;
            if (attribute.pass == StylePass::Text) attributes.holds |= StyleAttributes::TextKeys;
            return;
        }
        attributes.holds |= StyleAttributes::kindOfTag(tag);
    });
    return attributes;
}

void UIWidget::parseCustomStyle(const MWMLNodePtr&) {}

std::string UIWidget::getStyleName() const
{
    return m_style ? m_style->tag() : std::string();
}
