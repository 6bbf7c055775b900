#pragma once

#include <cstdint>
#include <string>

// A party member's totals in the party analyzer, and a member's name. The parser fills them and scripts
// receive them as tables.

struct PartyMemberData
{
    uint32_t memberID{0};
    uint8_t highlight{0};
    uint64_t loot{0};
    uint64_t supply{0};
    uint64_t damage{0};
    uint64_t healing{0};
};

struct PartyMemberName
{
    uint32_t memberID{0};
    std::string memberName;
};

// Each pushes one table and returns 1.
int luavalue_push(const PartyMemberData& member);
int luavalue_push(const PartyMemberName& member);
