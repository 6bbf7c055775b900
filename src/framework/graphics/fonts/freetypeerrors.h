#pragma once

#include <string>

// What a FreeType error code means, in FreeType's own words. Debian builds FreeType without its error
// strings (FT_Error_String answers null there), so the texts come from FreeType's header table instead.
std::string freeTypeErrorText(int error);
