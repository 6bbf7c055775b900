#pragma once

#include "client/game-objects/outfit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Item;

// A detail line of an inspection: what is described, and how.
using InspectionDetail = std::pair<std::string, std::string>;

// One item a player wears, as an inspection shows it.
struct CharacterInspectionItem
{
    uint8_t slot{0};
    std::string name;
    std::shared_ptr<Item> item;
    std::vector<uint16_t> imbuements;
    std::vector<InspectionDetail> descriptions;
};

struct CharacterInspectionData
{
    uint8_t inspectionType{0};
    uint32_t creatureId{0};
    std::vector<CharacterInspectionItem> inventoryItems;
    std::string playerName;
    Outfit outfit;
    std::vector<InspectionDetail> playerDescriptions;
};

struct ItemInspectionData
{
    uint8_t inspectionType{0};
    uint32_t creatureId{0};
    std::string name;
    std::shared_ptr<Item> item;
    std::vector<uint16_t> imbuements;
    std::vector<InspectionDetail> descriptions;
};
