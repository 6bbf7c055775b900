#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/layouts/uigridlayout.h"
#include "framework/ui/layouts/uihorizontallayout.h"
#include "framework/ui/layouts/uiverticallayout.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uiwidget.h"

#include <array>
#include <string>
#include <string_view>

// The structure keys: which layout places the widget's children, and how the widget's parent places it.

void UIWidget::applyStyleLayout(const MWMLNodePtr& node)
{
    // "layout: grid", or a node whose "type" names the layout beside the layout's own attributes.
    std::string type = node->value<std::string>();
    if (type.empty()) type = node->valueAt<std::string>("type", "");
    if (!type.empty()) {
        UILayoutPtr layout;
        if (type == "horizontalBox")
            layout = std::make_shared<UIHorizontalLayout>(self());
        else if (type == "verticalBox")
            layout = std::make_shared<UIVerticalLayout>(self());
        else if (type == "grid")
            layout = std::make_shared<UIGridLayout>(self());
        else if (type == "anchor")
            layout = std::make_shared<UIAnchorLayout>(self());
        else
            throw MWMLException(*node, "cannot determine layout type");
        setLayout(layout);
    }
    if (!node->hasChildren()) return;
    // Attributes without a type are meant for the widget's layout: the one every widget gets with its first
    // child, made now when there is none yet.
    ensureLayout();
    m_layout->applyStyle(node);
}

void UIWidget::applyStyleAnchor(std::string_view what, const MWMLNodePtr& node)
{
    if (!m_parent) {
        // Later applications, such as state styles, may reach a widget that has left its parent.
        if (hasProperty(PropFirstOnStyle))
            throw MWMLException(*node, "cannot create anchor, there is no parent widget!");
        return;
    }
    if (!getAnchoredLayout())
        throw MWMLException(*node, "cannot create anchor, the parent widget doesn't use anchor layout!");

    const std::string value = node->value<std::string>();
    if (what == "fill") {
        fill(value);
        return;
    }
    if (what == "centerIn") {
        centerIn(value);
        return;
    }
    const Fw::AnchorEdge anchoredEdge = Fw::translateAnchorEdge(what);
    if (value == "none") {
        removeAnchor(anchoredEdge);
        return;
    }
    // "widget.edge": exactly two pieces between the points.
    std::array<std::string_view, 2> target;
    size_t pieces = 0;
    forEachStyleWord(value, ".", [&](std::string_view piece) {
        if (pieces < target.size()) target[pieces] = piece;
        ++pieces;
    });
    if (pieces != target.size()) throw MWMLException(*node, "invalid anchor description");
    const Fw::AnchorEdge hookedEdge = Fw::translateAnchorEdge(target[1]);
    if (anchoredEdge == Fw::AnchorNone) throw MWMLException(*node, "invalid anchor edge");
    if (hookedEdge == Fw::AnchorNone) throw MWMLException(*node, "invalid anchor target edge");
    addAnchor(anchoredEdge, std::string(target[0]), hookedEdge);
}
