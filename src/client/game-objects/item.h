#pragma once

#include "client/game-objects/thing.h"

#include <memory>

// A thing of the item category: what lies on the ground, in containers and in the inventory. Its type, count
// and patterns belong to the item code; tiles only ask what kind of thing it is.
class Item : public Thing
{
public:
    bool isItem() override { return true; }
};

using ItemPtr = std::shared_ptr<Item>;
