// Reads any bytes as a pattern and a text for regexMatch: the first byte says how long the pattern is. Whatever
// both hold, the windowed search finds what searches of the whole rest find, up to where its budget ends the
// call; anything else aborts.
#include "framework/luaengine/regexmatch.h"
#include "framework/luaengine/regexoptions.h"
#include "support/regexwholerests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <re2/re2.h>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t patternSize = std::min<size_t>(data[0] % 64, size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), patternSize);
    // Whole-rest searches take time quadratic in the text and linear in the program: short texts and small
    // programs keep each input quick.
    if (const RE2 expression(pattern, regexMatchOptions()); expression.ok() && expression.ProgramSize() > 2000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1 + patternSize),
                           std::min<size_t>(size - 1 - patternSize, 512));
    const auto windowed = regexMatch(text, pattern);
    const auto whole = regexMatchOverWholeRests(text, pattern);
    if (windowed.size() > whole.size()) std::abort();
    for (size_t i = 0; i < windowed.size(); ++i) {
        if (windowed[i] != whole[i]) {
            std::fprintf(stderr, "match %zu of /%s/ differs from the search of the whole rest\n", i, pattern.c_str());
            std::abort();
        }
    }
    return 0;
}
