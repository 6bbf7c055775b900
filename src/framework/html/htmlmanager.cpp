/*
 * Defines the global manager and forwards fragment creation to the installed engine, if there is
 * one.
 */
#include "framework/html/htmlmanager.h"

#include "framework/html/htmlengine.h"

HtmlManager g_html;

UIWidgetPtr HtmlManager::createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId)
{
    return m_engine ? m_engine->createWidgetFromHTML(html, parent, documentId) : nullptr;
}
