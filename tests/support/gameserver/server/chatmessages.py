"""Channel messages to the client."""
from .wire import Writer


def channel_list(channels):
    w = Writer().u8(0xAB).u8(len(channels))
    for channel_id, name in channels:
        w.u16(channel_id).string(name)
    return w.bytes()


def open_channel(profile, channel_id, name):
    w = Writer().u8(0xAC).u16(channel_id).string(name)
    if profile.has(11):
        # Nobody in the channel and nobody invited.
        w.u16(0).u16(0)
    return w.bytes()
