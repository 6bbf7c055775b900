#include "framework/html/htmlnode.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The layouts ask whether a dimension has a length of its own from a record kept as the styles change: it must
// follow every change of "width" and "height", each on its own, and no other property.
TEST(HtmlNodeStyle, LengthRecordsFollowTheWidthAndHeightStyles)
{
    struct Step
    {
        std::string property;
        std::string value;
        bool setsWidth;
        bool setsHeight;
    };
    const auto node = std::make_shared<HtmlNode>();
    EXPECT_FALSE(node->setsLength(true));
    EXPECT_FALSE(node->setsLength(false));
    for (const auto& [property, value, setsWidth, setsHeight] : std::vector<Step>{{"width", "10px", true, false},
                                                                                  {"height", "auto", true, false},
                                                                                  {"height", "50%", true, true},
                                                                                  {"min-width", "", true, true},
                                                                                  {"width", "auto", false, true},
                                                                                  {"width", "0", true, true},
                                                                                  {"height", "", true, false},
                                                                                  {"Width", "auto", true, false}}) {
        node->setStyle(property, value);
        EXPECT_EQ(node->setsLength(true), setsWidth) << property << ": '" << value << "'";
        EXPECT_EQ(node->setsLength(false), setsHeight) << property << ": '" << value << "'";
        EXPECT_EQ(node->getStyle(property), value);
    }
}

} // namespace
