/*
 * Replaces variable references in a parsed document by walking its tree from the top. At each
 * level a first pass collects the definitions among the children, and a second pass rewrites the
 * values of the other children and descends into all of them. Scopes live on the stack of that
 * recursion and point outwards to the shared table, so an inner definition hides an outer one only
 * within its own subtree.
 */
#include "framework/core/markup/mwmlvariables.h"

#include "framework/core/logger.h"
#include "framework/stdext/string.h"

namespace {

using stdext::trimmed;

// A stored or defined value: trimmed, one pair of matching quotes removed.
std::string unquotedValue(std::string_view text)
{
    return stdext::unquote(std::string(trimmed(text)));
}

// The name in a reference: the text after "$", one leading "&" removed, trimmed.
std::string referencedName(std::string_view reference)
{
    // For example "$& hp" gives "hp"; a second "&" would stay part of the name.
    std::string_view name = reference.substr(1);
    if (name.starts_with('&')) name.remove_prefix(1);
    return std::string(trimmed(name));
}

} // namespace

const std::string* MWMLVariables::Scope::find(const std::string& name) const
{
    // The innermost table that knows the name wins; the shared table comes last because it sits in
    // the outermost scope.
    for (const Scope* scope = this; scope; scope = scope->outer) {
        const auto& table = scope->shared ? *scope->shared : scope->local;
        if (const auto found = table.find(name); found != table.end()) return &found->second;
    }
    return nullptr;
}

void MWMLVariables::resolveDocument(MWMLDocument& document)
{
    Scope shared;
    shared.shared = &MWMLDocument::sharedVariables();
    resolveVariables(document, shared, &document);
}

bool MWMLVariables::isDefinition(const MWMLNodePtr& node) const
{
    return node->tag().starts_with('&') && !m_literalTagNodes.contains(node);
}

void MWMLVariables::resolveVariables(MWMLNode& node, const Scope& outer, MWMLDocument* owner)
{
    const std::vector<MWMLNodePtr> children = node.children();
    // A level reads its surroundings' variables until it defines one of its own.
    std::optional<Scope> local;
    const Scope* current = &outer;
    const auto define = [&](const std::string& name, const std::string& value) {
        if (!local) {
            local.emplace();
            local->outer = &outer;
            current = &*local;
        }
        local->local[name] = value;
    };

    // Definitions come first as a whole, so a plain child may use a variable that a later sibling
    // defines.
    for (const auto& definition : children) {
        if (!isDefinition(definition)) continue;
        const std::string tag = definition->tag();
        const std::string name(trimmed(std::string_view(tag).substr(1)));
        definition->setUnique(true);
        if (name.empty()) {
            g_logger.error("Malformed MWML variable: {}", tag);
            continue;
        }
        std::string value = unquotedValue(definition->rawValue());
        // Resolved before the name is defined here, so a first inner "&a: $a" takes its value from
        // the outer a.
        Reference reference = resolveValue(value, *current);
        if (reference.isReference && !reference.result) {
            // The reference itself is kept for a later try. With "&a: $b" ahead of "&b: 5", a
            // holds "$b", and a sibling's "$a" then follows a to b and gets 5. Such a value stays
            // out of the document's and shared tables.
            define(name, value);
            continue;
        }
        if (reference.result) value = std::move(*reference.result);
        define(name, value);
        if (owner) {
            if (owner->variables().contains(name)) g_logger.warning("Overriding global MWML variable: {}", name);
            owner->variables()[name] = value;
            MWMLDocument::sharedVariables()[name] = value;
        }
    }

    for (const auto& child : children) {
        if (!isDefinition(child)) {
            if (Reference reference = resolveValue(child->rawValue(), *current); reference.result)
                child->setValue(unquotedValue(*reference.result));
        }
        // Passing no owner keeps nested definitions local to their level. Definitions are
        // descended into as well, since their own children may hold references.
        resolveVariables(*child, *current, nullptr);
    }
}

MWMLVariables::Reference MWMLVariables::resolveValue(std::string_view text, const Scope& scope) const
{
    const std::string_view reference = trimmed(text);
    if (!reference.starts_with('$')) return {};
    const std::string name = referencedName(reference);
    // A bare "$" is ordinary text, not a reference.
    if (name.empty()) return {};
    if (!scope.find(name)) {
        g_logger.error("Undefined MWML variable: {}", name);
        return {true, std::nullopt};
    }
    return {true, resolveVariable(name, scope)};
}

// Follows a chain of references in a loop, so that no chain length can exhaust the stack.
std::optional<std::string> MWMLVariables::resolveVariable(std::string name, const Scope& scope) const
{
    // Names already followed: with a = "$b" and b = "$a", the second visit to a ends the loop.
    // Each name is looked up from the scope of the use, not from the scope that defined it.
    std::unordered_set<std::string> visiting;
    while (true) {
        if (name.empty()) {
            g_logger.error("Undefined MWML variable: {}", name);
            return std::nullopt;
        }
        if (!visiting.insert(name).second) {
            g_logger.error("Circular MWML variable reference: {}", name);
            return std::nullopt;
        }
        const std::string* stored = scope.find(name);
        if (!stored) {
            g_logger.error("Undefined MWML variable: {}", name);
            return std::nullopt;
        }
        std::string text = unquotedValue(*stored);
        if (!text.starts_with('$')) return text;
        name = referencedName(text);
    }
}
