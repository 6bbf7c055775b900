/*
 * Checks what a move does to the selector records: the target ends up with the source's content,
 * and the source is left with empty strings and lists. The sample from filled() has every field of
 * a compound set, so a field forgotten by a move shows up on one side or the other. Each move test
 * covers both construction and assignment, refilling the source in between.
 */
#include "framework/html/cssselector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using css::CompoundSelector;
using css::SelectorStep;
using Attribute = CompoundSelector::Attribute;

// Texts longer than the library's in-place buffer and short ones: a moved short string is copied, not taken.
CompoundSelector filled()
{
    CompoundSelector compound;
    compound.tag = "div";
    compound.id = "a-rather-long-identifier-beyond-any-small-string-buffer";
    compound.classes = {"wide", "x"};
    compound.attributes = {{"href", "https", Attribute::Prefix}, {"lang", "en", Attribute::DashMatch}};
    compound.pseudoClasses = {"hover"};
    return compound;
}

void expectEmpty(const CompoundSelector& compound)
{
    EXPECT_TRUE(compound.tag.empty());
    EXPECT_TRUE(compound.id.empty());
    EXPECT_TRUE(compound.classes.empty());
    EXPECT_TRUE(compound.attributes.empty());
    EXPECT_TRUE(compound.pseudoClasses.empty());
}

void expectFilled(const CompoundSelector& compound)
{
    // The sample is built anew here, because the one the caller moved no longer exists in its
    // first place.
    const CompoundSelector expected = filled();
    EXPECT_EQ(compound.tag, expected.tag);
    EXPECT_EQ(compound.id, expected.id);
    EXPECT_EQ(compound.classes, expected.classes);
    // ASSERT leaves this helper before index 1 is read from a list that is too short. It does not
    // end the calling test.
    ASSERT_EQ(compound.attributes.size(), 2u);
    EXPECT_EQ(compound.attributes[1].name, "lang");
    EXPECT_EQ(compound.attributes[1].value, "en");
    EXPECT_EQ(compound.attributes[1].op, Attribute::DashMatch);
    EXPECT_EQ(compound.pseudoClasses, expected.pseudoClasses);
}

TEST(CssSelectorRecords, ADefaultCompoundAndStepAreEmpty)
{
    expectEmpty(CompoundSelector{});
    const SelectorStep step;
    expectEmpty(step.compound);
    EXPECT_EQ(step.combinator, SelectorStep::Descendant);
    EXPECT_EQ(Attribute{}.op, Attribute::Present);
}

TEST(CssSelectorRecords, MovingACompoundTakesAllFiveFieldsAndEmptiesTheSource)
{
    CompoundSelector source = filled();
    const CompoundSelector constructed(std::move(source));
    expectFilled(constructed);
    expectEmpty(source); // NOLINT(bugprone-use-after-move): the moved-from state is the subject

    // The moved-from source takes a new value here, so it must stay assignable. The target starts
    // with "span" and "old", which shows that assignment replaces earlier content and does not add
    // to it.
    source = filled();
    CompoundSelector assigned;
    assigned.tag = "span";
    assigned.classes = {"old"};
    assigned = std::move(source);
    expectFilled(assigned);
    expectEmpty(source); // NOLINT(bugprone-use-after-move)
}

TEST(CssSelectorRecords, MovingAStepMovesTheCompoundAndCopiesTheCombinator)
{
    SelectorStep source;
    source.compound = filled();
    source.combinator = SelectorStep::Child;
    const SelectorStep constructed(std::move(source));
    expectFilled(constructed.compound);
    EXPECT_EQ(constructed.combinator, SelectorStep::Child);
    expectEmpty(source.compound); // NOLINT(bugprone-use-after-move)
    // The combinator is a plain enum value with nothing to take over, so the source still says
    // Child.
    EXPECT_EQ(source.combinator, SelectorStep::Child);

    source.compound = filled();
    // Differs from both the default Descendant and the Child used above, so neither a default nor
    // a left-over value could pass.
    source.combinator = SelectorStep::SubsequentSibling;
    SelectorStep assigned;
    assigned = std::move(source);
    expectFilled(assigned.compound);
    EXPECT_EQ(assigned.combinator, SelectorStep::SubsequentSibling);
    expectEmpty(source.compound); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.combinator, SelectorStep::SubsequentSibling);
}

} // namespace
