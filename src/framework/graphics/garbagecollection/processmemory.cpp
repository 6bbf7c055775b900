/*
 * Reads the process's memory figures from the kernel's text files and hands free heap memory back
 * through malloc_trim. privateBytes loads a whole file into a string and lets sumOfFieldsInBytes
 * add up the named lines, turning to a second file when the first gives 0.
 */
#include "framework/graphics/garbagecollection/processmemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace {

std::string readProcFile(const char* path)
{
    // A file that cannot be opened gives an empty string, which sums to 0 and so leads
    // privateBytes to its fallback.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

namespace ProcessMemory {

uint64_t sumOfFieldsInBytes(std::string_view text, std::initializer_list<std::string_view> fields)
{
    uint64_t kilobytes = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties the text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        bool wanted = false;
        for (const std::string_view field : fields)
            wanted = wanted || name == field;
        if (!wanted) continue;
        std::string_view value = line.substr(colon + 1);
        // For a value of blanks only, the search returns npos; the min limits the cut to the
        // value's length.
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        uint64_t number = 0;
        // Parsing stops at the first non-digit, so "Private_Dirty: 120 kB" adds 120, or 122,880
        // bytes in the result.
        if (std::from_chars(value.data(), value.data() + value.size(), number).ec == std::errc()) kilobytes += number;
    }
    return kilobytes * 1024;
}

uint64_t privateBytes()
{
    if (const uint64_t bytes =
            sumOfFieldsInBytes(readProcFile("/proc/self/smaps_rollup"), {"Private_Clean", "Private_Dirty"}))
        return bytes;
    return sumOfFieldsInBytes(readProcFile("/proc/self/status"), {"RssAnon"});
}

void trimHeap()
{
    malloc_trim(0);
}

} // namespace ProcessMemory
