#include "client/game-objects/outfit.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <vector>

// The outfit window's lists. None is reserved by the count the server sends: a count larger than the frame
// holds ends in the reader's end-of-message error after a few entries, instead of an allocation of the
// server's choosing first.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// An entry's mode; mode 1 carries four more bytes that the window has no use for.
uint8_t readEntryMode(InputMessage& message)
{
    const uint8_t mode = message.getU8();
    if (mode == 1) message.getU32();
    return mode;
}

// The outfit and mount lists count in 16 bits and give each entry a mode from client version 1281.
uint16_t readListCount(InputMessage& message)
{
    return fromVersion(1281) ? message.getU16() : message.getU8();
}

uint8_t readVersionedEntryMode(InputMessage& message)
{
    return fromVersion(1281) ? readEntryMode(message) : 0;
}

std::vector<Game::OutfitEntry> readOutfits(InputMessage& message)
{
    std::vector<Game::OutfitEntry> outfits;
    if (feature(Mwk::GameNamedOutfits)) {
        const uint16_t count = readListCount(message);
        for (int i = 0; i < count; ++i) {
            const uint16_t lookType = message.getU16();
            std::string name = message.getString();
            const uint8_t addons = message.getU8();
            const uint8_t mode = readVersionedEntryMode(message);
            outfits.emplace_back(lookType, std::move(name), addons, mode);
        }
        return outfits;
    }
    // Counted in int, so that a range ending at the widest look type ends.
    const bool wide = feature(Mwk::GameWideLookTypes);
    const int first = wide ? message.getU16() : message.getU8();
    const int last = wide ? message.getU16() : message.getU8();
    for (int lookType = first; lookType <= last; ++lookType)
        outfits.emplace_back(static_cast<uint16_t>(lookType), std::string(), 0, 0);
    return outfits;
}

std::vector<Game::MountEntry> readMounts(InputMessage& message)
{
    std::vector<Game::MountEntry> mounts;
    const uint16_t count = readListCount(message);
    for (int i = 0; i < count; ++i) {
        const uint16_t mountId = message.getU16();
        std::string name = message.getString();
        const uint8_t mode = readVersionedEntryMode(message);
        mounts.emplace_back(mountId, std::move(name), mode);
    }
    return mounts;
}

std::vector<Game::AppearanceEntry> readFamiliars(InputMessage& message)
{
    std::vector<Game::AppearanceEntry> familiars;
    const uint16_t count = message.getU16();
    for (int i = 0; i < count; ++i) {
        const uint16_t familiarId = message.getU16();
        std::string name = message.getString();
        readEntryMode(message);
        familiars.emplace_back(familiarId, std::move(name));
    }
    return familiars;
}

// The wings, auras, effects and shaders: a one-byte count each.
std::vector<Game::AppearanceEntry> readAppearances(InputMessage& message)
{
    std::vector<Game::AppearanceEntry> appearances;
    const uint8_t count = message.getU8();
    for (int i = 0; i < count; ++i) {
        const uint16_t appearanceId = message.getU16();
        std::string name = message.getString();
        appearances.emplace_back(appearanceId, std::move(name));
    }
    return appearances;
}

} // namespace

void ProtocolGame::parseOpenOutfitWindow(const std::shared_ptr<InputMessage>& message)
{
    const Outfit currentOutfit = getOutfit(message);
    if (fromVersion(1281)) {
        // Without a mount the outfit leaves out the mount's colours, which follow here instead.
        if (currentOutfit.getMount() == 0) {
            for (int i = 0; i < 4; ++i)
                message->getU8();
        }
        message->getU16();
    }
    const std::vector<Game::OutfitEntry> outfits = readOutfits(*message);
    const std::vector<Game::MountEntry> mounts =
        feature(Mwk::GameMounts) ? readMounts(*message) : std::vector<Game::MountEntry>{};
    const std::vector<Game::AppearanceEntry> familiars =
        feature(Mwk::GameFamiliars) ? readFamiliars(*message) : std::vector<Game::AppearanceEntry>{};
    if (fromVersion(1281)) {
        for (int i = 0; i < 3; ++i)
            message->getU8();
    }
    std::vector<Game::AppearanceEntry> wings;
    std::vector<Game::AppearanceEntry> auras;
    std::vector<Game::AppearanceEntry> effects;
    std::vector<Game::AppearanceEntry> shaders;
    if (feature(Mwk::GameWingsAurasEffectsShader)) {
        wings = readAppearances(*message);
        auras = readAppearances(*message);
        effects = readAppearances(*message);
        shaders = readAppearances(*message);
    }
    g_game.processOpenOutfitWindow(currentOutfit, outfits, mounts, familiars, wings, auras, effects, shaders);
}
