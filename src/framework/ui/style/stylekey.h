#pragma once

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <cstdint>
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

// The readers of the passes by their keys; a key listed twice keeps its first reader.
struct StyleKeyReader
{
    StylePass pass;
    decltype(StyleKey::read) read;
};
using StyleKeyTable = absl::flat_hash_map<std::string_view, StyleKeyReader>;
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

// The non-empty pieces of a value between any of the separators, in order, read in place.
template<typename Visit>
void forEachStyleWord(std::string_view text, std::string_view separators, Visit&& visit)
{
    for (size_t start = text.find_first_not_of(separators); start != std::string_view::npos;) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        visit(text.substr(start, end - start));
        start = text.find_first_not_of(separators, end);
    }
}

// The attribute's value as written.
inline std::string styleText(const MWMLNodePtr& node) { return node->value<std::string>(); }
