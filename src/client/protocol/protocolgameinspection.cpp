/*
 * Turns an inspection into a record of names, items, imbuement ids and pairs of text. The first
 * byte of the cyclopedia's message chooses between a character, which goes straight to the
 * scripts, and an object, which goes through g_game. Both paths use the same helpers for
 * imbuements and descriptions, and the records are filled in the order of the wire.
 */
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/inspectionrecords.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <vector>

// What an inspection shows of a character (the cyclopedia's page and the inspection message share it) or of an
// object. Nothing is reserved by a count the server sends.

namespace {

using protocolgates::feature;

// The value on the wire that marks a character; any other is read as an object. It differs from
// the type given to the scripts.
constexpr uint8_t kCharacterInspection = 1;
// The inspection type the scripts see for a character's inspection.
constexpr uint8_t kCharacterInspectionType = 3;

// A uint8 count of imbuement ids.
std::vector<uint16_t> readImbuements(InputMessage& message)
{
    const uint8_t count = message.getU8();
    std::vector<uint16_t> imbuements;
    for (int i = 0; i < count; ++i)
        imbuements.push_back(message.getU16());
    return imbuements;
}

} // namespace

// Appends to the caller's list without clearing it. The count is a parameter, so the caller has
// taken its byte off the message before the first pair is read.
void ProtocolGame::readInspectionDetails(const std::shared_ptr<InputMessage>& message,
                                         std::vector<std::pair<std::string, std::string>>& details, uint8_t count)
{
    for (int i = 0; i < count; ++i) {
        // The name is read in its own statement because the order in which two arguments are
        // evaluated isn't fixed, and name and text could be swapped.
        std::string name = message->getString();
        details.emplace_back(std::move(name), message->getString());
    }
}

// Starts just after the item count, which the caller reads and passes in together with the
// creature id, since neither is read here. The worn items come first, then the name, the outfit
// and the character's own descriptions.
CharacterInspectionData ProtocolGame::readCharacterInspection(const std::shared_ptr<InputMessage>& message,
                                                              uint8_t itemCount, uint32_t creatureId)
{
    CharacterInspectionData inspection;
    inspection.inspectionType = kCharacterInspectionType;
    inspection.creatureId = creatureId;
    for (int i = 0; i < itemCount; ++i) {
        CharacterInspectionItem worn;
        worn.slot = message->getU8();
        worn.name = message->getString();
        worn.item = getItem(message);
        worn.imbuements = readImbuements(*message);
        readInspectionDetails(message, worn.descriptions, message->getU8());
        inspection.inventoryItems.push_back(std::move(worn));
    }
    inspection.playerName = message->getString();
    inspection.outfit = getOutfit(message, false);
    // These four fields follow the outfit only with the feature. They must be read here, or the
    // count of descriptions below would be taken from the wrong byte.
    if (feature(Mwk::GameWingsAurasEffectsShader)) {
        inspection.outfit.setWings(message->getU16());
        inspection.outfit.setAura(message->getU16());
        inspection.outfit.setEffect(message->getU16());
        inspection.outfit.setShader(message->getString());
    }
    readInspectionDetails(message, inspection.playerDescriptions, message->getU8());
    return inspection;
}

void ProtocolGame::parseCyclopediaInspection(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t kind = message->getU8();
    // Sent for both kinds, so it is read before the branch, though only an object's record keeps
    // it.
    const uint8_t objectType = message->getU8();
    const uint32_t id = message->getU32();
    if (kind == kCharacterInspection) {
        // Read before the call so that the count is off the message when the character's first
        // item is read.
        const uint8_t itemCount = message->getU8();
        callGame("onParseCharacterInspection", readCharacterInspection(message, itemCount, id));
        return;
    }
    ItemInspectionData inspection;
    inspection.inspectionType = objectType;
    inspection.creatureId = id;
    message->getU8();
    inspection.name = message->getString();
    inspection.item = getItem(message);
    inspection.imbuements = readImbuements(*message);
    readInspectionDetails(message, inspection.descriptions, message->getU8());
    g_game.processItemDetail(inspection);
}
