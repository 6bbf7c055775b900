"""One game client's TCP connection with its framing: whole frames in and out, raw bytes, close and reset."""
import socket
import struct
import threading

from .framing import Deflater, FrameError, Framing
from .login import first_message_prefix

WORLD_LINE_LIMIT = 256


class Closed(Exception):
    """The client went away."""


class TimedOut(Closed):
    """A read waited longer than its time; the bytes that did come stay buffered for the next read."""


class GameConnection:
    def __init__(self, sock, profile, log, compression=None):
        self.sock = sock
        self.compression = compression
        self.profile = profile
        self.log = log
        self.framing = Framing(profile)
        self.framing.checksum = profile.has(1)
        self.first_sent = False
        self._send_lock = threading.Lock()
        self._buffer = b""

    # -- reading -------------------------------------------------------------------------------------------

    def _fill(self, count, timeout):
        self.sock.settimeout(timeout)
        while len(self._buffer) < count:
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                raise TimedOut(f"no bytes from the client for {timeout} s") from None
            except OSError as error:
                raise Closed(str(error)) from None
            if not chunk:
                raise Closed("the client closed the connection")
            self._buffer += chunk

    def _take(self, count, timeout):
        self._fill(count, timeout)
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data

    def read_world_line(self, timeout):
        """From 1200 the client opens with the world's name and a line feed, unframed."""
        while b"\n" not in self._buffer:
            if len(self._buffer) > WORLD_LINE_LIMIT:
                raise FrameError(f"no line feed in the first {WORLD_LINE_LIMIT} bytes")
            self._fill(len(self._buffer) + 1, timeout)
        line, self._buffer = self._buffer.split(b"\n", 1)
        self.framing.sequenced = True
        self.log.write("in", None, "world name", {"world": line.decode("latin-1")})
        return line.decode("latin-1")

    def read_payload(self, timeout):
        (length,) = struct.unpack("<H", self._take(2, timeout))
        body = self._take(self.framing.body_length(length), timeout)
        return self.framing.unframe(body)

    def logged_in(self, request):
        """The switches the client turns on once its login packet is out: XTEA (feature 63), sequence numbers
        (feature 90), and from then on compressed frames when this server was asked for them."""
        if self.profile.has(63):
            self.framing.xtea_key = request.xtea_key
        if self.profile.has(90):
            self.framing.sequenced = True
        if self.compression:
            self.framing.deflater = Deflater(self.compression)

    # -- writing -------------------------------------------------------------------------------------------

    def send(self, payload, name="", fields=None, compress=None):
        """Frames and writes one message; the first after connecting carries the prefix the client strips."""
        with self._send_lock:
            if not self.first_sent:
                payload = first_message_prefix(self.profile, payload, self.framing.xtea_key is not None)
                self.first_sent = True
            self.log.write("out", payload[0] if payload else None, name, fields, len(payload))
            self._write(self.framing.frame(payload, compress))

    def send_raw(self, data, name="raw"):
        with self._send_lock:
            self.log.write("out", None, name, {"bytes": len(data)}, len(data))
            self._write(data)

    def _write(self, data):
        try:
            self.sock.sendall(data)
        except OSError as error:
            raise Closed(str(error)) from None

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def reset(self):
        """Ends the connection with a reset instead of an orderly close."""
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()
