// Parses any bytes as a markup document; what parses must emit text that parses back to the same tree, and
// every value goes through the colour cast, whose reader sees the most varied text of the program. A
// difference aborts with both trees on standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "framework/geometry/color.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"

namespace {

// Tags, text values, null flags, unique flags where a tag makes them count, children.
void describeInto(std::string& out, const MWMLNode& node)
{
    for (int i = 0; i < node.size(); ++i) {
        const MWMLNode& child = *node.at(i);
        out += child.tag();
        out += child.hasTag() && child.isUnique() ? "!" : "";
        out += child.isNull() ? "~" : "=" + child.value<std::string>();
        out += '{';
        describeInto(out, child);
        out += '}';
    }
}

std::string describe(const MWMLNode& node)
{
    std::string out;
    describeInto(out, node);
    return out;
}

// The tree that adding the nodes one by one in document order (as the parser does) makes of `from`. It equals
// the parsed tree, except after the variable pass has made repeated "&name" lines unique siblings of one tag,
// which text can only hold as one node.
void addInDocumentOrder(MWMLNode& parent, const MWMLNode& from)
{
    for (int i = 0; i < from.size(); ++i) {
        const MWMLNode& child = *from.at(i);
        const MWMLNodePtr copy = MWMLNode::create(child.tag(), child.isUnique());
        copy->setValue(child.rawValue());
        copy->setNull(child.isNull());
        parent.addChild(copy);
        addInDocumentOrder(*copy, child);
    }
}

void castColours(const MWMLNode& node)
{
    for (int i = 0; i < node.size(); ++i) {
        const MWMLNode& child = *node.at(i);
        try {
            (void)child.value<Color>();
        } catch (const MWMLException&) {
        }
        castColours(child);
    }
}

MWMLDocumentPtr parse(const std::string& text, const char* source)
{
    std::istringstream stream(text);
    return MWMLDocument::parse(stream, source);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Undefined and circular variables are reported through the log; writing them would only slow the run.
    g_logger.setLevel(Fw::LogFatal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input starts from no shared variables, as a fresh process would.
    MWMLDocument::sharedVariables().clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    MWMLDocumentPtr doc;
    try {
        doc = parse(text, "fuzz.mwml");
    } catch (const MWMLException&) {
        return 0;
    }
    castColours(*doc);

    const std::string emitted = doc->emit();
    MWMLDocumentPtr again;
    try {
        again = parse(emitted, "emitted.mwml");
    } catch (const MWMLException& e) {
        std::fprintf(stderr, "emitted text does not parse: %s\n%s", e.what(), emitted.c_str());
        std::abort();
    }
    const MWMLDocumentPtr expected = MWMLDocument::create();
    addInDocumentOrder(*expected, *doc);
    if (describe(*again) != describe(*expected) || again->emit() != expected->emit()) {
        const std::string report = "emitted text reads back differently\n" + emitted + "\n--- expected:\n" +
                                   describe(*expected) + "\n--- read back:\n" + describe(*again) +
                                   "\n--- emitted again:\n" + again->emit() + "\n";
        std::fwrite(report.data(), 1, report.size(), stderr);
        std::abort();
    }
    return 0;
}
