import socket
import struct
import time
import unittest
import zlib

from server import hostile
from server.scenarios import HOSTILE, SCENARIOS

from .gameclient import GameClient, ServerProcess, drain
from .keys import temporary_directory

PROFILES = ["1098:1098:1,2,63", "1405:1405:1,2,63,90"]


def run(profile, scenario, act=None, *extra):
    """Runs the scenario against a client that logs in and then does `act` (by default reads until the end);
    returns (exit status, output, what `act` gave)."""
    with temporary_directory() as directory:
        server = ServerProcess(directory, profile, *extra, scenario=scenario)
        client = GameClient(server.ports["game"], profile)
        try:
            result = (act or (lambda c: drain(c) if c.enter() else None))(client)
            status, output = server.wait(30)
            return status, output, result
        finally:
            client.close()
            server.stop()


class HostileScenarios(unittest.TestCase):
    def test_every_hostile_scenario_ends_by_itself(self):
        for profile in PROFILES:
            for name in HOSTILE:
                with self.subTest(profile=profile, scenario=name):
                    def act(client):
                        try:
                            # Garbage before the login answer leaves nothing a client could read.
                            client.log_in() if name == "leading-garbage" else client.enter()
                            return drain(client)
                        except (OSError, AssertionError, ValueError, struct.error):
                            return b""
                    started = time.monotonic()
                    status, output, _ = run(profile, name, act)
                    self.assertIn(f"scenario {name} ok", output)
                    self.assertEqual(status, 0)
                    self.assertLess(time.monotonic() - started, 25)

    def test_message_lists_arrive_whole_and_in_order(self):
        def read_messages(client):
            client.enter()
            return client.read_all()
        # scenario -> (opcodes expected, in order)
        cases = {
            "unhandled-opcodes": hostile.UNHANDLED_OPCODES,
            "flood": [0xAA] * hostile.FLOOD_COUNT,
            "256-containers": [0x6E] * (hostile.CONTAINER_COUNT + 1),
        }
        for name, opcodes in cases.items():
            with self.subTest(scenario=name):
                _, _, messages = run("1405:1405:1,2,63,90", name, read_messages, "--compression", "stream")
                self.assertEqual([m[0] for m in messages], opcodes)
        self.assertNotIn(0x0A, hostile.UNHANDLED_OPCODES)
        self.assertEqual(len([op for op in hostile.UNHANDLED_OPCODES if 0x0A <= op <= 0xFE]), 63)

    def test_frames_that_break_the_rules_break_them_as_named(self):
        profile = "1098:1098:1,2"
        def tail(client):
            client.enter()
            return drain(client)
        _, _, data = run(profile, "bad-checksum", tail)
        length, field = struct.unpack_from("<HI", data)
        self.assertNotEqual(field, zlib.adler32(data[6:2 + length]))
        _, _, data = run(profile, "truncated-frame", tail)
        (length,) = struct.unpack_from("<H", data)
        self.assertLess(len(data) - 2, length)


class ScriptedScenarios(unittest.TestCase):
    def test_login_answers(self):
        def first_message(client):
            client.log_in()
            return client.read()
        cases = {"login-error": b"\x14" + struct.pack("<H", 21) + b"Scripted login error.",
                 "login-wait": b"\x16" + struct.pack("<H", 24) + b"Too many players online.\x05"}
        # With the challenge (feature 3) the client sends its login only once the challenge has come.
        for profile in ("1098:1098:2", "1098:1098:2,3"):
            for name, expected in cases.items():
                with self.subTest(scenario=name, profile=profile):
                    status, output, message = run(profile, name, first_message)
                    self.assertEqual(message, expected)
                    self.assertEqual(status, 0)

    def test_expectations_pass_and_fail_by_what_the_client_sends(self):
        def answer_ping(client):
            client.enter()
            client.read_until(0x1E)
            client.send(b"\x1E")
            return drain(client)
        def log_out(client):
            client.enter()
            client.send(b"\x14")
            return drain(client)
        def say_nothing(client):
            client.enter()
            client.sock.settimeout(30)
            return drain(client)
        for name, act, passes in (("ping", answer_ping, True), ("logout", log_out, True),
                                  ("256-containers-until-logout", log_out, True), ("ping", say_nothing, False)):
            with self.subTest(scenario=name, passes=passes):
                status, output, _ = run("1098:1098:2", name, act)
                self.assertEqual(status, 0 if passes else 1, output)
                self.assertIn(f"scenario {name} " + ("ok" if passes else "failed"), output)


class Lifetime(unittest.TestCase):
    def test_the_server_ends_at_its_time_limit_at_sigterm_and_when_the_control_closes(self):
        with temporary_directory() as directory:
            server = ServerProcess(directory, "1098:1098:2", time_limit=1)
            self.assertEqual(server.wait(10)[0], 0)
            server = ServerProcess(directory, "1098:1098:2")
            server.stop()
            self.assertEqual(server.process.returncode, 0)
            server = ServerProcess(directory, "1098:1098:2")
            socket.create_connection(("127.0.0.1", server.ports["control"])).close()
            self.assertEqual(server.wait(10)[0], 0)

    def test_the_control_connection_injects_and_reports(self):
        with temporary_directory() as directory:
            server = ServerProcess(directory, "1098:1098:2")
            control = socket.create_connection(("127.0.0.1", server.ports["control"]), timeout=10)
            client = GameClient(server.ports["game"], "1098:1098:2")
            try:
                client.enter()
                control.sendall(b"send 1e\nbogus\n")
                self.assertEqual(client.read(), b"\x1E")
                client.send(b"\x1D")
                lines = b""
                while b"client 1D 1d\n" not in lines or b"error unknown command" not in lines:
                    lines += control.recv(4096)
                self.assertIn(b"login demo Demo\n", lines)
            finally:
                control.close()
                client.close()
                self.assertEqual(server.wait(10)[0], 0)
                server.stop()

    def test_a_scenario_named_over_the_control_connection_takes_the_next_connection_only(self):
        with temporary_directory() as directory:
            server = ServerProcess(directory, "1098:1098:2")
            control = socket.create_connection(("127.0.0.1", server.ports["control"]), timeout=10)
            lines = b""

            def await_line(text):
                nonlocal lines
                while text not in lines:
                    chunk = control.recv(4096)
                    self.assertTrue(chunk, lines)
                    lines += chunk

            try:
                control.sendall(b"scenario no-such-scenario\nscenario flood\n")
                await_line(b"next scenario flood\n")
                self.assertIn(b"error scenario: no scenario 'no-such-scenario'", lines)
                flooded = GameClient(server.ports["game"], "1098:1098:2")
                flooded.enter()
                self.assertEqual(drain(flooded).count(b"flood"), hostile.FLOOD_COUNT)
                flooded.close()
                await_line(b"scenario flood ok\n")
                # The server goes on, and the next connection gets the plain world.
                plain = GameClient(server.ports["game"], "1098:1098:2")
                plain.enter()
                await_line(b"login demo Demo\n")
                plain.close()
            finally:
                control.close()
                self.assertEqual(server.wait(10)[0], 0)
                server.stop()

    def test_a_named_scenario_must_exist(self):
        with temporary_directory() as directory:
            with self.assertRaises(RuntimeError) as raised:
                ServerProcess(directory, "1098:1098:2", scenario="no-such-scenario")
            self.assertIn(b"choose one of", raised.exception.args[0].encode())
        self.assertIn("flood", SCENARIOS)


if __name__ == "__main__":
    unittest.main()
