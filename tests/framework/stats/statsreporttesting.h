#pragma once

#include <sstream>
#include <string>
#include <vector>

// The reports as scripts read them: lines, and the "|"-separated fields of a plain line.
inline std::vector<std::string> reportLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> reportFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '|');)
        fields.push_back(field);
    return fields;
}
