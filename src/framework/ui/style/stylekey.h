#pragma once

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// One attribute key of the base style reader and what it does with the attribute's node. A reader throws
// when the value does not fit the key.
struct StyleKey
{
    std::string_view key;
    void (*read)(UIWidget& widget, const MWMLNodePtr& node);
};

// The readers of one pass by their keys; a key listed twice keeps its first reader.
using StyleKeyTable = absl::flat_hash_map<std::string_view, decltype(StyleKey::read)>;
inline StyleKeyTable makeStyleKeyTable(std::initializer_list<std::span<const StyleKey>> lists)
{
    StyleKeyTable table;
    for (const auto& keys : lists)
        for (const StyleKey& key : keys)
            table.try_emplace(key.key, key.read);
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
