/*
 * Checks the functions that turn words from style files into states, alignments, anchor edges,
 * focus policies, placements and display modes. Each table pairs a text with the value expected
 * for it, including texts that must not be recognised. The functions differ in how they treat
 * blanks and in what they return for an unknown word, so a rule proven for one does not carry over
 * to another. State names lose their outer blanks, alignments and anchor edges lose inner ones
 * too, and placements are not trimmed.
 */
#include "framework/ui/style/styletranslations.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Blanks are removed at the ends but not inside: " Hover " is read, "ho ver" is not. Tabs and line
// ends count as blanks too.
TEST(StyleTranslations, StateNamesAreReadInAnyCaseAndWithBlanksAround)
{
    struct Case
    {
        std::string name;
        Fw::WidgetState state;
    };
    // The whole name has to match: "hove" is too short and "hovered" too long, and both give
    // InvalidState. A name of nothing but blanks is treated like an empty one.
    for (const auto& [name, state] : std::vector<Case>{{"active", Fw::ActiveState},
                                                       {"focus", Fw::FocusState},
                                                       {" Hover ", Fw::HoverState},
                                                       {"pressed", Fw::PressedState},
                                                       {"DISABLED", Fw::DisabledState},
                                                       {"checked", Fw::CheckedState},
                                                       {"on", Fw::OnState},
                                                       {"first", Fw::FirstState},
                                                       {"middle", Fw::MiddleState},
                                                       {"last", Fw::LastState},
                                                       {"alternate", Fw::AlternateState},
                                                       {"dragging", Fw::DraggingState},
                                                       {"hidden", Fw::HiddenState},
                                                       {"mobile", Fw::MobileState},
                                                       {"hovered", Fw::InvalidState},
                                                       {"hove", Fw::InvalidState},
                                                       {"ho ver", Fw::InvalidState},
                                                       {"\tOn\r\n", Fw::OnState},
                                                       {" \t ", Fw::InvalidState},
                                                       {"", Fw::InvalidState}}) {
        EXPECT_EQ(Fw::translateState(name), state) << '"' << name << '"';
    }
    // InvalidState has all 32 bits set, so it overlaps any state that is not zero. Code that uses
    // a translated state as a mask has to compare it with InvalidState first.
    EXPECT_EQ(static_cast<uint32_t>(Fw::InvalidState), 0xFFFFFFFFu);
}

TEST(StyleTranslations, AlignmentsIgnoreCaseAndBlanks)
{
    struct Case
    {
        std::string text;
        uint32_t value;
    };
    // The values are sums of bits: 1 left, 2 right, 4 top, 8 bottom, 16 and 32 for centring along
    // the two axes. A corner joins two edges, so "topleft" is 4 + 1 = 5. A lone edge is centred
    // along the other axis, so "top" is 4 + 16 = 20 and "left" is 1 + 32 = 33. "center" has both
    // centring bits, 48. A hyphen is not a blank, so "top-left" is unknown here and gives 0.
    for (const auto& [text, value] : std::vector<Case>{{"topleft", 5},
                                                       {"Top Left", 5},
                                                       {"topright", 6},
                                                       {"bottom\tleft", 9},
                                                       {"BottomRight", 10},
                                                       {"left", 33},
                                                       {"right", 34},
                                                       {"top", 20},
                                                       {"bottom", 24},
                                                       {" center ", 48},
                                                       {"middle", 0},
                                                       {"top-left", 0}}) {
        EXPECT_EQ(Fw::translateAlignment(text), value) << '"' << text << '"';
    }
}

TEST(StyleTranslations, AnchorEdgesIgnoreCaseAndBlanks)
{
    struct Case
    {
        std::string text;
        Fw::AnchorEdge edge;
    };
    // Blanks go wherever they stand, so " T o p\n" is read as "top". What remains must match in
    // full: "to" and "tops" both give AnchorNone, as does an empty text.
    for (const auto& [text, edge] : std::vector<Case>{{"top", Fw::AnchorTop},
                                                      {"Bottom", Fw::AnchorBottom},
                                                      {"left", Fw::AnchorLeft},
                                                      {"right", Fw::AnchorRight},
                                                      {"verticalCenter", Fw::AnchorVerticalCenter},
                                                      {"horizontal center", Fw::AnchorHorizontalCenter},
                                                      {"middle", Fw::AnchorNone},
                                                      {" T o p\n", Fw::AnchorTop},
                                                      {"to", Fw::AnchorNone},
                                                      {"tops", Fw::AnchorNone},
                                                      {"", Fw::AnchorNone}}) {
        EXPECT_EQ(Fw::translateAnchorEdge(text), edge) << '"' << text << '"';
    }
}

TEST(StyleTranslations, AutoFocusPoliciesAndPlacements)
{
    // Case and outer blanks are ignored here as well, and a word that is not a policy falls back
    // to AutoFocusNone.
    EXPECT_EQ(Fw::translateAutoFocusPolicy(" First"), Fw::AutoFocusFirst);
    EXPECT_EQ(Fw::translateAutoFocusPolicy("LAST "), Fw::AutoFocusLast);
    EXPECT_EQ(Fw::translateAutoFocusPolicy("both"), Fw::AutoFocusNone);

    struct Case
    {
        std::string text;
        uint32_t value;
    };
    // Uses the same bit values as translateAlignment but another vocabulary. Words are joined by a
    // hyphen, and a centred edge may be written in either order: "left-center" and "center-left"
    // are both 33. "middle" means the centre, 48, although translateAlignment gives 0 for it. An
    // empty text counts as "auto" and gives 0, unlike an unknown one, which gives 5.
    for (const auto& [text, value] : std::vector<Case>{{"auto", 0},
                                                       {"", 0},
                                                       {"Top-Left", 5},
                                                       {"top-right", 6},
                                                       {"bottom-left", 9},
                                                       {"bottom-right", 10},
                                                       {"left-center", 33},
                                                       {"center-left", 33},
                                                       {"right-center", 34},
                                                       {"center-right", 34},
                                                       {"top-center", 20},
                                                       {"center-top", 20},
                                                       {"bottom-center", 24},
                                                       {"center-bottom", 24},
                                                       {"center", 48},
                                                       {"middle", 48},
                                                       // Not trimmed: an unknown text is the top-left corner.
                                                       {" center", 5},
                                                       {"somewhere", 5}}) {
        EXPECT_EQ(Fw::translatePlacement(text), value) << '"' << text << '"';
    }
}

TEST(StyleTranslations, DisplayKeywordsAreKnownOrRefused)
{
    EXPECT_EQ(translateDisplay("none"), DisplayNone);
    EXPECT_EQ(translateDisplay("table-column-group"), DisplayTableColumnGroup);
    EXPECT_EQ(translateDisplay("inherit"), DisplayInherit);
    // An unknown keyword gives a result that tests as false, with no default mode put in its
    // place, so the caller can tell that the word was refused.
    EXPECT_FALSE(translateDisplay("flexbox"));
    // The caller lower-cases the keyword.
    EXPECT_FALSE(translateDisplay("Block"));
}

} // namespace
