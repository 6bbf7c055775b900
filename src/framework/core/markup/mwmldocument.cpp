/*
 * Creates, parses and emits markup documents, leaving the text work to the parser and the emitter.
 */
#include "framework/core/markup/mwmldocument.h"

#include "framework/core/markup/mwmlemitter.h"
#include "framework/core/markup/mwmlparser.h"

MWMLDocumentPtr MWMLDocument::create()
{
    auto document = std::make_shared<MWMLDocument>(Passkey{});
    document->setTag("doc");
    return document;
}

MWMLDocumentPtr MWMLDocument::parse(std::istream& in, const std::string& source)
{
    return MWMLParser(in, source).parse();
}

std::string MWMLDocument::emit() const
{
    // Depth -1 skips the root's own line, so its children start unindented at depth 0.
    return MWMLEmitter::emitNode(*this, -1) + "\n";
}

MWMLDocument::Variables& MWMLDocument::sharedVariables()
{
    static Variables variables;
    return variables;
}
