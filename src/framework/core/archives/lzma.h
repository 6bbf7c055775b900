#pragma once

#include "framework/core/resources/resourcesettings.h"

#include <string>
#include <string_view>

// Decodes a whole .xz or .lzma stream held in memory (liblzma's automatic format detection) into output,
// within the output and memory bounds of the limits. Failures are logged; output then holds no result.
bool decodeLzma(std::string_view input, std::string& output, const ArchiveLimits& limits);
