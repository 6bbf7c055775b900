"""The tests' side: the server started as a process, and a scripted game client that speaks to it."""
import json
import os
import select
import signal
import socket
import struct
import subprocess
import time
import zlib

from server import login
from server.framing import COMPRESSED_BIT, Framing, SYNC_TAIL
from server.login import LoginRequest
from server.profile import parse_profile
from server.wire import Writer
from server.world import WORLDS_DIR

from .keys import test_key, write_pem

SERVER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "gameserver.py")
LOGIN_PORTS = ("https", "http", "https-wrong-host", "https-expired")
XTEA_KEY = (0x11111111, 0x22222222, 0x33333333, 0x44444444)


def quiet_demo_world(directory):
    """The demo world with its monsters standing still, so that a test reads only what it caused."""
    with open(os.path.join(WORLDS_DIR, "demo.json"), encoding="utf-8") as source:
        data = json.load(source)
    for creature in data["creatures"]:
        creature["wanders"] = False
    path = os.path.join(directory, "quiet.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(data, out)
    return path


class ServerProcess:
    def __init__(self, directory, profile, *extra, scenario=None, time_limit=30, wandering=False):
        self.directory = directory
        self.log_path = os.path.join(directory, "packets.jsonl")
        world = "demo" if wandering else quiet_demo_world(directory)
        args = ["/usr/bin/python3", SERVER, "--profile", profile, "--rsa-key", write_pem(directory),
                "--world", world, "--packet-log", self.log_path, "--time-limit", str(time_limit), *extra]
        if scenario:
            args += ["--scenario", scenario]
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0, env=env)
        self.ports = {}
        wanted = {"game", "control"} | (set(LOGIN_PORTS) if "--http-login" in extra else set())
        self.output = b""
        deadline = time.monotonic() + 20
        while not wanted <= set(self.ports):
            ready = select.select([self.process.stdout], [], [], 0.5)[0]
            chunk = os.read(self.process.stdout.fileno(), 4096) if ready else b""
            if (ready and not chunk) or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"the server printed no ports: {self.output!r} {self.errors!r}")
            self.output += chunk
            for line in self.output.decode().splitlines():
                if line.count(" ") == 1 and line.split()[1].isdigit():
                    name, port = line.split()
                    self.ports[name] = int(port)

    def wait(self, seconds):
        """The exit status and standard output, once it ends by itself within `seconds`."""
        out, self.errors = self.process.communicate(timeout=seconds)
        return self.process.returncode, (self.output + out).decode()

    errors = b""

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            _, errors = self.process.communicate(timeout=10)
            self.errors += errors or b""
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()

    def packet_log(self):
        with open(self.log_path, encoding="utf-8") as log:
            return log.read()


class GameClient:
    """Frames and logs in as the client does for a profile; inflates what the server compressed."""

    def __init__(self, port, profile_text):
        self.profile = parse_profile(profile_text)
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.framing = Framing(self.profile)
        self.framing.checksum = self.profile.has(1)
        self.first = True
        self.buffer = b""
        self.whole = self.stream = None

    def log_in(self, account="demo", password="demo", character="Demo", session_key=""):
        _, rsa = test_key()
        if self.profile.at_least(1200):
            self.sock.sendall(b"demo\n")
            self.framing.sequenced = True
        challenge = None
        if self.profile.has(3):
            message = self.read()
            self.assertOpcode(message, 0x1F)
            timestamp, random_byte = struct.unpack_from("<IB", message, 1)
            challenge = (timestamp, random_byte)
        request = LoginRequest(os=2, protocol_version=self.profile.protocol_version,
                               client_version=self.profile.client_version, xtea_key=XTEA_KEY, account=account,
                               password=password, character=character, session_key=session_key, challenge=challenge)
        self.send(login.write_login_packet(self.profile, request, rsa))
        if self.profile.has(63):
            self.framing.xtea_key = XTEA_KEY
        if self.profile.has(90):
            self.framing.sequenced = True

    @staticmethod
    def assertOpcode(message, opcode):
        if not message or message[0] != opcode:
            raise AssertionError(f"expected opcode 0x{opcode:02X}, got {message[:8].hex()}")

    def send(self, payload):
        self.sock.sendall(self.framing.frame(payload))

    def _take(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the server closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def read(self):
        """One message as the dispatcher gets it: the first loses the prefix the server put before it."""
        (length,) = struct.unpack("<H", self._take(2))
        body = self._take(self.framing.body_length(length))
        compressed = self.framing.sequenced and struct.unpack_from("<I", body)[0] & COMPRESSED_BIT
        payload = self.framing.unframe(body)
        if compressed:
            payload = self._inflate(payload)
        if self.first:
            self.first = False
            if self.profile.new_layout:
                # Unencrypted, the pad count that framing took off was the byte the client drops.
                if self.framing.xtea_key is not None:
                    payload = payload[1:]
            elif self.profile.has(61):
                (size,) = struct.unpack_from("<H", payload)
                if size != len(payload) - 2:
                    raise AssertionError(f"the first message's size {size} is not {len(payload) - 2}")
                payload = payload[2:]
        return payload

    def _inflate(self, data):
        if self.whole is None and self.stream is None:
            probe = zlib.decompressobj(-15)
            out = probe.decompress(data)
            if probe.eof and out:
                self.whole = True
                return out
            self.stream = zlib.decompressobj(-15)
        if self.whole:
            probe = zlib.decompressobj(-15)
            return probe.decompress(data)
        if not data.endswith(SYNC_TAIL):
            data += SYNC_TAIL
        return self.stream.decompress(data)

    def read_until(self, opcode, limit=50):
        for _ in range(limit):
            message = self.read()
            if message and message[0] == opcode:
                return message
        raise AssertionError(f"no message 0x{opcode:02X} in {limit} messages")

    def enter(self, **credentials):
        """Logs in and reads up to the server's first ping, which follows the map description; returns the
        messages read on the way."""
        self.log_in(**credentials)
        seen = [self.read()]
        if self.profile.has(35):
            seen.append(self.read())
            self.assertOpcode(seen[-1], 0x0A)
            self.send(b"\x0F")
        ping = 0x1D if self.profile.has(24) else 0x1E
        while seen[-1][:1] != bytes([ping]):
            seen.append(self.read())
        return seen

    def read_all(self, seconds=15):
        """Every message until the server closes the connection."""
        messages = []
        self.sock.settimeout(seconds)
        try:
            while True:
                messages.append(self.read())
        except (ConnectionError, OSError):
            return messages

    def close(self):
        self.sock.close()


def walk(direction):
    return bytes([0x65 + direction])


def talk(mode_byte, text):
    return Writer().u8(0x96).u8(mode_byte).string(text).bytes()


def drain(client, seconds=15):
    """Every byte until the server closes the connection (hostile frames need not read back)."""
    client.sock.settimeout(seconds)
    data = client.buffer
    while True:
        chunk = client.sock.recv(65536)
        if not chunk:
            return data
        data += chunk
