/*
 * Turns the children of a style node into the list the style passes share, in document order, each
 * child paired with the pass and reader of its tag.
 */
#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/uiwidget.h"

std::vector<StyleAttribute> UIWidget::styleAttributesOf(const MWMLNode& styleNode)
{
    // Built on the first call and then shared by all widgets. For a key in two lists, the earlier
    // list wins.
    static const StyleKeyTable keys = makeStyleKeyTable({{StylePass::Base, baseStyleKeys()},
                                                         {StylePass::Base, boxStyleKeys()},
                                                         {StylePass::Image, imageStyleKeys()},
                                                         {StylePass::Text, textStyleKeys()}});
    std::vector<StyleAttribute> attributes;
    attributes.reserve(static_cast<size_t>(styleNode.size()));
    styleNode.forEachChild([&](const MWMLNodePtr& child) {
        StyleAttribute& attribute = attributes.emplace_back(StyleAttribute{child});
        // An unknown tag stays in the list with a null reader; applyAttributes looks among those
        // for anchors.
        if (const auto key = keys.find(child->tagView()); key != keys.end()) {
            attribute.pass = key->second.pass;
            attribute.read = key->second.read;
        }
    });
    return attributes;
}
