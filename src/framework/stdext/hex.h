#pragma once

#include <string>
#include <string_view>

namespace stdext {

// Lower-case hexadecimal, two digits per byte.
std::string to_hex(std::string_view bytes);

} // namespace stdext
