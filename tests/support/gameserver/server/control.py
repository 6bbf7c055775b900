"""The control connection: a test injects messages and reads the client's, one line each.

From the test: "send HEX" (one framed message), "raw HEX" (bytes as they are), "close", "reset", "scenario
NAME" (the next game connection runs that scenario; the ones after it get the plain world again).
To the test: "login ACCOUNT CHARACTER", "refused REASON", "client OPCODE HEX" (a client message, opcode in
two hex digits, then the frame's payload), "closed", "next scenario NAME" once one is named, "scenario NAME
ok" or "scenario NAME failed: REASON", "error TEXT" for a command it could not carry out.
"""
import socket
import threading

from .connection import Closed
from .listening import accept_until


class Control:
    def __init__(self, listener, stop, name_scenario):
        self.listener = listener
        self.stop = stop
        # Takes a scenario's name; returns None once it is set for the next connection, else why not.
        self.name_scenario = name_scenario
        self.conn = None
        self._peer = None
        # Lines said before the test's connection is accepted wait for it: on a busy machine the client's login
        # can come first.
        self._pending = []
        self._lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    @property
    def port(self):
        return self.listener.getsockname()[1]

    def attach(self, conn):
        self.conn = conn

    def line(self, text):
        data = text.encode("latin-1", "replace") + b"\n"
        with self._lock:
            if self._peer is None:
                self._pending.append(data)
                return
            try:
                self._peer.sendall(data)
            except OSError:
                pass

    def client_message(self, opcode, payload):
        self.line(f"client {opcode:02X} {payload.hex()}")

    def _serve(self):
        for peer in accept_until(self.listener, self.stop):
            with self._lock:
                self._peer = peer
                try:
                    peer.sendall(b"".join(self._pending))
                except OSError:
                    pass
                self._pending.clear()
            self._read(peer)
            # The test hung up: the server's work for it is over.
            self.stop.set()
            return

    def _read(self, peer):
        buffered = b""
        peer.settimeout(0.2)
        while not self.stop.is_set():
            try:
                chunk = peer.recv(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            if not chunk:
                return
            buffered += chunk
            while b"\n" in buffered:
                command, buffered = buffered.split(b"\n", 1)
                self._command(command.decode("latin-1").strip())

    def _command(self, command):
        verb, _, argument = command.partition(" ")
        if verb == "scenario":
            refusal = self.name_scenario(argument)
            self.line(f"error scenario: {refusal}" if refusal else f"next scenario {argument}")
            return
        conn = self.conn
        if conn is None:
            self.line(f"error no game client for {verb!r}")
            return
        try:
            if verb == "send":
                conn.send(bytes.fromhex(argument), "control")
            elif verb == "raw":
                conn.send_raw(bytes.fromhex(argument), "control raw")
            elif verb == "close":
                conn.close()
            elif verb == "reset":
                conn.reset()
            else:
                self.line(f"error unknown command {verb!r}: use send HEX, raw HEX, close, reset or scenario NAME")
        except (ValueError, OSError, Closed) as error:
            self.line(f"error {verb}: {error}")
