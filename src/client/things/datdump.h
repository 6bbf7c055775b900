#pragma once

#include "client/things/thingcategory.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ThingType;

// A tool mode that writes every thing type of one thing-type file as a JSON document, for inspection and for
// other tools. It sets up and tears down only what it uses; start-up does not offer it.
struct DatDumpOptions
{
    std::string datPath;
    // Empty: standard output.
    std::string outputPath;
    int32_t clientVersion{0};
    bool compact{false};
};

// "name=value" gives the value; "name" followed by another argument gives that argument, which is removed.
std::optional<std::string> readOptionValue(std::vector<std::string>& arguments, size_t index, std::string_view name);
// Nothing when no argument starts the dump; otherwise its options, with its arguments removed. Every other
// argument but the program path is refused (std::runtime_error); a version that is no number throws
// std::invalid_argument or std::out_of_range.
std::optional<DatDumpOptions> parseDatDumpArgs(std::vector<std::string>& arguments);
// Every failure throws.
bool runDatDump(const DatDumpOptions& options);
nlohmann::ordered_json thingTypeToJson(const ThingType& type, ThingCategory category, uint16_t id);
std::string categoryName(ThingCategory category);
