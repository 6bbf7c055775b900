/*
 * Tallies loaded bytes and files in one map shared by threads: add() turns the path into a
 * directory key and raises that entry, and take() swaps the map for an empty one under the same
 * mutex.
 */
#include "framework/graphics/imageloadstatistics.h"

#include <utility>

ImageLoadStatistics g_imageLoadStatistics;

void ImageLoadStatistics::add(std::string_view path, uint64_t bytes)
{
    // Built before locking, so copying the path keeps no other thread waiting.
    std::string key = keyOf(path);
    const std::lock_guard lock(m_mutex);
    Entry& entry = m_entries[std::move(key)];
    ++entry.count;
    entry.bytes += bytes;
}

std::map<std::string, ImageLoadStatistics::Entry> ImageLoadStatistics::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_entries, {});
}

std::string ImageLoadStatistics::keyOf(std::string_view path)
{
    constexpr int kDepth = 4;
    size_t found = 0;
    for (int i = 0; i < kDepth; ++i) {
        found = path.find('/', found + 1);
        if (found == std::string_view::npos) return std::string(path);
    }
    return std::string(path.substr(0, found));
}
