"""The cyclopedia's character pages (0xDA) the world answers: the general statistics of the player, in the layout
of the profile's features."""
from .playerstats import CLASSIC_SKILLS
from .wire import Writer

CHARACTER_INFO = 0xDA
GENERAL_STATS = 1
# The pages whose request carries a page number and an entry count.
PAGED_TYPES = (3, 4)


def general_stats(profile, s, speed=220):
    w = Writer().u8(CHARACTER_INFO).u8(GENERAL_STATS).u8(0)
    w.u64(s.experience).u16(s.level)
    w.u16(s.level_percent * 100) if profile.has(131) else w.u8(s.level_percent)
    # Base experience gain, then the tournament factor.
    w.u16(100)
    if profile.has(92):
        w.u32(0)
    # Low level bonus, boost percent, stamina bonus, boost time left, whether a boost can be bought.
    w.u16(0).u16(0).u16(100).u16(0).u8(0)
    w.u32(s.health).u32(s.max_health).u32(s.mana).u32(s.max_mana).u8(s.soul).u16(s.stamina)
    # Regeneration, offline training, speed and base speed.
    w.u16(0).u16(0).u16(speed).u16(speed)
    w.u32(s.free_capacity * 100).u32(s.free_capacity * 100).u32(s.free_capacity * 100)
    w.u8(0).u8(0)
    w.u16(s.magic_level).u16(s.magic_level).u16(0).u16(s.magic_level_percent * 100)
    for skill, (level, percent) in enumerate(s.skills[:CLASSIC_SKILLS]):
        w.u8(skill).u16(level).u16(level).u16(0).u16(percent * 100)
    # No extra values follow.
    w.u8(0)
    return w.bytes()
