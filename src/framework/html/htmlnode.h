#pragma once

#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One node of an HTML document. A widget made from a document keeps its node, and the widget tree's changes
// are mirrored in the node tree so that both keep the same order.
class HtmlNode : public std::enable_shared_from_this<HtmlNode>
{
public:
    const std::vector<HtmlNodePtr>& getChildren() const { return m_children; }
    HtmlNodePtr getParent() const { return m_parent.lock(); }

    // Each takes the node out of its former parent first.
    void appendChild(const HtmlNodePtr& child);
    void prependChild(const HtmlNodePtr& child) { insertChild(child, 0); }
    // A position past the end appends.
    void insertChild(const HtmlNodePtr& child, size_t position);
    void removeChild(const HtmlNodePtr& child);
    void clearChildren();
    // Takes the node out of its parent.
    void detach();

    // The widget made for the node; it and the node hold each other until the widget is destroyed.
    const UIWidgetPtr& getWidget() const { return m_widget; }
    void setWidget(const UIWidgetPtr& widget) { m_widget = widget; }

    // The nodes below this one that match the CSS selector list, as the installed HTML engine finds them;
    // none without an engine.
    HtmlNodePtr querySelector(const std::string& selector);
    std::vector<HtmlNodePtr> querySelectorAll(const std::string& selector);

    // The node's value of a CSS property; empty when it sets none.
    std::string getStyle(std::string_view property) const;
    // The same without a copy; null when it sets none.
    const std::string* findStyle(std::string_view property) const;
    void setStyle(const std::string& property, std::string value);
    // Whether the style gives "width" (true) or "height" (false) a length of its own, not empty and not
    // "auto"; kept as the styles change, since the layouts ask for every child in every pass.
    bool setsLength(bool width) const { return width ? m_setsWidth : m_setsHeight; }

private:
    std::weak_ptr<HtmlNode> m_parent;
    std::vector<HtmlNodePtr> m_children;
    UIWidgetPtr m_widget;
    absl::flat_hash_map<std::string, std::string> m_styles;
    bool m_setsWidth{false};
    bool m_setsHeight{false};
};
