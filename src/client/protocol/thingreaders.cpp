/*
 * Turns message bytes into positions, outfits, paperdolls and items, and finds things already on
 * the map. The layouts carry no lengths: features, the client version and the item's type decide
 * which fields follow, so even a value nobody keeps must be read, or the next read starts at the
 * wrong byte. getThing takes an id and passes it to getCreature or getItem, while getMappedThing
 * creates nothing and asks g_map. An unknown item id throws, since its type would decide the rest
 * of the layout; a bad look type, paperdoll id or map reference is found after its bytes are read
 * and ends in a logged error, a null pointer or both.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/net/inputmessage.h"
#include "framework/render/drawpool/drawpooltype.h"
#include "framework/stdext/exception.h"

#include <fmt/format.h>

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// Stands for the mark in an item's description from the version that gave every thing its mark byte.
constexpr uint16_t kMarkedItemsVersion = 1281;
// The one item the server sends without its duration and with the deco-kit data.
constexpr uint16_t kDecoKitItemId = 23398;
// Shown on a container that holds loot to be collected.
constexpr uint16_t kLootContainerEffect = 252;
constexpr uint16_t kNoMapX = 0xFFFF;
constexpr uint16_t kThingIsCreatureFirst = 0x61;
constexpr uint16_t kThingIsCreatureLast = 0x63;

// Reads the kind byte and the body that belongs to it. A kind without a case is taken to have no
// body, so a new kind that carries data needs its own case here.
void readContainerKind(InputMessage& message, Item& item)
{
    switch (message.getU8()) {
    case 1:
    case 2:
    case 8:
        message.getU32();
        break;
    case 3:
        message.getU32();
        message.getU32();
        break;
    case 4:
        // Kind 4 has no body; it only puts the loot effect on the item, if that effect can be
        // created.
        if (const AttachedEffectPtr effect = AttachedEffect::create(kLootContainerEffect, ThingCategoryEffect)) {
            effect->setPermanent(true);
            effect->setOnTop(true);
            effect->setDrawOrder(DrawOrder::FIFTH);
            item.attachEffect(effect);
        }
        break;
    case 9:
        message.getU32();
        if (fromVersion(1332)) message.getU32();
        break;
    case 11:
        // The first number is dropped and the second is the ammo count, so their order matters.
        message.getU32();
        item.setQuiverAmmoCount(message.getU32());
        if (fromVersion(1332)) message.getU32();
        break;
    default:
        break;
    }
}

// The layout without container kinds: each feature adds a flag byte, and a 32-bit number follows
// only when that flag is not zero. With both features on and both flags zero, this takes two
// bytes.
void readContainerFlags(InputMessage& message, Item& item)
{
    if (feature(Mwk::GameContainerLootFlag) && message.getU8() != 0) message.getU32();
    if (feature(Mwk::GameQuiverAmmo) && message.getU8() != 0) item.setQuiverAmmoCount(message.getU32());
}

// A podium's figure: nothing of it is shown.
void skipPodium(InputMessage& message)
{
    // The length varies with two words. With both set it is 2 + 5 + 2 + 4 + 2 = 15 bytes; with
    // both zero it is 6, or 8 when the feature adds the item look.
    const uint16_t lookType = message.getU16();
    if (lookType != 0) {
        for (int i = 0; i < 5; ++i)
            message.getU8();
    } else if (feature(Mwk::GamePodiumLookTypeEx)) {
        message.getU16();
    }
    if (message.getU16() != 0) {
        for (int i = 0; i < 4; ++i)
            message.getU8();
    }
    message.getU8();
    message.getU8();
}

} // namespace

// Takes five bytes, two each for x and y and one for z. An x of 0xFFFF has no special meaning
// here, unlike in getMappedThing.
Position ProtocolGame::getPosition(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t x = message->getU16();
    const uint16_t y = message->getU16();
    const uint8_t z = message->getU8();
    return {x, y, z};
}

// Callers must pass withMount to match the message: parseKillTracker passes false, and then
// neither the mount nor the wings, aura, effect and shader are read, whatever the features say.
Outfit ProtocolGame::getOutfit(const std::shared_ptr<InputMessage>& message, bool withMount)
{
    Outfit outfit;
    uint16_t lookType = feature(Mwk::GameWideLookTypes) ? message->getU16() : message->getU8();
    if (lookType != 0) {
        outfit.setCategory(ThingCategoryCreature);
        const uint8_t head = message->getU8();
        const uint8_t body = message->getU8();
        const uint8_t legs = message->getU8();
        const uint8_t feet = message->getU8();
        const uint8_t addons = feature(Mwk::GameOutfitAddons) ? message->getU8() : 0;
        // Checked only after the colours and addons are read, so a bad look type costs the figure
        // its look but not the message its place. The outfit stays in the creature category with
        // id 0.
        if (lookType >= g_things.getThingTypes(ThingCategoryCreature).size()) {
            g_logger.traceError("invalid outfit looktype {}", lookType);
            lookType = 0;
        }
        outfit.setId(lookType);
        outfit.setHead(head);
        outfit.setBody(body);
        outfit.setLegs(legs);
        outfit.setFeet(feet);
        outfit.setAddons(addons);
    } else {
        uint16_t lookTypeEx = message->getU16();
        // With both look types zero, the outfit becomes an effect with auxiliary id 13 rather than
        // staying empty.
        if (lookTypeEx == 0) {
            outfit.setCategory(ThingCategoryEffect);
            outfit.setAuxId(13);
        } else {
            if (lookTypeEx >= g_things.getThingTypes(ThingCategoryItem).size()) {
                g_logger.traceError("invalid outfit looktypeex {}", lookTypeEx);
                lookTypeEx = 0;
            }
            outfit.setCategory(ThingCategoryItem);
            outfit.setAuxId(lookTypeEx);
        }
    }
    if (withMount && feature(Mwk::GameMounts)) {
        const uint16_t mount = message->getU16();
        // Four more bytes follow from 1281, but only for a real mount: mount 0 takes two bytes,
        // any other takes six. They are dropped.
        if (mount != 0 && fromVersion(1281)) {
            for (int i = 0; i < 4; ++i)
                message->getU8();
        }
        outfit.setMount(mount);
    }
    if (withMount && feature(Mwk::GameWingsAurasEffectsShader)) {
        outfit.setWings(message->getU16());
        outfit.setAura(message->getU16());
        outfit.setEffect(message->getU16());
        outfit.setShader(message->getString());
    }
    return outfit;
}

// Reads the whole description before looking up the id, so an unregistered id returns null with
// the message already past it. Callers must expect that null.
PaperdollPtr ProtocolGame::getPaperdoll(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t id = message->getU16();
    const uint8_t priority = message->getU8();
    const uint8_t allParts = message->getU8();
    const uint8_t head = message->getU8();
    const uint8_t body = message->getU8();
    const uint8_t legs = message->getU8();
    const uint8_t feet = message->getU8();
    const std::string shader = message->getString();

    const PaperdollPtr registered = g_paperdolls.getById(id);
    if (!registered) return nullptr;
    // The overrides go on a clone, so that the registered paperdoll keeps its own values for the
    // next use.
    const PaperdollPtr paperdoll = registered->clone();
    // 255 means keep the registered priority, because 0 is a priority that can be set. For the
    // colours below, 0 is the value that changes nothing.
    if (priority != 255) paperdoll->setPriority(priority);
    // Comes before the single parts, so that a colour given for one part is applied last.
    if (allParts != 0) paperdoll->setColor(allParts);
    if (head != 0) paperdoll->setHeadColor(head);
    if (body != 0) paperdoll->setBodyColor(body);
    if (legs != 0) paperdoll->setLegsColor(legs);
    if (feet != 0) paperdoll->setFeetColor(feet);
    if (!shader.empty()) paperdoll->setShader(shader);
    return paperdoll;
}

// Reads an item whose id is passed in, or reads the id first when it is 0. The optional fields
// below follow in wire order, so moving one check past another breaks the reading of items that
// have both fields.
ItemPtr ProtocolGame::getItem(const std::shared_ptr<InputMessage>& message, uint16_t id)
{
    if (id == 0) id = message->getU16();
    const ItemPtr item = Item::create(id);
    const ThingType* type = item->getThingType();
    if (item->getId() == 0 || !type)
        throw stdext::exception(fmt::format("ProtocolGame::getItem: unable to create item with invalid id {}", id));

    // Below 1281, the marks feature puts one byte after the id; it is read and dropped.
    if (!fromVersion(kMarkedItemsVersion) && feature(Mwk::GameThingMarks)) message->getU8();
    if (type->isStackable() || type->isFluidContainer() || type->isSplash() || type->isChargeable()) {
        // The count of a stack or the fluid of a container; storing it picks the patterns again.
        item->setCount(feature(Mwk::GameWideCounts) ? message->getU16() : message->getU8());
    }
    // The byte is there only for items with more than one animation phase, so the loaded item
    // types must match the server's.
    if (feature(Mwk::GameItemAnimationPhase) && type->getAnimationPhases() > 1) message->getU8();
    if (type->isContainer()) {
        if (feature(Mwk::GameContainerKinds))
            readContainerKind(*message, *item);
        else
            readContainerFlags(*message, *item);
    }
    if (feature(Mwk::GameItemPodium) && type->isPodium()) skipPodium(*message);
    if (feature(Mwk::GameItemTiers) && type->getClassification() != 0) item->setTier(message->getU8());
    // One byte follows the duration and is dropped, as after the charges below.
    if (feature(Mwk::GameEquippedItemDecay) && id != kDecoKitItemId &&
        (type->hasClockExpire() || type->hasExpire() || type->hasExpireStop())) {
        item->setDurationTime(message->getU32());
        message->getU8();
    }
    if (feature(Mwk::GameItemWearOutCharges) && type->hasWearOut()) {
        item->setCharges(message->getU32());
        message->getU8();
    }
    if (feature(Mwk::GameItemDecoKitData) && (type->isDecoKit() || id == kDecoKitItemId)) message->getU16();
    if (feature(Mwk::GameItemShader)) item->setShader(message->getString());
    if (feature(Mwk::GameItemTooltip)) item->setTooltip(message->getString());
    return item;
}

ThingPtr ProtocolGame::getThing(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t id = message->getU16();
    // Zero has to stop here: getItem would take it as a request to read the id and use up the next
    // two bytes of the message.
    if (id == 0) throw stdext::exception("ProtocolGame::getThing: invalid thing id");
    // Ids 0x61 to 0x63 announce a creature, and getCreature needs the id to tell them apart.
    // Through this method they never become items.
    if (id >= kThingIsCreatureFirst && id <= kThingIsCreatureLast) return getCreature(message, id);
    return getItem(message, id);
}

// Both forms take six bytes: 0xFFFF and a 32-bit creature id, or x, y, z and a stack position.
// Nothing is left unread when the thing is not found, so the method logs and returns null instead
// of throwing, and callers must check for it.
ThingPtr ProtocolGame::getMappedThing(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t x = message->getU16();
    if (x == kNoMapX) {
        const uint32_t creatureId = message->getU32();
        const CreaturePtr& creature = g_map.getCreatureById(creatureId);
        if (!creature) g_logger.traceError("ProtocolGame::getMappedThing: no creature with id {}", creatureId);
        return creature;
    }
    const uint16_t y = message->getU16();
    const uint8_t z = message->getU8();
    const uint8_t stackPos = message->getU8();
    const Position position{x, y, z};
    ThingPtr thing = g_map.getThing(position, stackPos);
    if (!thing) g_logger.traceError("no thing at pos:{},{},{}, stackpos:{}", x, y, z, stackPos);
    return thing;
}
