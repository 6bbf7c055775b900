/*
 * Keeps the HTML node tree consistent and stores each node's styles. Parents own their children
 * while children refer back weakly, so a change of the tree updates both sides, and insertion
 * detaches the child first so that it never sits in two lists. Selector queries are handed to the
 * engine installed on g_html.
 */
#include "framework/html/htmlnode.h"

#include "framework/html/htmlengine.h"
#include "framework/html/htmlmanager.h"

#include <absl/strings/string_view.h>
#include <algorithm>

void HtmlNode::appendChild(const HtmlNodePtr& child)
{
    insertChild(child, m_children.size());
}

void HtmlNode::insertChild(const HtmlNodePtr& child, size_t position)
{
    if (!child || child.get() == this) return;
    child->detach();
    // Clamped after the detach, because moving a child within its own parent shortens the list: in
    // [a, b, c], inserting a at 3 leaves [b, c] and clamps to 2.
    position = std::min(position, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(position), child);
    child->m_parent = weak_from_this();
}

void HtmlNode::removeChild(const HtmlNodePtr& child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    (*it)->m_parent.reset();
    m_children.erase(it);
}

void HtmlNode::clearChildren()
{
    for (const auto& child : m_children)
        child->m_parent.reset();
    m_children.clear();
}

void HtmlNode::detach()
{
    if (const auto parent = m_parent.lock()) parent->removeChild(shared_from_this());
}

HtmlNodePtr HtmlNode::querySelector(const std::string& selector)
{
    HtmlEngine* engine = g_html.getEngine();
    return engine ? engine->querySelector(shared_from_this(), selector) : nullptr;
}

std::vector<HtmlNodePtr> HtmlNode::querySelectorAll(const std::string& selector)
{
    HtmlEngine* engine = g_html.getEngine();
    return engine ? engine->querySelectorAll(shared_from_this(), selector) : std::vector<HtmlNodePtr>();
}

std::string HtmlNode::getStyle(std::string_view property) const
{
    const std::string* value = findStyle(property);
    return value ? *value : std::string();
}

void HtmlNode::setStyle(const std::string& property, std::string value)
{
    // Decided before the value is moved into the map. "50%" sets the flag; "auto" or an empty
    // value clears it but is still stored, so findStyle then returns a pointer, not null.
    const bool setsLength = !value.empty() && value != "auto";
    if (property == "width") m_setsWidth = setsLength;
    if (property == "height") m_setsHeight = setsLength;
    m_styles[property] = std::move(value);
}

const std::string* HtmlNode::findStyle(std::string_view property) const
{
    // abseil's own string view: the map looks it up without making a key string.
    const auto it = m_styles.find(absl::string_view(property.data(), property.size()));
    return it == m_styles.end() ? nullptr : &it->second;
}
