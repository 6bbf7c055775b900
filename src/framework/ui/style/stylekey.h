#pragma once

#include "framework/ui/declarations.h"

#include <memory>
#include <string_view>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// One attribute key of the base style reader and what it does with the attribute's node. A reader throws
// when the value does not fit the key.
struct StyleKey
{
    std::string_view key;
    void (*read)(UIWidget& widget, const MWMLNodePtr& node);
};
