#pragma once

#include "client/game-objects/thing.h"
#include "framework/geometry/color.h"

#include <memory>

// A thing of the item category: what lies on the ground, in containers and in the inventory. Its type, count
// and patterns belong to the item code; tiles only ask what kind of thing it is.
class Item : public Thing
{
public:
    bool isItem() override { return true; }

    // The tint the map puts on the item; transparent is none.
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }

protected:
    Color m_color{Color::alpha};
};

using ItemPtr = std::shared_ptr<Item>;
