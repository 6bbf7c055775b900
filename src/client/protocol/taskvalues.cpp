/*
 * Works out the days left until a time, a bounty's bonus and highest level by kind, and the sorted
 * ids of the races that are no bosses. Nothing is kept between calls, but the ids depend on the
 * races g_things holds at that moment.
 */
#include "client/protocol/protocolgame.h"
#include "client/things/racetype.h"
#include "client/things/thingtypemanager.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr uint8_t kBossBounty = 3;

} // namespace

uint8_t ProtocolGame::getRemainingDays(uint32_t time)
{
    return getRemainingDays(time, static_cast<int64_t>(std::time(nullptr)));
}

uint8_t ProtocolGame::getRemainingDays(uint32_t time, int64_t now)
{
    if (time == 0 || time <= now) return 0;
    // Rounds up, so one second left gives 1 day and 86401 seconds give 2; the cap of 255 keeps the
    // result within its byte.
    return static_cast<uint8_t>(std::min<int64_t>((time - now + kSecondsPerDay - 1) / kSecondsPerDay, 255));
}

uint16_t ProtocolGame::getBountyBonusValue(uint8_t level, uint8_t kind)
{
    if (level == 0 || kind > kBossBounty) return 0;
    if (kind == kBossBounty) {
        // The steps join without a jump: level 20 gives 2000, 21 gives 2050, and 180 reaches the
        // flat 10000.
        if (level <= 20) return static_cast<uint16_t>(level * 100);
        if (level <= 180) return static_cast<uint16_t>(level * 50 + 1000);
        return 10000;
    }
    if (level <= 26) return static_cast<uint16_t>(level * 50 + 200);
    // Level 26 gives 1500, 27 gives 1525, and 166 reaches the flat 5000.
    if (level <= 166) return static_cast<uint16_t>(level * 25 + 850);
    return 5000;
}

uint8_t ProtocolGame::getBountyMaxLevel(uint8_t kind)
{
    // These are the levels at which getBountyBonusValue stops growing, so change both together.
    return kind == kBossBounty ? 180 : 166;
}

std::vector<uint16_t> ProtocolGame::getAllRaceIds()
{
    std::vector<uint16_t> ids;
    // Every race, as a search by the empty name finds them, walked in place: the static data holds thousands.
    for (const RaceType& race : g_things.getRaces())
        if (!race.boss && race.raceId >= 1 && race.raceId <= 65535) ids.push_back(static_cast<uint16_t>(race.raceId));
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring duplicates, hence the sort before it.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
