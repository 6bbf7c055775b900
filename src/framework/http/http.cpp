#include "framework/http/http.h"

Http g_http;

namespace {
std::string_view withoutLeadingSlash(std::string_view path)
{
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}
} // namespace

HttpResultPtr Http::getFile(std::string_view path) const
{
    const auto it = m_downloads.find(std::string(withoutLeadingSlash(path)));
    return it == m_downloads.end() ? nullptr : it->second;
}

void Http::storeDownload(std::string_view path, HttpResultPtr result)
{
    m_downloads[std::string(withoutLeadingSlash(path))] = std::move(result);
}
