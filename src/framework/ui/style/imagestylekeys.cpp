/*
 * Maps the image attributes of a style to the widget's image setters. The key table goes into the
 * lookup that styleAttributesOf builds, so parseImageStyle finds a reader already attached to each
 * attribute and only has to call it. Readers run in the order of the attribute list, not of the
 * table. The smoothing attribute has no reader here and is picked out by its tag.
 */
#include "framework/core/markup/mwmlnode.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/uiwidget.h"

#include <vector>

// The image attributes, read after the base attributes and before the text.

namespace {

constexpr std::string_view kBase64Scheme = "base64";

// "base64:<data>", a file relative to the style's document or absolute, or "none" (also empty) for no image.
void applyImageSource(UIWidget& widget, const MWMLNodePtr& node)
{
    const std::vector<std::string> parts = stdext::split(styleText(node), ":");
    const bool base64 = parts.size() >= 2 && parts[0] == kBase64Scheme;
    // The empty list is tested before anything is indexed. "base64:QUJD" splits into two pieces
    // and yields QUJD, while a lone "none" is taken whole.
    const std::string source = parts.empty() ? "" : parts.size() >= 2 ? parts[1] : parts[0];
    if (source.empty() || source == "none") {
        widget.setImageSource("");
        return;
    }
    // Base64 data is not a path and passes through unresolved; a file name is resolved against the
    // document the node came from.
    widget.setImageSource(base64 ? source : stdext::resolve_path(source, node->source()), base64);
}

} // namespace

std::span<const StyleKey> UIWidget::imageStyleKeys()
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    // Static, because the returned span points into this array and must stay valid after the call.
    static constexpr StyleKey imageKeys[] = {
        {"image-source", applyImageSource},
        {"image-offset-x", [](W& w, N n) { w.setImageOffsetX(n->value<int>()); }},
        {"image-offset-y", [](W& w, N n) { w.setImageOffsetY(n->value<int>()); }},
        {"image-offset", [](W& w, N n) { w.setImageOffset(n->value<Point>()); }},
        {"image-width", [](W& w, N n) { w.setImageWidth(n->value<int>()); }},
        {"image-height", [](W& w, N n) { w.setImageHeight(n->value<int>()); }},
        {"image-size", [](W& w, N n) { w.setImageSize(n->value<Size>()); }},
        {"image-rect", [](W& w, N n) { w.setImageRect(n->value<Rect>()); }},
        {"image-clip", [](W& w, N n) { w.setImageClip(n->value<Rect>()); }},
        {"image-fixed-ratio", [](W& w, N n) { w.setImageFixedRatio(n->value<bool>()); }},
        {"image-repeated", [](W& w, N n) { w.setImageRepeated(n->value<bool>()); }},
        {"image-color", [](W& w, N n) { w.setImageColor(n->value<Color>()); }},
        {"image-border-top", [](W& w, N n) { w.setImageBorderTop(n->value<int>()); }},
        {"image-border-right", [](W& w, N n) { w.setImageBorderRight(n->value<int>()); }},
        {"image-border-bottom", [](W& w, N n) { w.setImageBorderBottom(n->value<int>()); }},
        {"image-border-left", [](W& w, N n) { w.setImageBorderLeft(n->value<int>()); }},
        {"image-border", [](W& w, N n) { w.setImageBorder(n->value<int>()); }},
        {"image-auto-resize", [](W& w, N n) { w.setImageAutoResize(n->value<bool>()); }},
        {"image-individual-animation", [](W& w, N n) { w.setImageIndividualAnimation(n->value<bool>()); }},
    };
    return imageKeys;
}

void UIWidget::parseImageStyle(const StyleAttributes& attributes)
{
    // The filtering first, so that a source in the same style loads with it.
    if (attributes.has(StyleAttributes::ImageSmooth)) {
        // The walk does not stop at a match, so the last of several values wins.
        for (const StyleAttribute& attribute : attributes.list)
            if (attribute.node->tagView() == "image-smooth") setImageSmooth(attribute.node->value<bool>());
    }
    if (!attributes.has(StyleAttributes::ImageKeys)) return;
    for (const StyleAttribute& attribute : attributes.list) {
        // Tested before each entry, not once, because an earlier reader may have led to the
        // widget's destruction.
        if (isDestroyed()) return;
        if (attribute.readIn(StylePass::Image)) attribute.read(*this, attribute.node);
    }
}
