#include "framework/html/htmlmanager.h"

HtmlManager g_html;
