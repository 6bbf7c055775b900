#pragma once

#include "framework/core/logger.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The lines that g_logger wrote after the mark was made, read from its history (set up a callback of its own
// only for the moment of reading).
class LogMark
{
public:
    LogMark() : m_start(all().size()) {}

    std::vector<std::string> lines() const
    {
        auto everything = all();
        const size_t start = std::min(m_start, everything.size());
        return {everything.begin() + static_cast<std::ptrdiff_t>(start), everything.end()};
    }
    // How many of the lines contain the text.
    size_t count(std::string_view text) const
    {
        const auto since = lines();
        return static_cast<size_t>(std::count_if(
            since.begin(), since.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

private:
    static std::vector<std::string> all()
    {
        std::vector<std::string> lines;
        g_logger.setOnLog([&lines](Fw::LogLevel, std::string_view line, int64_t) { lines.emplace_back(line); });
        g_logger.fireOldMessages();
        g_logger.setOnLog(nullptr);
        return lines;
    }

    size_t m_start;
};
