#pragma once

// The HTML documents shown as widget trees (`g_html`). Until the HTML front end exists no document is ever
// loaded, so the shut-down has none to destroy; the front end brings the document table.
class HtmlManager
{
public:
    // Destroys every loaded document.
    void terminate() {}
};

extern HtmlManager g_html;
