#include "framework/ui/textedit/textindexmaps.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(TextIndexMaps, MapTextAndDisplayedPositionsBothWays)
{
    struct Case
    {
        std::string text;
        std::string displayed;
        std::vector<int32_t> textToDisplay;
        std::vector<int32_t> displayToText;
    };
    const std::vector<Case> cases = {
        {"", "", {0}, {0}},
        {"abc", "***", {0, 1, 2, 3}, {0, 1, 2, 3}},
        // The wrap keeps the space and breaks after it: the position after the space is the one after the
        // line feed, and the line feed maps back to it.
        {"ab cd", "ab \ncd", {0, 1, 2, 4, 5, 6}, {0, 1, 2, 3, 3, 4, 5}},
        {"abcd", "ab-\ncd", {0, 1, 4, 5, 6}, {0, 1, 2, 2, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const auto maps = buildTextIndexMaps(c.text, c.displayed);
        EXPECT_EQ(maps.textToDisplay, c.textToDisplay) << c.displayed;
        EXPECT_EQ(maps.displayToText, c.displayToText) << c.displayed;
    }
}

} // namespace
