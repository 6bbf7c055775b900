/*
 * Checks how markup nodes store children, merge them by tag, copy themselves and convert raw text
 * to typed values. Small trees are built by hand or parsed, then compared with the text from
 * dumpTree, where ! marks a unique node and - one without a tag. Failures are compared by their
 * full message, including the node's source. The final test applies random changes to a parent and
 * to a simple list model that shares the same nodes, and requires both to agree after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/geometry/color.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/core/markup/mwmltagindex.h"
#include "mwmltesthelpers.h"

namespace {

// Describes a child to add; an empty tag makes a list item.
struct Child
{
    std::string tag;
    bool unique;
    std::string value;
};

MWMLNodePtr nodeOf(const Child& child)
{
    // The value is set separately because creating a node with a value makes it unique, which
    // would override the flag asked for here.
    const MWMLNodePtr node = MWMLNode::create(child.tag, child.unique);
    node->setValue(child.value);
    return node;
}

// Returns a fixed text when nothing is thrown, so a missing exception fails the comparison with
// the expected message. Exceptions of other types pass through and fail the test.
std::string exceptionText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const MWMLException& e) {
        return e.what();
    }
    return "no exception";
}

TEST(MWMLNode, NewNodesAndTheirAccessors)
{
    const MWMLNodePtr plain = MWMLNode::create();
    EXPECT_EQ(plain->tag(), "");
    EXPECT_FALSE(plain->hasTag());
    EXPECT_FALSE(plain->isUnique());
    EXPECT_FALSE(plain->isNull());
    EXPECT_EQ(plain->size(), 0);
    EXPECT_EQ(plain->source(), "");

    const MWMLNodePtr unique = MWMLNode::create("key", true);
    EXPECT_TRUE(unique->isUnique());
    EXPECT_EQ(unique->rawValue(), "");

    const MWMLNodePtr valued = MWMLNode::create("key", "value");
    EXPECT_TRUE(valued->isUnique()) << "a node created with a value is unique";
    EXPECT_EQ(valued->rawValue(), "value");

    EXPECT_EQ(MWMLDocument::create()->tag(), "doc");
    EXPECT_EQ(plain->shared_from_this(), plain);
}

TEST(MWMLNode, NullChildrenAreCountedButInvisibleToLookups)
{
    const MWMLNodePtr parent = MWMLNode::create("parent");
    const MWMLNodePtr hidden = MWMLNode::create("a", true);
    hidden->setNull(true);
    parent->addChild(hidden);
    // size() counts the null child while hasChildren() does not, so a node can have a size of 1
    // and still report no children.
    EXPECT_EQ(parent->size(), 1);
    EXPECT_FALSE(parent->hasChildren());
    EXPECT_EQ(parent->get("a"), nullptr);
    EXPECT_TRUE(parent->children().empty());
    // Access by index still reaches the null child; only lookup by tag and the child listings skip
    // it.
    EXPECT_EQ(parent->at(0), hidden);

    const MWMLNodePtr second = MWMLNode::create("a");
    const MWMLNodePtr other = MWMLNode::create("b");
    // The hidden child is unique, so the merge rule lets this node of the same tag take its place
    // even though get() could not find it.
    parent->addChild(second);
    parent->addChild(other);
    EXPECT_TRUE(parent->hasChildren());
    EXPECT_EQ(parent->get("a"), second) << "the null sibling was replaced in place";
    EXPECT_EQ(parent->children(), (std::vector<MWMLNodePtr>{second, other}));

    // The in-place walk sees what children() copies, and the tag as kept.
    const MWMLNodePtr nulled = MWMLNode::create("c");
    nulled->setNull(true);
    // A null child of a new tag is appended, and both the walk and children() must pass over it.
    parent->addChild(nulled);
    std::vector<MWMLNodePtr> visited;
    std::vector<std::string> tags;
    parent->forEachChild([&](const MWMLNodePtr& child) {
        visited.push_back(child);
        tags.emplace_back(child->tagView());
    });
    EXPECT_EQ(visited, parent->children());
    EXPECT_EQ(tags, (std::vector<std::string>{"a", "b"}));
}

TEST(MWMLNode, FailedLookupsNameTheNodeSource)
{
    const MWMLNodePtr node = MWMLNode::create("n");
    node->addChild(MWMLNode::create("x"));
    // Without a source the message drops the "in" part instead of showing empty quotes.
    EXPECT_EQ(exceptionText([&] { node->at("y"); }), "MWML error: child node with tag 'y' not found");
    node->setSource("/ui/a.mwui:12");
    EXPECT_EQ(exceptionText([&] { node->at("y"); }),
              "MWML error in '/ui/a.mwui:12': child node with tag 'y' not found");
    EXPECT_EQ(exceptionText([&] { node->at(1); }),
              "MWML error in '/ui/a.mwui:12': child node with index '1' not found");
    // A negative index is reported like one past the end; it does not count from the back.
    EXPECT_EQ(exceptionText([&] { node->at(-1); }),
              "MWML error in '/ui/a.mwui:12': child node with index '-1' not found");
    EXPECT_EQ(node->at(0)->tag(), "x");
    EXPECT_EQ(node->at("x")->tag(), "x");
}

// Lists the children to add in order and the dump expected afterwards.
struct MergeCase
{
    std::string name;
    std::vector<Child> added;
    std::string expected;
};

TEST(MWMLNode, AddChildReplacesAUniqueSiblingInPlace)
{
    // In the second case, adding a unique a to the list a, b, a puts it at the first position and
    // removes the last a, leaving a, b. Two plain nodes never merge, so one of the pair has to be
    // unique.
    const std::vector<MergeCase> cases = {
        {"repeated plain tags stay in order",
         {{"a", false, "1"}, {"b", false, ""}, {"a", false, "2"}},
         "a = 1\nb\na = 2\n"},
        {"a unique node takes the first place of its tag and the others go",
         {{"a", false, "1"}, {"b", false, ""}, {"a", false, "2"}, {"a", true, "3"}},
         "a! = 3\nb\n"},
        {"a plain node replaces a unique sibling and becomes unique",
         {{"a", true, "1"}, {"b", true, ""}, {"a", false, "2"}},
         "a! = 2\nb!\n"},
        {"a plain node passes plain siblings before a unique one",
         {{"a", false, "1"}, {"b", false, ""}, {"a", false, "2"}},
         "a = 1\nb\na = 2\n"},
        {"tagless nodes are always appended",
         {{"", true, "1"}, {"", true, "2"}, {"", false, "3"}},
         "-! = 1\n-! = 2\n- = 3\n"},
        {"tags compare exactly", {{"a", true, "1"}, {"A", true, "2"}, {"a ", true, "3"}}, "a! = 1\nA! = 2\na ! = 3\n"},
    };
    for (const auto& [name, added, expected] : cases) {
        const MWMLNodePtr parent = MWMLNode::create("p");
        for (const auto& child : added)
            parent->addChild(nodeOf(child));
        EXPECT_EQ(dumpTree(*parent), expected) << name;
    }
}

TEST(MWMLNode, AddChildCombinesTwoNodesWithChildren)
{
    const MWMLNodePtr parent = MWMLNode::create("p");
    // The old child is plain and the new one unique, so the dump shows whose flag survives.
    const MWMLNodePtr old = MWMLNode::create("style", false);
    old->setValue("old value");
    old->setSource("old.mwui:1");
    old->addChild(MWMLNode::create("width", "1"));
    old->addChild(MWMLNode::create("height", "2"));
    parent->addChild(MWMLNode::create("before", "x"));
    parent->addChild(old);
    parent->addChild(MWMLNode::create("after", "y"));

    // Both nodes have children, so they are combined instead of one replacing the other. Width 1
    // stays, height 2 gives way to 20 in its place, and color is appended.
    const MWMLNodePtr node = MWMLNode::create("style", true);
    node->setValue("new value");
    node->setSource("new.mwui:5");
    node->addChild(MWMLNode::create("height", "20"));
    node->addChild(MWMLNode::create("color", "red"));
    parent->addChild(node);

    EXPECT_EQ(dumpTree(*parent), "before! = x\n"
                                 "style = old value\n"
                                 "  width! = 1\n"
                                 "  height! = 20\n"
                                 "  color! = red\n"
                                 "after! = y\n")
        << "the old child's value and flags, the old children first, a unique new child replacing its namesake";
    EXPECT_EQ(parent->at(1), node) << "the added node itself takes the place";
    // Value and flag come from the old child, but the source remains that of the added node.
    EXPECT_EQ(node->source(), "new.mwui:5");
    EXPECT_EQ(old->size(), 2) << "the replaced child is left as it was";
}

TEST(MWMLNode, RemoveReplaceAndClearWorkByIdentity)
{
    const MWMLNodePtr parent = MWMLNode::create("p");
    const MWMLNodePtr a = MWMLNode::create("a");
    const MWMLNodePtr twin = MWMLNode::create("a");
    parent->addChild(a);
    parent->addChild(twin);
    // A new node with the same tag is not the stored child, so nothing is removed.
    EXPECT_FALSE(parent->removeChild(MWMLNode::create("a")));
    EXPECT_TRUE(parent->removeChild(twin));
    EXPECT_EQ(parent->size(), 1);

    const MWMLNodePtr b = MWMLNode::create("b");
    // The twin has already left the list, so the replacement fails and b is not inserted.
    EXPECT_FALSE(parent->replaceChild(twin, b));
    EXPECT_TRUE(parent->replaceChild(a, b));
    EXPECT_EQ(parent->at(0), b);

    parent->clear();
    EXPECT_EQ(parent->size(), 0);
}

TEST(MWMLNode, CloneIsDeepAndCopyKeepsIdentity)
{
    const MWMLDocumentPtr doc = parseText("a: 1\n"
                                          "b: ~\n"
                                          "c\n"
                                          "  d: 2\n");
    const MWMLNodePtr clone = doc->clone();
    EXPECT_EQ(dumpTree(*clone), dumpTree(*doc));
    EXPECT_EQ(clone->at(1)->isNull(), true);
    // A clone keeps the sources of the original nodes, so later errors in it still point to the
    // line of the file.
    EXPECT_EQ(clone->at(2)->at(0)->source(), "test.mwml:4");
    // Changing a grandchild shows that the clone is deep, since a shared node would change in the
    // document as well.
    clone->at(2)->at(0)->setValue("changed");
    EXPECT_EQ(doc->at(2)->at(0)->rawValue(), "2");

    const MWMLNodePtr target = MWMLNode::create("t");
    target->addChild(MWMLNode::create("gone"));
    const MWMLNodePtr held = target;
    // Copying replaces the content in place: the tag becomes c and the former child is gone.
    target->copy(*doc->at(2));
    EXPECT_EQ(held, target);
    EXPECT_EQ(target->tag(), "c");
    EXPECT_EQ(dumpTree(*target), "d! = 2\n");
    EXPECT_NE(target->at(0), doc->at(2)->at(0)) << "copies, not shares, the children";

    target->copy(*target);
    EXPECT_EQ(dumpTree(*target), "d! = 2\n") << "copying a node into itself keeps its children";
}

TEST(MWMLNode, MergeAddsClonesThenTakesTagAndSourceOnly)
{
    const MWMLNodePtr base = MWMLNode::create("base", false);
    base->setValue("kept");
    base->addChild(MWMLNode::create("a", "1"));
    base->addChild(MWMLNode::create("b", "2"));

    const MWMLNodePtr other = MWMLNode::create("other", true);
    other->setValue("ignored");
    other->setSource("o.mwml:3");
    other->addChild(MWMLNode::create("b", "20"));
    other->addChild(MWMLNode::create("c", "30"));

    // The clone of b replaces its unique namesake in place and c is appended. The value and the
    // unique flag of the base stay, while tag and source change.
    base->merge(*other);
    EXPECT_EQ(base->tag(), "other");
    EXPECT_EQ(base->source(), "o.mwml:3");
    EXPECT_EQ(base->rawValue(), "kept");
    EXPECT_FALSE(base->isUnique());
    EXPECT_EQ(dumpTree(*base), "a! = 1\nb! = 20\nc! = 30\n");

    const MWMLNodePtr list = MWMLNode::create("list");
    list->writeIn("x");
    // Source and target are the same list here. A merge that also walked the clones it had just
    // appended would never end.
    list->merge(*list);
    EXPECT_EQ(dumpTree(*list), "- = x\n- = x\n") << "merging a node into itself doubles its list once";
}

TEST(MWMLNode, WriteStoresValuesAsText)
{
    const MWMLNodePtr node = MWMLNode::create("n");
    node->writeAt("flag", true);
    node->writeAt("count", -12);
    node->writeAt("ratio", 0.5);
    node->writeAt("point", Point(3, -4));
    node->writeAt("color", Color::red);
    node->writeAt("text", std::string("as is"));
    // Writing the same key again replaces the earlier child where it stands, so flag remains first
    // in the dump.
    node->writeAt("flag", false);
    // List items have no tag, so each write appends a new one.
    node->writeIn("item");
    node->writeIn(7u);
    EXPECT_EQ(dumpTree(*node), "flag! = false\n"
                               "count! = -12\n"
                               "ratio! = 0.5\n"
                               "point! = 3 -4\n"
                               "color! = #ff0000ff\n"
                               "text! = as is\n"
                               "- = item\n"
                               "- = 7\n");
    EXPECT_EQ(node->valueAt<Point>("point"), Point(3, -4));
    EXPECT_EQ(node->valueAt<Color>("color"), Color::red);
}

// Runs one cast and gives ok, wrong value or the message of the exception. The expected value is
// not looked at when the cast throws, so failing cases pass a filler.
template<typename T>
std::string castOutcome(const std::string& raw, const T& expected)
{
    const MWMLNodePtr node = MWMLNode::create("n", raw);
    node->setSource("cast.mwml:7");
    try {
        const T value = node->value<T>();
        return value == expected ? "ok" : "wrong value";
    } catch (const MWMLException& e) {
        return e.what();
    }
}

// Builds the message that a failed cast must produce, using the same source that castOutcome gives
// its node.
std::string castError(const std::string& raw, const std::string& type)
{
    return "MWML error in 'cast.mwml:7': failed to cast node value '" + raw + "' to type '" + type + "'";
}

TEST(MWMLNode, TypedCastsAcceptTheirTextsAndNameTheTypeOnFailure)
{
    EXPECT_EQ(castOutcome<int>("-12", -12), "ok");
    // An empty text is accepted as zero, whereas a blank before or after the digits is an error,
    // since the whole text has to form the number.
    EXPECT_EQ(castOutcome<int>("", 0), "ok");
    EXPECT_EQ(castOutcome<int>("1-2", 0), castError("1-2", "int"));
    EXPECT_EQ(castOutcome<int>(" 1", 0), castError(" 1", "int"));
    EXPECT_EQ(castOutcome<unsigned>("42", 42u), "ok");
    EXPECT_EQ(castOutcome<unsigned>("42 ", 0u), castError("42 ", "unsigned int"));
    EXPECT_EQ(castOutcome<bool>("true", true), "ok");
    EXPECT_EQ(castOutcome<bool>("True", true), castError("True", "bool"));
    EXPECT_EQ(castOutcome<double>("-1.5", -1.5), "ok");
    // A decimal point needs a digit after it, just as the exponent below does.
    EXPECT_EQ(castOutcome<double>("1.", 0.0), castError("1.", "double"));
    EXPECT_EQ(castOutcome<float>("0.25", 0.25f), "ok");
    EXPECT_EQ(castOutcome<float>("1e5", 1e5f), "ok");
    EXPECT_EQ(castOutcome<float>("1e", 0.0f), castError("1e", "float"));
    EXPECT_EQ(castOutcome<Point>("3 -4", Point(3, -4)), "ok");
    EXPECT_EQ(castOutcome<Point>("3 -4 ", Point()), castError("3 -4 ", "TPoint<int>"));
    EXPECT_EQ(castOutcome<PointF>("1.5 2", PointF(1.5f, 2.0f)), "ok");
    EXPECT_EQ(castOutcome<Size>("10 20", Size(10, 20)), "ok");
    EXPECT_EQ(castOutcome<Size>("10", Size()), castError("10", "TSize<int>"));
    EXPECT_EQ(castOutcome<Rect>("1 2 10 20", Rect(1, 2, 10, 20)), "ok");
    EXPECT_EQ(castOutcome<Rect>("1 2 10", Rect()), castError("1 2 10", "TRect<int>"));
    // Six hex digits mean full opacity, so the result equals the red that is written as #ff0000ff.
    EXPECT_EQ(castOutcome<Color>("#ff0000", Color::red), "ok");
    // A colour name may start with a capital, unlike the bool text above.
    EXPECT_EQ(castOutcome<Color>("Teal", Color(0, 128, 128, 255)), "ok");
    // Alpha is given as a fraction: 0.5 of 255 is 127.5, which is expected as 128.
    EXPECT_EQ(castOutcome<Color>("rgba(0,0,255,0.5)", Color(0, 0, 255, 128)), "ok");
    EXPECT_EQ(castOutcome<Color>("red ", Color()), castError("red ", "Color"));
    EXPECT_EQ(castOutcome<Color>("rgb(1, 2, 3)", Color()), castError("rgb(1, 2, 3)", "Color"))
        << "a functional form with spaces stops at its ')' before the end of the text";
    EXPECT_EQ(castOutcome<Color>("nosuch", Color()), castError("nosuch", "Color"));
    EXPECT_EQ(castOutcome<Color>("#zzz", Color()), castError("#zzz", "Color"))
        << "the reader's own errors become the markup's cast error";
    EXPECT_EQ(castOutcome<Color>("rgb(x,0,0)", Color()), castError("rgb(x,0,0)", "Color"));
}

TEST(MWMLNode, TextCastUnquotesAndUnescapesInOnePass)
{
    struct Case
    {
        std::string raw, expected;
    };
    // Escapes count only between quote marks at both ends, so a\nb without them keeps its
    // backslash. A single pass matters for "\\n": it gives a backslash and an n, where a second
    // pass would make a newline of them. A lone quote mark reads as empty, and an unknown escape
    // or a final backslash is kept as it stands.
    for (const auto& [raw, expected] : std::vector<Case>{
             {"plain", "plain"},
             {R"("quoted")", "quoted"},
             {R"("")", ""},
             {R"(")", ""},
             {R"("a)", R"("a)"},
             {R"(a")", R"(a")"},
             {R"(a\nb)", R"(a\nb)"},
             {R"("a\nb\tc")", "a\nb\tc"},
             {R"("say \"hi\"")", R"(say "hi")"},
             {R"("it\'s")", "it's"},
             {R"("C:\\new")", R"(C:\new)"},
             {R"("\\n")", R"(\n)"},
             {R"("\\\"")", R"(\")"},
             {R"("a\qb\")", R"(a\qb\)"},
         }) {
        EXPECT_EQ(MWMLNode::create("n", raw)->value<std::string>(), expected) << raw;
    }
}

TEST(MWMLNode, ValueAtUsesTheDefaultOnlyForMissingOrNullChildren)
{
    const MWMLDocumentPtr doc = parseText("count: 5\nnothing: ~\nbad: x\nname: \"Joe\"\n");
    EXPECT_EQ(doc->valueAt<int>("count"), 5);
    EXPECT_EQ(doc->valueAt<int>("count", 9), 5);
    EXPECT_EQ(doc->valueAt<int>("missing", 9), 9);
    // A null child counts as absent here, so the default is used.
    EXPECT_EQ(doc->valueAt<int>("nothing", 9), 9);
    EXPECT_EQ(doc->valueAt<std::string>("name"), "Joe");
    EXPECT_EQ(doc->valueAt<std::string>("missing", "none"), "none");
    EXPECT_EQ(doc->valueAt<bool>("missing", true), true);
    // The child exists, so its bad value is reported although a default was given; a default never
    // hides a malformed entry.
    EXPECT_EQ(exceptionText([&] { doc->valueAt<int>("bad", 9); }),
              "MWML error in 'test.mwml:3': failed to cast node value 'x' to type 'int'");
    EXPECT_EQ(exceptionText([&] { doc->valueAt<std::string>("missing"); }),
              "MWML error in 'test.mwml': child node with tag 'missing' not found");
}

// The merge rule, walked child by child as its definition says: the oracle for the indexed addChild. It runs
// first, since the real addChild may set the flag of a node that is also one of the children.
void modelAddChild(std::vector<MWMLNodePtr>& children, const MWMLNodePtr& node)
{
    // Nodes without a tag skip the search and are appended, and so are tagged ones that find no
    // match.
    if (node->hasTag()) {
        for (size_t i = 0; i < children.size(); ++i) {
            // A match needs the same tag and at least one unique node of the two. With plain a, b,
            // a and a unique a to add, the match is at index 0.
            if (children[i]->tag() == node->tag() && (children[i]->isUnique() || node->isUnique())) {
                children[i] = node;
                // Compares by identity, so if the added node already stands elsewhere in the list,
                // that second entry stays while other namesakes go.
                std::erase_if(children, [&](const MWMLNodePtr& c) { return c != node && c->tag() == node->tag(); });
                return;
            }
        }
    }
    children.push_back(node);
}

// Tags, unique flags and identities, readable when the lists differ.
std::vector<std::string> describe(const std::vector<MWMLNodePtr>& children)
{
    // The address tells apart nodes with equal tags and flags.
    std::vector<std::string> list;
    for (const auto& child : children)
        list.push_back(child->tag() + (child->isUnique() ? "!" : "") + "@" +
                       std::to_string(reinterpret_cast<uintptr_t>(child.get())));
    return list;
}

std::vector<MWMLNodePtr> childList(const MWMLNode& node)
{
    // Reads by index, so the order and any repeated entries are kept for the comparison.
    std::vector<MWMLNodePtr> list;
    for (int i = 0; i < node.size(); ++i)
        list.push_back(node.at(i));
    return list;
}

// Large enough for the tag index, with few tags so that merges are frequent, and with changes made to
// children behind their parent's back.
TEST(MWMLNode, IndexedAddChildFollowsTheMergeRuleThroughAnyChange)
{
    // A fixed seed makes a failing round and step repeatable.
    std::mt19937 random(20240611);
    size_t largest = 0;
    for (int round = 0; round < 40; ++round) {
        const MWMLNodePtr parent = MWMLNode::create("p");
        // The model holds the same node objects as the parent, so a tag or flag changed on a child
        // is seen by both sides and only the two lists can differ.
        std::vector<MWMLNodePtr> model;
        // Grows from 1 tag in the first round to 157 in the last, so early rounds merge constantly
        // and later ones build long lists.
        const int tags = 1 + round * 4;
        for (int step = 0; step < 600; ++step) {
            const int action = static_cast<int>(random() % 100);
            const auto tagOf = [&] {
                // One value more than there are tags is drawn, and that extra value stands for a
                // node without a tag. In the first round it comes up about half of the time.
                const int t = static_cast<int>(random() % (tags + 1));
                return t == tags ? std::string() : "t" + std::to_string(t);
            };
            // About 80 of 100 steps add a node. An empty model forces an addition, since the other
            // actions take a remainder by its size.
            if (action < 80 || model.empty()) {
                const MWMLNodePtr node = MWMLNode::create(tagOf(), random() % 3 == 0);
                modelAddChild(model, node);
                parent->addChild(node);
            } else if (action < 85) {
                // The tag changes on the child alone and the parent is not called, so an index
                // entry made under the old tag must not mislead the next addChild.
                model[random() % model.size()]->setTag(tagOf());
            } else if (action < 90) {
                const MWMLNodePtr& child = model[random() % model.size()];
                // Flipping the flag changes whether later namesakes merge, again without a call to
                // the parent.
                child->setUnique(!child->isUnique());
            } else if (action < 95) {
                const MWMLNodePtr child = model[random() % model.size()];
                parent->removeChild(child);
                // A node may stand in the list twice. The model drops the first entry, so
                // removeChild has to do the same.
                model.erase(std::find(model.begin(), model.end(), child));
            } else if (action < 98) {
                const MWMLNodePtr old = model[random() % model.size()];
                const MWMLNodePtr fresh = MWMLNode::create(tagOf(), random() % 2 == 0);
                // Replacing swaps one entry and applies no merge rule, so the list can hold a
                // unique node beside a namesake until a later addChild settles it.
                parent->replaceChild(old, fresh);
                *std::find(model.begin(), model.end(), old) = fresh;
            } else {
                // The same node added twice.
                const MWMLNodePtr again = model[random() % model.size()];
                // The node was copied out of the vector first; a reference into it would change
                // while the model overwrites and erases entries.
                modelAddChild(model, again);
                parent->addChild(again);
            }
            // Compares pointers and order after each step, so the failure names the first action
            // that made the lists differ.
            if (childList(*parent) != model)
                FAIL() << "round " << round << ", step " << step << "\n"
                       << testing::PrintToString(describe(childList(*parent))) << "\n"
                       << testing::PrintToString(describe(model));
            largest = std::max(largest, model.size());
        }
    }
    // Guards the test itself: if the lists stayed short, the steps above would pass without the
    // index being used much.
    EXPECT_GT(largest, 3 * MWMLTagIndex::kMinimumChildren) << "the index was not exercised";
}

} // namespace
