#include "framework/html/htmlmanager.h"
#include "framework/html/htmlnode.h"
#include "framework/ui/uiwidget.h"

UIWidgetPtr UIWidget::append(const std::string& markup)
{
    if (!m_htmlNode) return nullptr;
    return g_html.createWidgetFromHTML(markup, self(), m_htmlDocumentId);
}

UIWidgetPtr UIWidget::insert(int32_t index, const std::string& markup)
{
    if (!m_htmlNode) return nullptr;
    m_insertIndex = index;
    UIWidgetPtr widget = append(markup);
    // Markup that made no widget left the index pending; the next child made for any other reason would take
    // its place.
    m_insertIndex = -1;
    return widget;
}

UIWidgetPtr UIWidget::html(const std::string& markup)
{
    if (!m_htmlNode) return nullptr;
    destroyChildren();
    return append(markup);
}

UIWidgetList UIWidget::querySelectorAll(const std::string& selector) const
{
    UIWidgetList widgets;
    if (!m_htmlNode) return widgets;
    for (const HtmlNodePtr& node : m_htmlNode->querySelectorAll(selector))
        if (node->getWidget()) widgets.push_back(node->getWidget());
    return widgets;
}

UIWidgetPtr UIWidget::querySelector(const std::string& selector) const
{
    if (!m_htmlNode) return nullptr;
    const HtmlNodePtr node = m_htmlNode->querySelector(selector);
    return node ? node->getWidget() : nullptr;
}

size_t UIWidget::remove(const std::string& selector)
{
    const UIWidgetList widgets = querySelectorAll(selector);
    // A match inside an earlier match went with it; destroying it again would run its destroy handlers twice.
    for (const UIWidgetPtr& widget : widgets)
        if (!widget->isDestroyed()) widget->destroy();
    return widgets.size();
}
