"""The named scenarios: scripted session flows, and hostile ones that end the connection after at most a few
seconds and a bounded number of messages."""
from . import hostile, login
from .scenario import Close, Expect, LogIn, ReadLogin, Reset, Send, SendRaw, Wait
from .wire import Writer

SETTLE = Wait(0.5)


def _ping(ctx):
    return bytes([0x1D if ctx.profile.has(24) else 0x1E])


SCRIPTED = {
    "login-error": [ReadLogin(), Send(lambda ctx: login.login_error(ctx.profile, "Scripted login error."),
                                      "login error"), SETTLE, Close()],
    "login-wait": [ReadLogin(), Send(Writer().u8(0x16).string("Too many players online.").u8(5).bytes(),
                                     "waiting list"), SETTLE, Close()],
    "ping": [LogIn(), Send(_ping, "ping"), Expect(0x1E), Close()],
    "extended-opcodes": [LogIn(), Send(Writer().u8(0x32).u8(7).string("hello").bytes(), "extended opcode"),
                         SETTLE, Close()],
    "features": [LogIn(), Send(Writer().u8(0x43).u16(2).u8(24).u8(1).u8(25).u8(0).bytes(), "features"),
                 SETTLE, Close()],
    "logout": [LogIn(), Expect(0x14, seconds=20), Close()],
    # Every container id taken, and the connection kept until the client logs out, so that it can be asked to
    # open one more while still online.
    "256-containers-until-logout": [LogIn(), Send(hostile.many_containers, "container"), Expect(0x14, seconds=20),
                                    Close()],
}

HOSTILE = {
    "truncated-frame": [LogIn(), SendRaw(hostile.truncated_frame), SETTLE, Close()],
    "oversized-frame": [LogIn(), SendRaw(hostile.oversized_frame), SETTLE, Close()],
    "unhandled-opcodes": [LogIn(), Send(hostile.unhandled, "unhandled opcode"), SETTLE, Close()],
    "feature-200": [LogIn(), Send(hostile.features_out_of_range, "features"), SETTLE, Close()],
    "bad-item-id": [LogIn(), Send(hostile.bad_item_id, "bad item id"), SETTLE, Close()],
    "creature-type-9": [LogIn(), Send(hostile.creature_type_9, "creature type 9"), SETTLE, Close()],
    "aware-range-0": [LogIn(), Send(hostile.aware_range_zero, "aware range 0"), SETTLE, Close()],
    "counts-beyond-frame": [LogIn(), Send(hostile.counts_beyond_frame, "count beyond frame"), SETTLE, Close()],
    "bad-missile": [LogIn(), Send(hostile.bad_missile_mid_list, "bad missile"), SETTLE, Close()],
    "map-out-of-range": [LogIn(), Send(hostile.map_out_of_range, "map out of range"), SETTLE, Close()],
    "256-containers": [LogIn(), Send(hostile.many_containers, "container"), SETTLE, Close()],
    "bad-checksum": [LogIn(), SendRaw(hostile.bad_checksum), SETTLE, Close()],
    "bad-padding": [LogIn(), SendRaw(hostile.bad_padding), SETTLE, Close()],
    "inflate-garbage": [LogIn(), SendRaw(hostile.inflate_garbage), SETTLE, Close()],
    "leading-garbage": [SendRaw(hostile.leading_garbage), LogIn(), SETTLE, Close()],
    "byte-drip": [LogIn(), SendRaw(lambda ctx: ctx.conn.framing.frame(_ping(ctx), compress=False), drip=0.02),
                  SETTLE, Close()],
    "close-mid-frame": [LogIn(), SendRaw(hostile.truncated_frame), Close()],
    "reset": [LogIn(), Reset()],
    "close-after-login": [LogIn(enter=False), Send(lambda ctx: login.login_success(ctx.profile, 1), "login success"),
                          Close()],
    "flood": [LogIn(), Send(hostile.flood, "flood"), SETTLE, Close()],
}

SCENARIOS = {**SCRIPTED, **HOSTILE}
