#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The image files loaded since the last memory report, counted per directory (`g_imageLoadStatistics`).
// Image::load adds to it from any thread; the texture manager's report takes it.
class ImageLoadStatistics
{
public:
    struct Entry
    {
        uint64_t count = 0;
        uint64_t bytes = 0;
    };

    void add(std::string_view path, uint64_t bytes);
    // Everything counted so far, leaving the statistics empty.
    std::map<std::string, Entry> take();

    // The path up to its fourth '/' after the first character (excluded), or the whole path when it has
    // fewer: /a/b/c/d/e.png counts under /a/b/c/d.
    static std::string keyOf(std::string_view path);

private:
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

extern ImageLoadStatistics g_imageLoadStatistics;
