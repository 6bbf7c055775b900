#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "framework/core/markup/mwmldocument.h"

// Defines and substitutes the variables of a parsed document. A child tagged "&name" defines a variable for
// its siblings and their subtrees; a value "$name" (or "$&name") refers to one. The top level's definitions
// also go into the document's and the shared tables, which later documents read. Problems are logged and
// leave the value as written.
class MWMLVariables
{
public:
    // Nodes whose "&" tag was written in the quoted form: they are plain nodes, not definitions.
    explicit MWMLVariables(const std::unordered_set<MWMLNodePtr>& literalTagNodes) : m_literalTagNodes(literalTagNodes)
    {}

    void resolveDocument(MWMLDocument& document);

private:
    // One level's definitions over those of the levels around it; the outermost holds the shared table.
    struct Scope
    {
        const Scope* outer{nullptr};
        const MWMLDocument::Variables* shared{nullptr};
        MWMLDocument::Variables local;

        const std::string* find(const std::string& name) const;
    };
    struct Reference
    {
        bool isReference{false};
        std::optional<std::string> result;
    };

    void resolveVariables(MWMLNode& node, const Scope& outer, MWMLDocument* owner);
    bool isDefinition(const MWMLNodePtr& node) const;
    Reference resolveValue(std::string_view text, const Scope& scope) const;
    std::optional<std::string> resolveVariable(std::string name, const Scope& scope) const;

    const std::unordered_set<MWMLNodePtr>& m_literalTagNodes;
};
