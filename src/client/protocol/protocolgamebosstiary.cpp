/*
 * Decodes the boss messages into records and passes them on: the list and the slots go to g_game
 * methods, while the cooldowns and the difficulty dialog are sent through callGame under an event
 * name. Reads follow the wire order exactly, and several blocks vary in length with a flag or id
 * read just before them. Everything is read before it is passed on, so a read that throws reports
 * nothing. The last parser only consumes its message.
 */
#include "client/game/bestiaryrecords.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <optional>
#include <string>
#include <vector>

// The bosstiary: the boss list, the chosen slots, the cooldowns and the difficulty dialog. Nothing is reserved
// by a count the server sends.

namespace {

using protocolgates::fromVersion;

// These two values select the short forms of the difficulty message; any other value is read as
// the full selection dialog.
constexpr uint8_t kDifficultyClose = 1;
constexpr uint8_t kDifficultyUpdate = 2;

// A uint8 count of strings.
std::vector<std::string> readStrings(InputMessage& message)
{
    // The count is one byte, so a list holds at most 255 strings.
    const uint8_t count = message.getU8();
    std::vector<std::string> strings;
    for (int i = 0; i < count; ++i)
        strings.push_back(message.getString());
    return strings;
}

// One slot's block: whether it is unlocked, its boss and, for an unlocked slot with a boss, the slot's data.
void readBossSlot(InputMessage& message, bool& unlocked, uint32_t& bossId, std::optional<BosstiarySlot>& data)
{
    // These two are written even for a locked or empty slot, so the caller can tell a locked slot
    // from an unlocked one with no boss.
    unlocked = message.getU8() != 0;
    bossId = message.getU32();
    // A locked or empty slot ends here after 5 bytes and leaves data as the caller passed it. A
    // filled slot goes on for another 14 bytes, 19 in all.
    if (!unlocked || bossId == 0) return;
    BosstiarySlot slot;
    slot.bossRace = message.getU8();
    slot.killCount = message.getU32();
    slot.lootBonus = message.getU16();
    slot.killBonus = message.getU8();
    slot.bossRaceRepeat = message.getU8();
    slot.removePrice = message.getU32();
    slot.inactive = message.getU8();
    data = slot;
}

} // namespace

void ProtocolGame::parseBosstiaryInfo(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<BosstiaryData> bosses;
    for (int i = 0; i < count; ++i) {
        BosstiaryData boss;
        boss.raceId = message->getU32();
        boss.category = message->getU8();
        boss.kills = message->getU32();
        // This byte is dropped but has to be read: an entry is 10 bytes long before 1320 and 11
        // from then on.
        message->getU8();
        if (fromVersion(1320)) boss.isTrackerActived = message->getU8();
        bosses.push_back(boss);
    }
    g_game.processBosstiaryInfo(bosses);
}

void ProtocolGame::parseBosstiarySlots(const std::shared_ptr<InputMessage>& message)
{
    BosstiarySlotsData slots;
    slots.playerPoints = message->getU32();
    slots.totalPointsNextBonus = message->getU32();
    slots.currentBonus = message->getU16();
    slots.nextBonus = message->getU16();
    // The three blocks have no markers and differ in length, so they must be read in this order:
    // slot one, slot two, today's slot.
    readBossSlot(*message, slots.isSlotOneUnlocked, slots.bossIdSlotOne, slots.slotOneData);
    readBossSlot(*message, slots.isSlotTwoUnlocked, slots.bossIdSlotTwo, slots.slotTwoData);
    readBossSlot(*message, slots.isTodaySlotUnlocked, slots.boostedBossId, slots.todaySlotData);
    slots.bossesUnlocked = message->getU8() != 0;
    // The count and list are sent only when the flag is set; without it the vector stays empty.
    if (slots.bossesUnlocked) {
        const uint16_t count = message->getU16();
        for (int i = 0; i < count; ++i) {
            BossUnlocked boss;
            boss.bossId = message->getU32();
            boss.bossRace = message->getU8();
            slots.bossesUnlockedData.push_back(boss);
        }
    }
    g_game.processBosstiarySlots(slots);
}

void ProtocolGame::parseBossCooldown(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<BossCooldownData> cooldowns;
    for (int i = 0; i < count; ++i) {
        BossCooldownData cooldown;
        // Each entry is 12 bytes: a four-byte id and an eight-byte time, which is passed on as
        // received.
        cooldown.bossRaceId = message->getU32();
        cooldown.cooldownTime = message->getU64();
        cooldowns.push_back(cooldown);
    }
    callGame("onBossCooldown", cooldowns);
}

void ProtocolGame::parseBossDifficulty(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t kind = message->getU8();
    // The close form has no body beyond its kind byte.
    if (kind == kDifficultyClose) {
        callGame("onBossDifficultyClose");
        return;
    }
    if (kind == kDifficultyUpdate) {
        const uint16_t value = message->getU16();
        // Each list is read into its own local because C++ does not fix the order in which
        // function arguments are evaluated; reading inside the call could swap the two.
        const std::vector<std::string> first = readStrings(*message);
        const std::vector<std::string> second = readStrings(*message);
        callGame("onBossDifficultyUpdate", value, first, second);
        return;
    }
    const uint32_t a = message->getU32();
    const uint8_t c = message->getU8();
    const uint16_t b1 = message->getU16();
    const uint16_t b2 = message->getU16();
    const uint16_t b3 = message->getU16();
    const uint16_t b4 = message->getU16();
    const uint32_t d = message->getU32();
    // Five strings in a row, passed on as separate arguments in the order they were read.
    std::string texts[5];
    for (std::string& text : texts)
        text = message->getString();
    // Dropped, but it stands between the texts and the first list, whose count would otherwise be
    // read from the wrong byte.
    message->getU16();
    const std::vector<std::string> first = readStrings(*message);
    const std::vector<std::string> second = readStrings(*message);
    // The second argument turns c into a bool that is true when the byte is 0, not when it is set.
    callGame("onBossDifficultySelection", a, c == 0, b1, b2, b3, b4, d, texts[0], texts[1], texts[2], texts[3],
             texts[4], first, second);
}

void ProtocolGame::parseBossData(const std::shared_ptr<InputMessage>& message)
{
    // Consumes 18 values of two bytes, 36 bytes in all, and keeps none of them.
    for (int i = 0; i < 18; ++i)
        message->getU16();
}
