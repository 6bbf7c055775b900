#pragma once

#include <string>
#include <string_view>

// A script's URL split for the wire. All four fields are empty when the URL is not of the accepted form.
struct UrlParts
{
    std::string scheme; // as written, "http" when the URL has none
    std::string host;   // without the port; never holds "/", " " or ":"
    std::string port;   // decimal digits; from the scheme when the URL gives none
    std::string path;   // from the first "/" after host and port to the end, query included

    bool empty() const { return host.empty(); }
    // TLS follows the scheme, whatever the port: https and wss, in any case.
    bool secure() const;
};

// Accepts [scheme "://"] host [":" digits] "/" [rest], the scheme being http, https, ws or wss in any case
// and the rest free of line breaks. Anything else gives the empty parts.
UrlParts parseUrl(std::string_view url);
