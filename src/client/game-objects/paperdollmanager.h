#pragma once

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <memory>

class Paperdoll;
using PaperdollPtr = std::shared_ptr<Paperdoll>;

// The registry of paperdolls (`g_paperdolls`) by id. A paperdoll's creature thing type is taken from
// `g_things` the first time it is fetched. Logic thread only.
class PaperdollManager
{
public:
    // Null, with an error logged, when the id is already registered; the first paperdoll stays.
    PaperdollPtr registerPaperdoll(uint16_t id, uint16_t thingId);
    // Null, with an error logged, for an unknown id or a thing id that names no creature type yet; such a
    // paperdoll stays unresolved and the next fetch tries again.
    PaperdollPtr getById(uint16_t id);
    void remove(uint16_t id) { m_paperdolls.erase(id); }
    void clear() { m_paperdolls.clear(); }

private:
    absl::flat_hash_map<uint16_t, PaperdollPtr> m_paperdolls;
};

extern PaperdollManager g_paperdolls;
