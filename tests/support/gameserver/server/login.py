"""The login packet the client sends (read by the profile's gates) and the session messages that answer it."""
from dataclasses import dataclass, field

from .wire import Reader, ReadError, Writer

LOGIN_OPCODE = 0x0A


@dataclass
class LoginRequest:
    os: int = 0
    protocol_version: int = 0
    client_version: int = 0
    version_text: str = ""
    asset_checksum: str = ""
    content_revision: int = 0
    xtea_key: tuple = None
    session_key: str = ""
    account: str = ""
    character: str = ""
    password: str = ""
    token: str = ""
    challenge: tuple = None
    extended: str = ""
    fields: dict = field(default_factory=dict)

    def logged(self):
        """The fields as the packet log keeps them: the password and the session key by length only."""
        shown = {k: v for k, v in self.__dict__.items() if k not in ("password", "session_key", "fields", "xtea_key")}
        shown["password_length"] = len(self.password)
        shown["session_key_length"] = len(self.session_key)
        shown["xtea_key"] = self.xtea_key is not None
        return shown


def read_login_packet(profile, payload, rsa):
    """Reads one login packet; ReadError when it does not follow the profile or the RSA block does not open."""
    r = Reader(payload)
    if r.u8() != LOGIN_OPCODE:
        raise ReadError(f"a login packet starts with 0x0A, not 0x{payload[0]:02X}")
    req = LoginRequest()
    req.os = r.u16()
    req.protocol_version = r.u16()
    if profile.has(64):
        req.client_version = r.u32()
    if profile.at_least(1281):
        req.version_text = r.string()
    if profile.at_least(1334):
        req.asset_checksum = r.string()
    elif profile.has(65):
        req.content_revision = r.u16()
    if profile.has(62):
        r.u8()
    block = r.rest()
    if len(block) != rsa.size:
        raise ReadError(f"the login block is {len(block)} bytes, the RSA size {rsa.size}")
    if profile.has(63):
        try:
            block = rsa.decrypt(block)
        except ValueError as error:
            raise ReadError(f"login block: {error}") from None
    b = Reader(block)
    if profile.has(63):
        if b.u8() != 0:
            raise ReadError("the login block does not open with the RSA key of this server")
        req.xtea_key = tuple(b.u32() for _ in range(4))
    b.u8()
    if profile.has(69):
        req.session_key = b.string()
        req.character = b.string()
    else:
        req.account = b.string() if profile.has(2) else str(b.u32())
        req.character = b.string()
        req.password = b.string()
        if profile.has(67):
            req.token = b.string()
    if profile.has(3):
        req.challenge = (b.u32(), b.u8())
    if b.remaining() >= 2 and b.data[b.pos:b.pos + 2] != b"\x00\x00":
        req.extended = b.string()
    if any(b.rest()):
        raise ReadError("the login block's padding is not zero")
    return req


def write_login_packet(profile, req, rsa):
    """The client's side of the table, for the server's own tests (one packet per gate)."""
    w = Writer().u8(LOGIN_OPCODE).u16(req.os).u16(req.protocol_version)
    if profile.has(64):
        w.u32(req.client_version)
    if profile.at_least(1281):
        w.string(str(req.client_version or profile.client_version))
    if profile.at_least(1334):
        w.string(req.asset_checksum)
    elif profile.has(65):
        w.u16(req.content_revision)
    if profile.has(62):
        w.u8(0)
    head = w.bytes()
    b = Writer()
    if profile.has(63):
        b.u8(0)
        for word in req.xtea_key:
            b.u32(word)
    b.u8(0)
    if profile.has(69):
        b.string(req.session_key).string(req.character)
    else:
        if profile.has(2):
            b.string(req.account)
        else:
            b.u32(int(req.account) if req.account.isdigit() else 0)
        b.string(req.character).string(req.password)
        if profile.has(67):
            b.string(req.token)
    if profile.has(3):
        b.u32(req.challenge[0]).u8(req.challenge[1])
    if req.extended:
        b.string(req.extended)
    block = b.bytes()
    block += bytes(rsa.size - len(block))
    if profile.has(63):
        block = rsa.encrypt(block)
    return head + block


# -- the server's answers ----------------------------------------------------------------------------------

def challenge(profile, timestamp, random_byte):
    w = Writer().u8(0x1F).u32(timestamp).u8(random_byte)
    if profile.new_layout:
        w.u8(0)
    return w.bytes()


def login_error(profile, message):
    w = Writer().u8(0x14).string(message)
    if profile.at_least(1523):
        w.u8(0)
    return w.bytes()


def login_success(profile, player_id, beat=50):
    """0x0A without feature 35 (where 0x0A is the success), else 0x17."""
    w = Writer().u8(0x17 if profile.has(35) else 0x0A).u32(player_id).u16(beat)
    if profile.has(36):
        w.double(857.36).double(261.29).double(-4795.01)
    if not profile.has(111):
        w.u8(1)
    if profile.at_least(1054):
        w.u8(0)
    if profile.at_least(1058):
        w.u8(0)
    if profile.has(73):
        w.string("").u16(25)
    if profile.at_least(1281):
        w.u8(1)
        if profile.has(92):
            w.u8(0)
    return w.bytes()


def pending_game():
    return b"\x0A"


def enter_game():
    return b"\x0F"


def first_message_prefix(profile, message, encrypted):
    """What the client strips from the first message after connecting: a byte from 1405, else with feature 61
    the size of what follows. From 1405 the client reads a frame's pad count only when it decrypts the frame:
    in a plain first frame (the login challenge) the pad count is the byte it drops, so nothing is added."""
    if profile.new_layout:
        return b"\x00" + message if encrypted else message
    if profile.has(61):
        return Writer().u16(len(message)).bytes() + message
    return message
