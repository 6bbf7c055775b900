"""The local player's statistics (0xA0) and skills (0xA1) in the layout of the profile, every width behind its
client-version and feature gate."""
from dataclasses import dataclass, field

from .wire import Writer

CLASSIC_SKILLS = 7


@dataclass
class PlayerStats:
    health: int = 150
    max_health: int = 150
    free_capacity: int = 400
    experience: int = 0
    level: int = 1
    level_percent: int = 0
    mana: int = 0
    max_mana: int = 0
    magic_level: int = 0
    magic_level_percent: int = 0
    soul: int = 0
    stamina: int = 0
    # (level, percent) of the seven classic skills.
    skills: list = field(default_factory=lambda: [(10, 0)] * CLASSIC_SKILLS)


def parse_stats(data):
    stats = PlayerStats(**{k: v for k, v in data.items() if k != "skills"})
    if "skills" in data:
        stats.skills = [tuple(skill) for skill in data["skills"]]
        if len(stats.skills) != CLASSIC_SKILLS:
            raise ValueError(f"player stats: {CLASSIC_SKILLS} skills of [level, percent], not {len(stats.skills)}")
    return stats


def statistics(profile, s):
    w = Writer().u8(0xA0)
    vital = w.u32 if profile.has(28) else w.u16
    vital(s.health)
    vital(s.max_health)
    capacity = s.free_capacity * 100 if profile.at_least(773) else s.free_capacity
    w.u32(capacity) if profile.has(6) else w.u16(capacity)
    if not profile.at_least(1281) and profile.has(8):
        w.u32(s.free_capacity * 100)
    w.u64(s.experience) if profile.has(7) else w.u32(s.experience)
    w.u16(s.level) if profile.has(78) else w.u8(s.level)
    w.u16(s.level_percent * 100) if profile.has(131) else w.u8(s.level_percent)
    if profile.has(66):
        if not profile.at_least(1097):
            w.double(1.0, 2)
        else:
            for _ in range(4 if profile.at_least(1281) else 5):
                w.u16(100)
    vital(s.mana)
    vital(s.max_mana)
    if not profile.at_least(1281):
        w.u8(s.magic_level)
        if profile.has(9):
            w.u8(s.magic_level)
        w.u8(s.magic_level_percent)
    if profile.has(79):
        w.u8(s.soul)
    if profile.has(43):
        w.u16(s.stamina)
    if profile.has(9):
        w.u16(220)
    if profile.has(10):
        w.u16(0)
    if profile.has(20):
        w.u16(0)
    if profile.at_least(1097):
        w.u16(0).u8(0)
    if profile.at_least(1281):
        vital(0)
        vital(0)
    return w.bytes()


def skills(profile, s):
    w = Writer().u8(0xA1)
    if profile.at_least(1281):
        w.u16(s.magic_level).u16(s.magic_level).u16(0).u16(s.magic_level_percent * 100)
    for level, percent in s.skills:
        w.u16(level) if profile.has(29) else w.u8(level)
        if profile.has(9):
            w.u16(level) if profile.has(53) else w.u8(level)
        if profile.at_least(1281):
            w.u16(0).u16(percent)
        else:
            w.u8(percent)
    if profile.has(76):
        for skill in range(7, 13):
            if profile.has(109) or skill not in (10, 12):
                w.u16(0).u16(0)
    if profile.has(94):
        w.u8(0)
    if profile.has(126):
        for _ in range(4 if profile.at_least(1332) else 3):
            w.u16(0).u16(0)
        w.u32(s.free_capacity).u32(0)
    if profile.has(127):
        w.u32(0).u32(0).u16(0).u16(0).u8(0).double(0).u8(0)
        for _ in range(5):
            w.double(0)
        w.u16(0).u16(0)
        if profile.at_least(1500):
            w.u16(0)
        w.double(0).double(0).u16(0).u8(0)
        for _ in range(3):
            w.double(0)
    return w.bytes()
