#include "framework/graphics/fonts/freetypeerrors.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

struct ErrorText
{
    int code;
    const char* text;
};

// The header defines its table through these macros when it is included again with them set.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST                                                                                              \
    {                                                                                                                  \
        0, nullptr                                                                                                     \
    }                                                                                                                  \
    }                                                                                                                  \
    ;
constexpr ErrorText kErrorTexts[] =
#include FT_ERRORS_H

} // namespace

std::string freeTypeErrorText(int error)
{
    // Modules may set their own bits above the base code.
    const int base = error & 0xFF;
    for (const ErrorText& entry : kErrorTexts)
        if (entry.text && entry.code == base) return entry.text;
    return fmt::format("FreeType error {}", error);
}
