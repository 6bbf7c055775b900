/*
 * Checks how "&name: value" definitions and "$name" references are resolved when a document is
 * parsed. Results are read from the nodes' raw values, from the document's own variables, from the
 * table shared between documents and from the log. Definitions at the top level serve the whole
 * document and later ones, nested definitions serve their subtree, and a reference that cannot be
 * resolved stays as written.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "mwmltesthelpers.h"
#include "support/resourcefixture.h"

// The shared table outlives every document, so each test uses variable names of its own.
namespace {

TEST(MWMLVariables, TopLevelDefinitionsReachEveryNodeAndLaterDocuments)
{
    // The reference may repeat the ampersand, as in "$&tlColor", and it works at each depth tried
    // here. Quotes around a value turn it into plain text.
    const MWMLDocumentPtr doc = parseText("&tlColor: red\n"
                                          "text: $tlColor\n"
                                          "alias: $&tlColor\n"
                                          "spaced: \"  $ tlColor  \"\n"
                                          "panel\n"
                                          "  inner\n"
                                          "    color: $tlColor\n");
    EXPECT_EQ(doc->at("text")->rawValue(), "red");
    EXPECT_EQ(doc->at("alias")->rawValue(), "red");
    EXPECT_EQ(doc->at("spaced")->rawValue(), "\"  $ tlColor  \"") << "a quoted value is no reference";
    EXPECT_EQ(doc->at("panel")->at("inner")->at("color")->rawValue(), "red");
    EXPECT_EQ(doc->at("&tlColor")->rawValue(), "red") << "definitions stay in the tree";
    EXPECT_EQ(doc->variables().at("tlColor"), "red");
    EXPECT_EQ(MWMLDocument::sharedVariables().at("tlColor"), "red");

    const MWMLDocumentPtr later = parseText("label: $tlColor\n");
    EXPECT_EQ(later->at("label")->rawValue(), "red");
    // A document lists just the definitions it makes itself, so this stays empty although the
    // shared table supplied "red".
    EXPECT_TRUE(later->variables().empty());
}

TEST(MWMLVariables, ValuesAreTrimmedUnquotedAndFollowedThroughReferences)
{
    // Blanks around a reference, as in the last line, do not stop it from being one. An alias may
    // point to another definition: b goes through vqAlias to vqSingle and gets the text without
    // its quotes.
    const MWMLDocumentPtr doc = parseText("&vqBase: \"  spaced  \"\n"
                                          "&vqSingle: 'single'\n"
                                          "&vqAlias: $vqSingle\n"
                                          "a: $vqBase\n"
                                          "b: $vqAlias\n"
                                          "c:   $vqSingle   \n");
    EXPECT_EQ(doc->at("a")->rawValue(), "spaced") << "the substituted text is trimmed as well";
    EXPECT_EQ(doc->at("b")->rawValue(), "single");
    EXPECT_EQ(doc->at("c")->rawValue(), "single");
    EXPECT_EQ(doc->variables().at("vqAlias"), "single") << "a definition stores what its reference resolved to";
}

TEST(MWMLVariables, NestedDefinitionsStayInTheirSubtree)
{
    // nsOuter is defined at the top and again inside box. The inner value holds for box and for
    // the nodes below it, while the sibling "other" still sees the top one. nsInner is unknown
    // outside box, so e keeps its reference text.
    const MWMLDocumentPtr doc = parseText("&nsOuter: outer\n"
                                          "box\n"
                                          "  &nsInner: inner\n"
                                          "  &nsOuter: shadowed\n"
                                          "  a: $nsInner\n"
                                          "  b: $nsOuter\n"
                                          "  deeper\n"
                                          "    c: $nsOuter\n"
                                          "other\n"
                                          "  d: $nsOuter\n"
                                          "  e: $nsInner\n");
    EXPECT_EQ(doc->at("box")->at("a")->rawValue(), "inner");
    EXPECT_EQ(doc->at("box")->at("b")->rawValue(), "shadowed");
    EXPECT_EQ(doc->at("box")->at("deeper")->at("c")->rawValue(), "shadowed");
    EXPECT_EQ(doc->at("other")->at("d")->rawValue(), "outer");
    EXPECT_EQ(doc->at("other")->at("e")->rawValue(), "$nsInner");
    EXPECT_FALSE(MWMLDocument::sharedVariables().contains("nsInner"));
    // The definition inside box must not write over the shared value, or later documents would get
    // "shadowed".
    EXPECT_EQ(MWMLDocument::sharedVariables().at("nsOuter"), "outer");
}

TEST(MWMLVariables, ProblemsAreLoggedAndLeaveTheValueAsWritten)
{
    MWMLDocumentPtr doc;
    // A lone "&" has no name and is malformed. Blanks after the ampersand do not count, so "&
    // pbTwice" defines pbTwice a second time; the later value wins and b becomes 2.
    std::string log = logOf([&] { doc = parseText("a: $pbMissing\n&: 1\n&pbTwice: 1\n& pbTwice: 2\nb: $pbTwice\n"); });
    EXPECT_EQ(doc->at("a")->rawValue(), "$pbMissing");
    EXPECT_EQ(doc->at("b")->rawValue(), "2");
    EXPECT_NE(log.find("ERROR: Undefined MWML variable: pbMissing\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: Malformed MWML variable: &\n"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: Overriding global MWML variable: pbTwice\n"), std::string::npos) << log;

    log = logOf([&] { doc = parseText("&pbA: $pbB\n&pbB: $pbA\nvalue: $pbA\n"); });
    // The log is compared whole, so an extra message or another order fails as well, unlike in the
    // searches above.
    EXPECT_EQ(log, "ERROR: Undefined MWML variable: pbB\n"
                   "ERROR: Undefined MWML variable: pbB\n"
                   "ERROR: Circular MWML variable reference: pbA\n")
        << "b is undefined while a is read and while b itself is read; a value referring to a goes round";
    EXPECT_EQ(doc->at("value")->rawValue(), "$pbA");
    EXPECT_FALSE(MWMLDocument::sharedVariables().contains("pbA")) << "an unresolved definition is not shared";
}

TEST(MWMLVariables, QuotedAmpersandTagsDefineNothing)
{
    // The quotes are gone from the stored tag, so at("&qtHolder") finds the node, yet such a tag
    // still defines nothing. qtOther is defined one line below its use and is found all the same.
    const MWMLDocumentPtr doc =
        parseText("\"&qtLiteral\": 5\nvalue: $qtLiteral\n\"&qtHolder\": $qtOther\n&qtOther: x\n");
    EXPECT_FALSE(doc->variables().contains("qtLiteral"));
    EXPECT_EQ(doc->at("value")->rawValue(), "$qtLiteral");
    EXPECT_EQ(doc->at("&qtHolder")->rawValue(), "x") << "a plain node, whose own value is substituted";
}

TEST(MWMLVariables, LongReferenceChainsResolveWithoutRecursion)
{
    // The text links lcV0 to lcV1 and so on up to lcV100000, which holds "end". Resolving value
    // follows 100000 links, enough that one nested call per link could exhaust the stack.
    constexpr int kLength = 100000;
    std::string text;
    for (int i = 0; i < kLength; ++i)
        text += "&lcV" + std::to_string(i) + ": $lcV" + std::to_string(i + 1) + "\n";
    text += "&lcV" + std::to_string(kLength) + ": end\nvalue: $lcV0\n";

    // Every forward reference is undefined when it is read; those messages are not what this test is about.
    const Fw::LogLevel level = g_logger.getLevel();
    // The level belongs to the shared logger, so it is saved first and put back after parsing for
    // the tests that read the log.
    g_logger.setLevel(Fw::LogFatal);
    const MWMLDocumentPtr doc = parseText(text);
    g_logger.setLevel(level);
    EXPECT_EQ(doc->at("value")->rawValue(), "end");
}

} // namespace
