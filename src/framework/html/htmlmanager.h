#pragma once

#include "framework/ui/declarations.h"

#include <cstdint>
#include <string>

class HtmlEngine;

// The HTML documents shown as widget trees (`g_html`). Until the HTML front end exists no document is ever
// loaded, so the shut-down has none to destroy; the front end brings the document table and its engine.
class HtmlManager
{
public:
    // Destroys every loaded document.
    void terminate() {}

    // The widget of the fragment's last top-level element made under the parent, or null (also while no
    // engine is installed).
    UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId);

    // The engine must outlive its installation; null uninstalls it.
    void setEngine(HtmlEngine* engine) { m_engine = engine; }
    HtmlEngine* getEngine() const { return m_engine; }

private:
    HtmlEngine* m_engine{nullptr};
};

extern HtmlManager g_html;
