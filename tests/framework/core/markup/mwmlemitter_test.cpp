/*
 * Checks that trees turned into markup text keep their meaning when that text is parsed again.
 * Fixed tables pin the exact text for values and tags, including when quotes or blocks are used. A
 * seeded generator then builds random trees, which are emitted, parsed, compared through a textual
 * description and emitted once more. The last test repeats the round trip for settings with
 * awkward keys. Node values hold raw text, so tests that start from a plain string pass it through
 * mwml::quote before storing it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlvaluecast.h"
#include "mwmltesthelpers.h"

namespace {

MWMLNodePtr valued(const std::string& tag, const std::string& value)
{
    return MWMLNode::create(tag, value);
}

MWMLNodePtr nullNode(const std::string& tag)
{
    // The node is made unique as well as null, so it takes part in merging by tag like a node with
    // a value.
    const MWMLNodePtr node = MWMLNode::create(tag, true);
    node->setNull(true);
    return node;
}

TEST(MWMLEmitter, WritesTheFormsOfTheFormat)
{
    EXPECT_EQ(valued("a", "1")->emit(), "a: 1");
    EXPECT_EQ(MWMLNode::create("plain")->emit(), "plain");
    EXPECT_EQ(MWMLNode::create("bare", true)->emit(), "bare:");
    EXPECT_EQ(nullNode("a")->emit(), "a: ~");
    EXPECT_EQ(valued("a", "\"x y\"")->emit(), "a: x y") << "values are written as the text cast reads them";
    // The block header records the ending: a bare | stands for a value that ends with one newline,
    // and |- for one without it.
    EXPECT_EQ(valued("text", "x\ny\n")->emit(), "text: |\n  x\n  y");
    // The blank line inside the block still carries the block's indent of two spaces.
    EXPECT_EQ(valued("text", "x\n\ny")->emit(), "text: |-\n  x\n  \n  y");

    const MWMLDocumentPtr doc = MWMLDocument::create();
    EXPECT_EQ(doc->emit(), "\n");
    const MWMLNodePtr parent = MWMLNode::create("parent");
    parent->addChild(valued("text", "x\ny"));
    // A null node without a tag comes out as "- ~", which keeps it distinct from an empty list
    // item.
    parent->addChild(nullNode(""));
    parent->writeIn("item");
    // This item has neither tag nor value, so a lone dash is written and its child goes one level
    // deeper on the next line.
    const MWMLNodePtr item = MWMLNode::create();
    item->addChild(valued("deep", "1"));
    parent->addChild(item);
    doc->addChild(valued("a", "1"));
    doc->addChild(parent);
    EXPECT_EQ(doc->emit(), "a: 1\n"
                           "parent\n"
                           "  text: |-\n"
                           "    x\n"
                           "    y\n"
                           "  - ~\n"
                           "  - item\n"
                           "  -\n"
                           "    deep: 1\n");
    // Compares the second output with the first, so the expected text above is also shown to be
    // readable by the parser.
    EXPECT_EQ(parseText(doc->emit())->emit(), doc->emit());
}

// Pairs a plain text with the exact line expected for it. One table uses the text as a value, the
// other as a tag.
struct QuoteCase
{
    std::string text;
    std::string line;
};

TEST(MWMLEmitter, QuotesValuesThatWouldReadBackDifferently)
{
    // Quotes appear just where a bare value would be read as something else. A colon or # inside a
    // value stays bare, and so does a quote mark at one end only, as in C:\path", but a text with
    // quote marks at both ends is escaped. Two trailing newlines, or a line of nothing but spaces,
    // rule out a block, so "ends\n\n" becomes one quoted line.
    const std::vector<QuoteCase> cases = {
        {"plain", "k: plain"},
        {"a\\b", "k: a\\b"},
        {"a: b # c", "k: a: b # c"},
        {"\"half", "k: \"half"},
        {"[a]", "k: \"[a]\""},
        {"~", "k: \"~\""},
        {"$x", "k: \"$x\""},
        {"$&x", "k: \"$&x\""},
        {"|", "k: \"|\""},
        {"|-", "k: \"|-\""},
        {"|+", "k: \"|+\""},
        {" lead", "k: \" lead\""},
        {"trail\t", "k: \"trail\\t\""},
        {"\"q\"", "k: \"\\\"q\\\"\""},
        {"\"", "k: \"\\\"\""},
        {"C:\\path\"", "k: C:\\path\""},
        {"\"C:\\path\"", "k: \"\\\"C:\\\\path\\\"\""},
        {"two\nlines", "k: |-\n  two\n  lines"},
        {"ends\n\n", "k: \"ends\\n\\n\""},
        {"a\n   \nb", "k: \"a\\n   \\nb\""},
        {"[a,\nb]", "k: \"[a,\\nb]\""},
        {"\"a\nb\"", "k: \"\\\"a\\nb\\\"\""},
        {" $x\ny", "k: \" $x\\ny\""},
    };
    for (const auto& [text, line] : cases) {
        // The node stores the quoted raw form, not the text itself; without this step a text such
        // as "[a]" would be stored as a list.
        const MWMLNodePtr node = valued("k", mwml::quote(text));
        EXPECT_EQ(node->emit(), line) << text;
        const MWMLDocumentPtr doc = MWMLDocument::create();
        doc->addChild(node);
        // Reading back through the text cast must return the original text, whichever form the
        // emitter chose.
        EXPECT_EQ(parseText(doc->emit())->at("k")->value<std::string>(), text) << text;
    }

    // The same value is written as a block in the table above, but here the node has a child, and
    // an indented child would count as another line of the block.
    const MWMLNodePtr parent = valued("k", "two\nlines");
    parent->addChild(valued("child", "1"));
    EXPECT_EQ(parent->emit(), "k: \"two\\nlines\"\n  child: 1") << "a block would swallow the children";
}

TEST(MWMLEmitter, QuotesTagsThatWouldReadBackDifferently)
{
    // Tags have rules of their own. A dash matters at the front but not in mid-dle, a colon needs
    // quotes although it is harmless in a value, and $state stays bare although $x as a value is
    // quoted.
    const std::vector<QuoteCase> cases = {
        {"plain", "plain: v"},
        {"-dash", "\"-dash\": v"},
        {"#hash", "\"#hash\": v"},
        {"//slashes", "\"//slashes\": v"},
        {"&amp", "\"&amp\": v"},
        {"a:b", "\"a:b\": v"},
        {"https://host:7171/x", "\"https://host:7171/x\": v"},
        {" lead", "\" lead\": v"},
        {"\"q\"", "\"\\\"q\\\"\": v"},
        {"two\nlines", "\"two\\nlines\": v"},
        {"mid-dle", "mid-dle: v"},
        {"$state", "$state: v"},
    };
    for (const auto& [tag, line] : cases) {
        const MWMLNodePtr node = valued(tag, "v");
        EXPECT_EQ(node->emit(), line) << tag;
        const MWMLDocumentPtr doc = MWMLDocument::create();
        doc->addChild(node);
        const MWMLDocumentPtr back = parseText(doc->emit());
        // The assertion stops the test here, because at(0) throws when the document has no child.
        ASSERT_EQ(back->size(), 1) << tag;
        EXPECT_EQ(back->at(0)->tag(), tag);
        EXPECT_EQ(back->at(0)->rawValue(), "v");
    }
    // A tag without a value needs the quotes too, or its leading dash would make it a list item.
    EXPECT_EQ(MWMLNode::create("-plain")->emit(), "\"-plain\"");
    EXPECT_EQ(dumpTree(*parseText("\"-plain\"\n")), "-plain\n");
}

// What a tree means: tags, text values, null flags, unique flags where a tag makes them count, children.
void describeInto(std::string& out, const MWMLNode& node, int depth)
{
    // Walks by index because children() leaves null nodes out, and the description has to include
    // them.
    for (int i = 0; i < node.size(); ++i) {
        const MWMLNode& child = *node.at(i);
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += child.hasTag() ? mwml::quote(child.tag()) : "-";
        if (child.hasTag() && child.isUnique()) out += '!';
        if (child.isNull()) out += " ~";
        // A null node's stored value is left out, since the text form ~ has no room for it.
        if (!child.isNull()) out += " = " + mwml::quote(child.value<std::string>());
        out += '\n';
        describeInto(out, child, depth + 1);
    }
}

std::string describe(const MWMLNode& node)
{
    std::string out;
    describeInto(out, node, 0);
    return out;
}

// Trees of the shapes the format can hold, built through addChild, with every awkward tag and value form.
class TreeGenerator
{
public:
    // The seed alone decides the whole tree, so the seed printed by a failing assertion is enough
    // to build the same tree again.
    explicit TreeGenerator(unsigned seed) : m_random(seed) {}

    MWMLDocumentPtr document()
    {
        const MWMLDocumentPtr doc = MWMLDocument::create();
        fill(*doc, 0);
        return doc;
    }

private:
    const std::vector<std::string> kAwkwardValues = {"[a]",
                                                     "[a, b]",
                                                     "[]",
                                                     "~",
                                                     "$x",
                                                     "$&x",
                                                     " $x",
                                                     "|",
                                                     "|-",
                                                     "|+",
                                                     " lead",
                                                     "trail ",
                                                     "\ttab",
                                                     "\"quoted\"",
                                                     "\"",
                                                     "\"\"",
                                                     "a\\nb",
                                                     "\\",
                                                     "\\\\n",
                                                     "\"\\\\n\"",
                                                     "multi\nline",
                                                     "multi\nline\n",
                                                     "ends\n\n",
                                                     "\nstarts",
                                                     "a\n  \nb",
                                                     "a\n ",
                                                     "[x\ny]",
                                                     "\"x\ny\"",
                                                     "$x\ny",
                                                     "x: y",
                                                     "# not a comment",
                                                     "// nor this",
                                                     "- dash",
                                                     "&amp",
                                                     "\r",
                                                     "a\r\nb",
                                                     "a\rb",
                                                     "\xc3\xa9",
                                                     "tab\tinside",
                                                     "  indented\nlines",
                                                     "\n",
                                                     "\n\n",
                                                     "x\n\n\n"};
    const std::vector<std::string> kAwkwardTags = {
        "-x",     "#x",    "//x", "&x",   "a:b", "http://h:1/p", "https://h", "http://h", " lead",
        "trail ", "\"q\"", "\"",  "x\ny", "~",   "[a]",          "$x",        "|",        "a b",
        "a\"b",   "\\",    "-",   "#",    ":",   "\t",           "x\\"};
    const std::vector<std::string> kPlainWords = {"width", "height", "Label", "text", "id", "anchors.left", "x"};
    // Mostly characters with a meaning in the format, so that even short random texts often hit a
    // quoting rule.
    static constexpr std::string_view kCharacters = "ab :-#/&$~|[]\"\\\n\t\r,";

    // A plain remainder is used because the sequence of mt19937 is fixed by the standard, whereas
    // the results of the library's distributions are not. n must not be zero, so pools passed to
    // pick must have entries.
    size_t below(size_t n) { return static_cast<size_t>(m_random() % n); }
    const std::string& pick(const std::vector<std::string>& pool) { return pool[below(pool.size())]; }

    std::string randomText()
    {
        // Gives 0 to 6 characters, so the empty text occurs as well.
        std::string text;
        for (size_t length = below(7); length > 0; --length)
            text += kCharacters[below(kCharacters.size())];
        return text;
    }

    std::string value()
    {
        // Of ten draws, 0 to 4 take an awkward value, 5 to 7 a random text and 8 or 9 a plain
        // word.
        const size_t kind = below(10);
        if (kind < 5) return pick(kAwkwardValues);
        if (kind < 8) return randomText();
        return pick(kPlainWords);
    }

    std::string tag()
    {
        // Half of the draws take one of a few plain words, so siblings often share a tag and
        // addChild has to merge them. Only a draw of 9 is sure to give a node without a tag,
        // though a random text can be empty too.
        const size_t kind = below(10);
        if (kind < 5) return pick(kPlainWords);
        if (kind < 7) return pick(kAwkwardTags);
        if (kind < 9) return randomText();
        return {};
    }

    MWMLNodePtr node()
    {
        const std::string name = tag();
        // The five outcomes are a plain node, a unique one, a null one and, for both 3 and 4, a
        // node with a value.
        switch (below(5)) {
        case 0:
            return MWMLNode::create(name, false);
        case 1:
            return MWMLNode::create(name, true);
        case 2:
            return nullNode(name);
        default:
            return MWMLNode::create(name, value());
        }
    }

    void fill(MWMLNode& parent, int depth)
    {
        // Adds 0 to 5 children, though merging can leave the parent with fewer.
        for (size_t count = below(6); count > 0; --count) {
            const MWMLNodePtr child = node();
            // Children added before the node itself let addChild combine it with a namesake.
            const bool childrenFirst = below(2) == 0;
            // Nesting stops at depth 4, which bounds the recursion: the document is filled at
            // depth 0, so a tree has at most five levels below it.
            const bool withChildren = depth < 4 && below(3) == 0;
            if (withChildren && childrenFirst) fill(*child, depth + 1);
            parent.addChild(child);
            // Filling after the insertion works because addChild keeps the given node itself in
            // the list, not a copy.
            if (withChildren && !childrenFirst) fill(*child, depth + 1);
        }
    }

    std::mt19937 m_random;
};

TEST(MWMLEmitter, EmitThenParseGivesTheSameTree)
{
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        const MWMLDocumentPtr original = TreeGenerator(seed).document();
        const std::string text = original->emit();
        // Declared outside the macro so that the parsed document is still in scope for the checks
        // after it.
        MWMLDocumentPtr reparsed;
        ASSERT_NO_THROW(reparsed = parseText(text)) << "seed " << seed << ":\n" << text;
        // Equal descriptions show that the meaning survived. The next check shows that the text is
        // stable, which a description alone would not reveal.
        ASSERT_EQ(describe(*reparsed), describe(*original)) << "seed " << seed << ":\n" << text;
        ASSERT_EQ(reparsed->emit(), text) << "seed " << seed;
    }
}

// Settings documents hold what scripts stored under keys of their choice; saving and loading keeps all of it.
TEST(MWMLEmitter, SettingsKeepEveryKeyAndValue)
{
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"hotkeys:Ctrl+A", "say hi"}, {"-1", "minus one"},       {"#channel", "[trade]"},
        {"&last", "$money"},          {"window", " padded "},    {"motd", "line 1\nline 2\n\n"},
        {"path", "C:\\new\\table"},   {"quote", "\"as typed\""}, {"empty", ""}};
    const MWMLDocumentPtr doc = MWMLDocument::create();
    for (const auto& [key, value] : settings)
        doc->addChild(MWMLNode::create(key, mwml::quote(value)));

    const MWMLDocumentPtr loaded = parseText(doc->emit());
    // An equal count shows that no key was dropped, merged with another or split into several
    // nodes.
    ASSERT_EQ(loaded->size(), static_cast<int>(settings.size()));
    for (const auto& [key, value] : settings) {
        const MWMLNodePtr node = loaded->get(key);
        ASSERT_TRUE(node) << key;
        EXPECT_EQ(node->value<std::string>(), value) << key;
    }
    EXPECT_TRUE(loaded->variables().empty()) << "a stored key is never a variable";
}

} // namespace
