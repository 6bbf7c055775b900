#pragma once

#include <cstdint>
#include <string>

// An .xz stream of the data, made by liblzma's encoder at the preset.
std::string xzBytes(const std::string& data, uint32_t preset = 1);
