/*
 * Decodes the server's bestiary messages into plain records and passes each finished record to
 * g_game; only the entry update is consumed without passing anything on. The wire has no field
 * tags, so every parser must read its fields in exact order, and one byte too many or too few
 * shifts all that follows. Which fields exist depends on the client version and on values read
 * earlier in the same message, above all the creature's level. Bytes that are read and dropped are
 * there to keep the position right. The handoff comes last, so a read that throws leaves g_game
 * without a half-filled record.
 */
#include "client/game/bestiaryrecords.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <vector>

// The bestiary: its classes, the overview of one class, a creature's page and the charms. As with every list
// the server sends, nothing is reserved by its count: a count beyond the frame ends in the reader's error.

namespace {

using protocolgates::fromVersion;

// Levels 0 to 4 are accepted. A higher one makes the overview reader throw, which below version
// 1530 is also how a wrongly guessed layout is noticed.
constexpr uint8_t kHighestBestiaryLevel = 4;
constexpr uint8_t kHighestOccurrence = 3;

// The entries of an overview in one of its two layouts; throws on an entry no layout allows.
std::vector<BestiaryOverviewMonster> readOverviewEntries(InputMessage& message, uint16_t count, bool withBonus)
{
    // From 1530 a byte follows the id and another follows the occurrence. With the bonus, an entry
    // then takes 8 bytes at a level above 0 and 6 bytes at level 0, where occurrence and its
    // padding are both absent.
    const bool withPaddings = fromVersion(1530);
    std::vector<BestiaryOverviewMonster> entries;
    for (int i = 0; i < count; ++i) {
        BestiaryOverviewMonster entry;
        entry.id = message.getU16();
        if (withPaddings) message.getU8();
        entry.currentLevel = message.getU8();
        // This check does more than reject bad data: parseBestiaryOverview relies on the exception
        // to learn that it read the entries in the wrong layout. Dropping it would let shifted
        // bytes pass as creatures.
        if (entry.id == 0 || entry.currentLevel > kHighestBestiaryLevel)
            throw stdext::exception("ProtocolGame::parseBestiaryOverview: invalid bestiary overview entry");
        // Level 0 entries carry no occurrence byte, so reading one here would eat into the bonus
        // or the next id.
        if (entry.currentLevel != 0) {
            entry.occurrence = message.getU8();
            if (withPaddings) message.getU8();
            if (entry.occurrence > kHighestOccurrence)
                throw stdext::exception("ProtocolGame::parseBestiaryOverview: invalid bestiary occurrence");
        }
        // Unlike the occurrence, the bonus is sent at level 0 too, so it stays outside the level
        // check.
        if (withBonus) entry.creatureAnimusMasteryBonus = message.getU16();
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

void ProtocolGame::parseBestiaryRaces(const std::shared_ptr<InputMessage>& message)
{
    // Each class is a name and two uint16 values, in the order the server lists them; that order
    // must be kept because the number is derived from it.
    const uint16_t count = message->getU16();
    std::vector<BestiaryRaceData> races;
    for (int i = 0; i < count; ++i) {
        BestiaryRaceData race;
        // The class's place in the list is its number; the wire does not carry one.
        race.race = static_cast<uint8_t>(i);
        race.bestClass = message->getString();
        race.count = message->getU16();
        race.unlockedCount = message->getU16();
        races.push_back(std::move(race));
    }
    g_game.processParseBestiaryRaces(races);
}

void ProtocolGame::parseBestiaryOverview(const std::shared_ptr<InputMessage>& message)
{
    const std::string raceName = message->getString();
    const uint16_t count = message->getU16();
    // Marks the spot just after the name and count, so a second attempt can reread the entries
    // while reusing both values.
    const uint32_t entriesStart = message->getReadPos();
    std::vector<BestiaryOverviewMonster> entries;
    // Stays 0 for the older layout, which does not carry it.
    uint16_t trailingValue = 0;
    if (fromVersion(1340)) {
        try {
            // Two level 0 entries in the older layout take 6 bytes, while this attempt below 1530
            // wants 5 for each and 2 for the trailing value, 12 in all. It therefore runs past the
            // entries and fails instead of returning wrong data. The trailing value is read inside
            // the try so that its absence also leads to the fallback.
            entries = readOverviewEntries(*message, count, true);
            trailingValue = message->getU16();
        } catch (const stdext::exception&) {
            // Servers between the two layouts send the older one under a newer version.
            if (fromVersion(1530)) throw;
            // Without this rewind the second attempt would start wherever the first one failed.
            // Its result replaces anything the first attempt had already assigned.
            message->setReadPos(entriesStart);
            entries = readOverviewEntries(*message, count, false);
            g_logger.warning("Bestiary overview used legacy layout for race '{}'", raceName);
        }
    } else {
        entries = readOverviewEntries(*message, count, false);
    }
    g_game.processParseBestiaryOverview(raceName, entries, trailingValue);
}

void ProtocolGame::parseBestiaryMonsterData(const std::shared_ptr<InputMessage>& message)
{
    // The page grows with the level: level 2 adds the creature's stats, level 3 the elements and
    // location, and before 1410 level 4 adds one more block. Blocks that are not sent leave the
    // record's fields as they were constructed.
    BestiaryMonsterData monster;
    monster.id = message->getU16();
    monster.monsterClass = message->getString();
    monster.currentLevel = message->getU8();
    if (fromVersion(1340)) {
        monster.animusMasteryBonus = message->getU16();
        monster.animusMasteryPoints = message->getU16();
    }
    monster.killCounter = message->getU32();
    monster.thirdDifficulty = message->getU16();
    monster.secondUnlock = message->getU16();
    monster.lastProgressKillCount = message->getU16();
    monster.difficulty = message->getU8();
    // Before 1530 occurrence and loot are sent at every level; from 1530 a level 0 page goes
    // straight from the difficulty to its end.
    if (!fromVersion(1530) || monster.currentLevel != 0) {
        monster.occurrence = message->getU8();
        const uint8_t lootCount = message->getU8();
        for (int i = 0; i < lootCount; ++i) {
            BestiaryLootItem loot;
            loot.itemId = message->getU16();
            loot.difficulty = message->getU8();
            loot.specialEvent = message->getU8();
            // An entry with item id 0 has no name or amount on the wire, yet it is still added, so
            // the list keeps its length and order.
            if (loot.itemId != 0) {
                loot.name = message->getString();
                loot.amount = message->getU8();
            }
            monster.loot.push_back(std::move(loot));
        }
    }
    if (monster.currentLevel > 1) {
        monster.charmValue = message->getU16();
        monster.attackMode = message->getU8();
        message->getU8();
        monster.maxHealth = message->getU32();
        monster.experience = message->getU32();
        monster.speed = message->getU16();
        monster.armor = message->getU16();
        monster.mitigation = message->getDouble();
    }
    // The value is stored under the element number, so an element sent twice keeps its last value.
    if (monster.currentLevel > 2) {
        const uint8_t elements = message->getU8();
        for (int i = 0; i < elements; ++i) {
            const uint8_t element = message->getU8();
            monster.combat[element] = message->getU16();
        }
        message->getU16();
        monster.location = message->getString();
    }
    // The flag and the byte after it are both read in any case; only the last four bytes depend on
    // the flag. All of it is dropped.
    if (!fromVersion(1410) && monster.currentLevel > 3) {
        const uint8_t flag = message->getU8();
        message->getU8();
        if (flag != 0) message->getU32();
    }
    g_game.processUpdateBestiaryMonsterData(monster);
}

void ProtocolGame::parseBestiaryCharmsData(const std::shared_ptr<InputMessage>& message)
{
    // From 1410 a charm is sent as id, tier and assignment; earlier it comes with its name,
    // description and price. Both forms fill the same record.
    const bool tiered = fromVersion(1410);
    BestiaryCharmsData charms;
    if (tiered)
        charms.resetAllCharmsCost = message->getU64();
    else
        charms.points = message->getU32();
    const uint8_t count = message->getU8();
    for (int i = 0; i < count; ++i) {
        CharmData charm;
        charm.id = message->getU8();
        bool assigned = false;
        if (tiered) {
            charm.tier = message->getU8();
            // The tiered form sends no unlocked flag: tier 0 means locked and any other tier
            // unlocked.
            charm.unlocked = charm.tier != 0;
            assigned = message->getU8() == 1;
        } else {
            charm.name = message->getString();
            charm.description = message->getString();
            message->getU8();
            charm.unlockPrice = message->getU16();
            charm.unlocked = message->getU8() == 1;
            // The older form has no tiers, so an unlocked charm gets tier 1 and a locked one tier
            // 0, which keeps tier and unlocked in agreement for both forms.
            charm.tier = charm.unlocked ? 1 : 0;
            // Read into a local before the test, because the byte is on the wire for locked charms
            // too.
            const uint8_t assignedByte = message->getU8();
            assigned = charm.unlocked && assignedByte != 0;
        }
        // The creature and the removal cost follow only for a charm that is both unlocked and
        // assigned; reading them otherwise would swallow the start of the next charm.
        if (charm.unlocked && assigned) {
            charm.asignedStatus = true;
            charm.raceId = message->getU16();
            charm.removeRuneCost = message->getU32();
        }
        charms.charms.push_back(std::move(charm));
    }
    // The byte is present in both forms but kept only for the tiered one.
    const uint8_t slots = message->getU8();
    if (tiered) charms.availableCharmSlots = slots;
    // Ids take four bytes in the tiered form and two before it, so three finished creatures take
    // 12 or 6 bytes.
    const uint16_t finished = message->getU16();
    for (int i = 0; i < finished; ++i)
        charms.finishedMonsters.push_back(tiered ? message->getU32() : message->getU16());
    g_game.processUpdateBestiaryCharmsData(charms);
}

// Consumes the two bytes of the message and changes nothing in the client.
void ProtocolGame::parseBestiaryEntryUpdate(const std::shared_ptr<InputMessage>& message)
{
    message->getU16();
}
