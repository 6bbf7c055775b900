/*
 * Reads the style keys of the effect and missile widgets. A widget tries its own tags first and
 * leaves the others to applyCommonStyleKey, whose false for an unknown tag can be ignored because
 * the base class then receives the whole style.
 */
#include "client/widgets/uieffect.h"
#include "client/widgets/uimissile.h"
#include "framework/core/markup/mwmlnode.h"

// The id and the visible flag are stored apart, so their keys may stand in either order, and
// hiding an effect does not drop it.
void UIEffect::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "effect-id")
            setEffectId(node->value<int>());
        else if (tag == "effect-visible")
            setEffectVisible(node->value<bool>());
        else
            applyCommonStyleKey(tag, *node);
    }
    UIWidget::onStyleApply(styleName, styleNode);
}

void UIMissile::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    // In the style's order: a direction before the id is replaced by the South that a new id sets.
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "missile-id")
            setMissileId(node->value<int>());
        else if (tag == "missile-visible")
            setMissileVisible(node->value<bool>());
        else if (tag == "direction")
            setDirection(static_cast<Mwk::Direction>(node->value<int>()));
        else
            applyCommonStyleKey(tag, *node);
    }
    UIWidget::onStyleApply(styleName, styleNode);
}
