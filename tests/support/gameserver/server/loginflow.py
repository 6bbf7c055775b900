"""The handshake of one game connection: world name, challenge, login packet, the world's accounts checked."""
import random
import time

from . import login
from .wire import ReadError


class LoginRefused(Exception):
    pass


def log_in(conn, world, rsa, timeout):
    """Reads the client's opening and its login packet and checks them; returns (request, character) or, after
    telling the client why, raises LoginRefused."""
    profile = conn.profile
    expected_challenge = open_login(conn, timeout)
    payload = conn.read_payload(timeout)
    try:
        request = login.read_login_packet(profile, payload, rsa)
    except ReadError as error:
        conn.log.write("in", login.LOGIN_OPCODE, "login", {"error": str(error)}, len(payload))
        raise LoginRefused(f"unreadable login packet: {error}") from None
    conn.log.write("in", login.LOGIN_OPCODE, "login", request.logged(), len(payload))
    conn.logged_in(request)
    reason = _refusal(profile, world, request, expected_challenge)
    if reason:
        conn.send(login.login_error(profile, reason), "login error", {"message": reason})
        raise LoginRefused(reason)
    return request, _character(world, request)


def open_login(conn, timeout):
    """The opening before the client's login packet: its world-name line from 1200 read, the challenge sent
    with feature 3. Returns the challenge (timestamp, random byte), or None without one."""
    profile = conn.profile
    if profile.at_least(1200):
        conn.read_world_line(timeout)
    if not profile.has(3):
        return None
    challenge = (int(time.time()) & 0xFFFFFFFF, random.randrange(256))
    conn.send(login.challenge(profile, *challenge), "login challenge",
              {"timestamp": challenge[0], "random": challenge[1]})
    return challenge


def _account(world, request):
    if request.session_key:
        return world.account_by_session(request.session_key)
    account = world.account(request.account)
    return account if account and account.password == request.password else None


def _character(world, request):
    account = _account(world, request)
    return next((c for c in account.characters if c.name == request.character), None) if account else None


def _refusal(profile, world, request, expected_challenge):
    if request.protocol_version != profile.protocol_version:
        return f"Protocol version {request.protocol_version} is not this world's {profile.protocol_version}."
    if expected_challenge and request.challenge != expected_challenge:
        return "The login challenge was not answered."
    if _account(world, request) is None:
        return "Account name or password is not correct."
    if _character(world, request) is None:
        return f"The account has no character {request.character!r}."
    return ""
