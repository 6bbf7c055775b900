#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace css {

// One compound selector as the selector parser reads it ("div#main.wide[href^=x]:hover").
struct CompoundSelector
{
    struct Attribute
    {
        enum Operator : int32_t
        {
            Present = 0,   // [name]
            Equals = 1,    // =
            Includes = 2,  // ~=
            Prefix = 3,    // ^=
            Suffix = 4,    // $=
            Substring = 5, // *=
            DashMatch = 6  // |=
        };
        std::string name; // ASCII lower-cased
        std::string value;
        Operator op{Present};
    };

    CompoundSelector() = default;
    CompoundSelector(const CompoundSelector&) = default;
    CompoundSelector& operator=(const CompoundSelector&) = default;
    // A moved-from compound is empty, whatever the library's strings and lists leave behind.
    CompoundSelector(CompoundSelector&& other) noexcept { *this = std::move(other); }
    CompoundSelector& operator=(CompoundSelector&& other) noexcept
    {
        if (this == &other) return *this;
        tag = std::exchange(other.tag, {});
        id = std::exchange(other.id, {});
        classes = std::exchange(other.classes, {});
        attributes = std::exchange(other.attributes, {});
        pseudoClasses = std::exchange(other.pseudoClasses, {});
        return *this;
    }

    std::string tag; // ASCII lower-cased; empty for "*" or when the compound names no tag
    std::string id;
    std::vector<std::string> classes;
    std::vector<Attribute> attributes;
    std::vector<std::string> pseudoClasses;
};

// A parsed selector is a list of steps from the rightmost compound to the leftmost: each step's combinator
// says how its compound relates to the next step's (the one to its left in the text); the last step's is
// Descendant.
struct SelectorStep
{
    enum Combinator : int32_t
    {
        Descendant = 0,       // white space
        Child = 1,            // >
        NextSibling = 2,      // +
        SubsequentSibling = 3 // ~
    };

    SelectorStep() = default;
    SelectorStep(const SelectorStep&) = default;
    SelectorStep& operator=(const SelectorStep&) = default;
    // The combinator is copied: a moved-from step keeps it, with an empty compound.
    SelectorStep(SelectorStep&& other) noexcept : compound(std::move(other.compound)), combinator(other.combinator) {}
    SelectorStep& operator=(SelectorStep&& other) noexcept
    {
        compound = std::move(other.compound);
        combinator = other.combinator;
        return *this;
    }

    CompoundSelector compound;
    Combinator combinator{Descendant};
};

} // namespace css
