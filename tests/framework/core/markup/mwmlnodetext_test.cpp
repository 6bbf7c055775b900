/*
 * Checks that MWMLNodeText gives back exactly the text assigned to it, on the heap and in an
 * arena, whatever it held before. The tests draw on one list of texts and mostly try them in
 * pairs, so that each length is assigned over each other length. They also cover assigning a view
 * of the object's own text and comparing objects with different histories.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/markup/mwmlarena.h"
#include "framework/core/markup/mwmlnodetext.h"

namespace {

// Lengths on each side of every copy path: none, the byte pieces, the 4-byte pieces, the 8-byte pieces, the
// largest inline text and the smallest and a long far one.
std::vector<std::string> textsOfEveryLength()
{
    std::vector<std::string> texts;
    for (const size_t length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 14, 15, 16, 17, 40}) {
        for (size_t variant = 0; variant < 2; ++variant) {
            std::string text;
            // Variant 1 starts seven letters later, so length 3 gives "abc" and "hij": same
            // length, different in each byte. At length 0 both variants are the empty string.
            for (size_t i = 0; i < length; ++i)
                text += static_cast<char>('a' + (variant * 7 + i) % 26);
            texts.push_back(text);
        }
    }
    return texts;
}

TEST(MWMLNodeText, HoldsEveryLengthOnTheHeapAndInAnArena)
{
    const MWMLArena::Lease arena = MWMLArena::open(0, MWMLSource());
    for (const std::string& first : textsOfEveryLength()) {
        for (const std::string& second : textsOfEveryLength()) {
            MWMLNodeText onHeap;
            onHeap.assign(first);
            EXPECT_EQ(onHeap.view(), first);
            onHeap.assign(second);
            EXPECT_EQ(onHeap.view(), second) << "after '" << first << "'";
            EXPECT_EQ(onHeap.empty(), second.empty());

            MWMLNodeText inArena;
            inArena.assign(first, *arena);
            inArena.assign(second, *arena);
            EXPECT_EQ(inArena.view(), second) << "after '" << first << "'";
        }
    }
}

TEST(MWMLNodeText, TakesItsOwnText)
{
    for (const std::string& text : textsOfEveryLength()) {
        MWMLNodeText whole;
        whole.assign(text);
        whole.assign(whole.view());
        EXPECT_EQ(whole.view(), text);

        if (text.size() < 2) continue;
        MWMLNodeText tail;
        tail.assign(text);
        // The argument points into the text being replaced, one byte in, so source and destination
        // may overlap: "abc" must become "bc".
        tail.assign(tail.view().substr(1));
        EXPECT_EQ(tail.view(), text.substr(1)) << "a far text shortened to an inline one reads its old buffer";
    }
}

TEST(MWMLNodeText, EqualTextsCompareEqualWhateverTheyHeldBefore)
{
    const MWMLArena::Lease arena = MWMLArena::open(0, MWMLSource());
    for (const std::string& a : textsOfEveryLength()) {
        for (const std::string& b : textsOfEveryLength()) {
            MWMLNodeText left;
            // These two assignments can leave old bytes behind a short text; an equality that
            // looked past the current length could then report a difference.
            left.assign("a longer text held before");
            left.assign("12345678901");
            left.assign(a);
            MWMLNodeText right;
            right.assign(b, *arena);
            EXPECT_EQ(left == right, a == b) << "'" << a << "' against '" << b << "'";
        }
    }
}

} // namespace
