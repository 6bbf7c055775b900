#pragma once

#include <istream>
#include <string>
#include <unordered_map>

#include "framework/core/markup/mwmlnode.h"

// The root of a markup text: its children are the text's top-level nodes, its source the text's name, and it
// keeps the variables that the text defines at its top level. Parsing and saving go through here.
class MWMLDocument : public MWMLNode
{
public:
    using Variables = std::unordered_map<std::string, std::string>;

    explicit MWMLDocument(Passkey key) : MWMLNode(key) {}

    // An empty document tagged "doc".
    static MWMLDocumentPtr create();
    // Reads the file through the resource manager, whose failures propagate; the resolved path becomes the
    // source. Throws MWMLException on a syntax error and on an empty file.
    static MWMLDocumentPtr parse(const std::string& fileName);
    static MWMLDocumentPtr parse(std::istream& in, const std::string& source);

    // The top-level nodes and a final newline.
    std::string emit() const override;
    // Into the write directory; whether the whole text was written.
    bool save(const std::string& fileName);

    Variables& variables() { return m_variables; }
    const Variables& variables() const { return m_variables; }
    // Every document's top-level variables, readable by the top level of every document parsed later. Not
    // locked: documents are parsed on one thread at a time.
    static Variables& sharedVariables();

private:
    Variables m_variables;
};
