#include "client/game-objects/container.h"

#include "client/game-objects/item.h"

ItemPtr Container::findItemById(uint16_t itemId, int subType, uint8_t tier) const
{
    for (const ItemPtr& item : m_items) {
        if (item->getId() == itemId && (subType == -1 || item->getSubType() == subType) && item->getTier() == tier)
            return item;
    }
    return nullptr;
}
