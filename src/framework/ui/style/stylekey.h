#pragma once

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/declarations.h"

#include <memory>
#include <string>
#include <string_view>

// One attribute key of the base style reader and what it does with the attribute's node. A reader throws
// when the value does not fit the key.
struct StyleKey
{
    std::string_view key;
    void (*read)(UIWidget& widget, const MWMLNodePtr& node);
};

// The attribute's value as written.
inline std::string styleText(const MWMLNodePtr& node) { return node->value<std::string>(); }
