#pragma once

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One attribute key of a style pass and what it does with the attribute's node. A reader throws when the
// value does not fit the key.
struct StyleKey
{
    std::string_view key;
    void (*read)(UIWidget& widget, const MWMLNodePtr& node);
};

// The passes of a style application, in their order: the base attributes, the image, then the text.
enum class StylePass : uint8_t { Base, Image, Text };

// A style attribute with the pass and the reader of its key (none for a key no pass reads): every pass of an
// application reads the same list, and each key is looked up once.
struct StyleAttribute
{
    MWMLNodePtr node;
    StylePass pass{StylePass::Base};
    decltype(StyleKey::read) read{nullptr};

    bool readIn(StylePass wanted) const { return read && pass == wanted; }
};

// The attributes of one application, and what kinds of them it holds: most styles have nothing for the image or
// the text pass, or no Lua field, and a pass with nothing to read skips its walk of the list.
struct StyleAttributes
{
    enum Holds : uint8_t
    {
        ImageKeys = 1 << 0,
        TextKeys = 1 << 1,
        LuaFields = 1 << 2,   // "@" and "&" tags
        ImageSmooth = 1 << 3, // "image-smooth", read before the image pass
        Font = 1 << 4,        // "font", read by the text pass
        TrueType = 1 << 5,    // "ttf-" tags and "stroke"
    };

    std::vector<StyleAttribute> list;
    uint8_t holds{0};

    bool has(uint8_t kinds) const { return (holds & kinds) != 0; }

    // Which of the tags that passes read besides their keys this one is (0 for none): the one test of each, for the
    // list's flags and for the passes that pick those tags out.
    static constexpr uint8_t kindOfTag(std::string_view tag)
    {
        if (tag.starts_with('@') || tag.starts_with('&')) return LuaFields;
        if (tag == "image-smooth") return ImageSmooth;
        if (tag == "font") return Font;
        if (tag.starts_with("ttf-") || tag == "stroke") return TrueType;
        return 0;
    }
};

// The readers of the passes by their keys; a key listed twice keeps its first reader.
struct StyleKeyReader
{
    StylePass pass;
    decltype(StyleKey::read) read;
};
// Style keys are short ASCII words: their first and last eight bytes (overlapping when shorter) and their
// length tell them apart, for a fraction of the cost of hashing every byte of every attribute's tag.
struct StyleKeyHash
{
    size_t operator()(std::string_view key) const
    {
        uint64_t head = 0;
        uint64_t tail = 0;
        if (key.size() >= 8) {
            std::memcpy(&head, key.data(), 8);
            std::memcpy(&tail, key.data() + key.size() - 8, 8);
        } else {
            for (const char c : key)
                head = head << 8 | static_cast<uint8_t>(c);
        }
        const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ key.size();
        return static_cast<size_t>(mixed ^ (mixed >> 29));
    }
};
using StyleKeyTable = absl::flat_hash_map<std::string_view, StyleKeyReader, StyleKeyHash>;
struct StyleKeyList
{
    StylePass pass;
    std::span<const StyleKey> keys;
};
inline StyleKeyTable makeStyleKeyTable(std::initializer_list<StyleKeyList> lists)
{
    StyleKeyTable table;
    for (const StyleKeyList& list : lists)
        for (const StyleKey& key : list.keys)
            table.try_emplace(key.key, StyleKeyReader{list.pass, key.read});
    return table;
}

// The non-empty pieces of a value between any of the separators, in order, read in place. The separators are
// a character or two: a plain scan beats a search of them for every character of the value.
template<typename Visit>
void forEachStyleWord(std::string_view text, std::string_view separators, Visit&& visit)
{
    const auto separates = [separators](char c) { return separators.find(c) != std::string_view::npos; };
    const auto isSeparator = [&](char c) { return separators.size() == 1 ? c == separators.front() : separates(c); };
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSeparator(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !isSeparator(text[at]))
            ++at;
        if (at > start) visit(text.substr(start, at - start));
    }
}

// The attribute's value as written.
inline std::string styleText(const MWMLNodePtr& node) { return node->value<std::string>(); }
