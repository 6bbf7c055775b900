#pragma once

#include "framework/ui/declarations.h"

#include <cstdint>
#include <string>
#include <vector>

// What the widget tree asks of the HTML front end: widgets made from markup, and nodes found by CSS selector.
// The front end installs its engine on `g_html`; until one is installed no widget belongs to a document, so
// nothing asks. Logic thread only.
class HtmlEngine
{
public:
    virtual ~HtmlEngine() = default;

    // Parses the fragment and makes its widgets under the parent, which belongs to the document of that id;
    // the widget of the fragment's last top-level element, or null when the fragment makes none. A pending
    // insert index of the parent places the first new widget (and its node) there.
    virtual UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent,
                                             uint32_t documentId) = 0;
    // The nodes below `scope` (never `scope` itself) that match the selector list: the first one, or all of
    // them in query order.
    virtual HtmlNodePtr querySelector(const HtmlNodePtr& scope, const std::string& selector) = 0;
    virtual std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& scope, const std::string& selector) = 0;
};
