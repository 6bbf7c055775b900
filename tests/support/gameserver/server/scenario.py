"""Scenarios: named lists of steps run on one game connection (log in, expect a client message with field
checks, send, send raw, wait, close, reset)."""
import time
from dataclasses import dataclass, field

from . import login
from .clientmessages import read_client_message
from .connection import Closed, TimedOut
from .gamesession import WorldSession
from .loginflow import log_in, open_login
from .wire import Reader, ReadError


class ScenarioFailed(Exception):
    pass


@dataclass
class Context:
    conn: object
    world: object
    rsa: object
    control: object = None
    timeout: float = 10.0
    request: object = None
    session: object = None
    closed: bool = False

    @property
    def profile(self):
        return self.conn.profile

    def client_messages(self, seconds):
        """Reads the client's messages for up to `seconds`, yielding (opcode, fields); the world answers the
        ones it knows (pings, enter game) as it would outside a scenario."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                payload = self.conn.read_payload(min(0.1, max(0.01, deadline - time.monotonic())))
            except TimedOut:
                continue
            r = Reader(payload)
            while r.remaining():
                start = r.pos
                try:
                    opcode, name, fields = read_client_message(r, self.profile)
                except ReadError as error:
                    self.conn.log.write("in", payload[start], "unreadable", {"error": str(error)})
                    break
                if self.session:
                    self.session.handle_payload(payload[start:r.pos])
                else:
                    self.conn.log.write("in", opcode, name, fields, r.pos - start)
                yield opcode, fields


@dataclass
class Step:
    def run(self, ctx):
        raise NotImplementedError


@dataclass
class LogIn(Step):
    """The handshake; with `enter`, the login reply and the world (through the pending game with feature 35)."""
    enter: bool = True

    def run(self, ctx):
        ctx.request, character = log_in(ctx.conn, ctx.world, ctx.rsa, ctx.timeout)
        ctx.session = WorldSession(ctx.conn, ctx.world, character, ctx.control, wander_seconds=0)
        if not self.enter:
            return
        ctx.session.enter()
        if ctx.profile.has(35):
            Expect(0x0F).run(ctx)


@dataclass
class ReadLogin(Step):
    """The handshake (with the challenge, unchecked) without checking the account, for scenarios that answer every
    login the same way."""

    def run(self, ctx):
        open_login(ctx.conn, ctx.timeout)
        payload = ctx.conn.read_payload(ctx.timeout)
        ctx.request = login.read_login_packet(ctx.profile, payload, ctx.rsa)
        ctx.conn.log.write("in", login.LOGIN_OPCODE, "login", ctx.request.logged(), len(payload))
        ctx.conn.logged_in(ctx.request)


@dataclass
class Expect(Step):
    opcode: int
    checks: dict = field(default_factory=dict)
    seconds: float = 10.0

    def run(self, ctx):
        for opcode, fields in ctx.client_messages(self.seconds):
            if opcode != self.opcode:
                continue
            wrong = {k: (fields.get(k), v) for k, v in self.checks.items() if fields.get(k) != v}
            if wrong:
                raise ScenarioFailed(f"message 0x{opcode:02X}: fields (got, expected) {wrong}")
            return
        raise ScenarioFailed(f"no message 0x{self.opcode:02X} from the client within {self.seconds} s")


@dataclass
class Send(Step):
    """Framed messages: bytes, or a function of the context that makes one message or a list of them, each
    then sent in a frame of its own."""
    payload: object
    name: str = "scripted"

    def run(self, ctx):
        payload = self.payload(ctx) if callable(self.payload) else self.payload
        for message in payload if isinstance(payload, list) else [payload]:
            ctx.conn.send(message, self.name)


@dataclass
class SendRaw(Step):
    data: object
    name: str = "raw"
    # Seconds between bytes: above 0 the bytes go out one at a time.
    drip: float = 0.0

    def run(self, ctx):
        data = self.data(ctx) if callable(self.data) else self.data
        if self.drip <= 0:
            ctx.conn.send_raw(data, self.name)
            return
        for byte in data:
            ctx.conn.send_raw(bytes([byte]), self.name)
            time.sleep(self.drip)


@dataclass
class Wait(Step):
    seconds: float

    def run(self, ctx):
        for _ in ctx.client_messages(self.seconds):
            pass


@dataclass
class Close(Step):
    def run(self, ctx):
        ctx.conn.close()
        ctx.closed = True


@dataclass
class Reset(Step):
    def run(self, ctx):
        ctx.conn.reset()
        ctx.closed = True


def run_scenario(name, steps, ctx):
    """Runs the steps in order; returns (passed, reason). A client that goes away fails a step that still
    needs it and ends the scenario."""
    try:
        for step in steps:
            step.run(ctx)
    except ScenarioFailed as error:
        return False, str(error)
    except Closed as error:
        return False, f"{type(step).__name__}: {error}"
    finally:
        if not ctx.closed:
            ctx.conn.close()
    return True, ""
