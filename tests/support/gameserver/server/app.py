"""The command line: start the listeners, print their ports, serve until the scenario ends, the control
connection closes, the time limit passes or SIGTERM comes."""
import argparse
import signal
import sys
import threading

from .connection import Closed, GameConnection
from .control import Control
from .framing import FrameError
from .gamesession import WorldSession
from .listening import accept_until, listener
from .httplogin import LoginService
from .loginflow import LoginRefused, log_in
from .packetlog import PacketLog
from .pki import make_pki
from .profile import parse_profile
from .rsablock import RsaKey
from .scenario import Context, run_scenario
from .scenarios import SCENARIOS
from .world import WorldError, load_world


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="gameserver.py", description="A game server for the client's tests.")
    parser.add_argument("--profile", required=True, help="CLIENT:PROTOCOL:FEATURE,FEATURE,...")
    parser.add_argument("--rsa-key", required=True, help="PEM file of the RSA private key")
    parser.add_argument("--world", required=True, help="world name (in worlds/) or a .json file")
    parser.add_argument("--scenario", help=f"one of: {', '.join(sorted(SCENARIOS))}")
    parser.add_argument("--packet-log", required=True, help="file that gets one JSON line per message")
    parser.add_argument("--compression", choices=("none", "whole", "stream"), default="none",
                        help="deflate the frames sent after the login (sequenced mode only)")
    parser.add_argument("--http-login", action="store_true", help="also serve the account login over HTTP(S)")
    parser.add_argument("--pki-dir", help="where the login service writes ca.pem and its leaves")
    parser.add_argument("--wander-seconds", type=float, default=1.0,
                        help="seconds between the wandering monsters' steps; 0: they stand still")
    parser.add_argument("--time-limit", type=float, default=60, help="seconds before it ends by itself; 0: never")
    args = parser.parse_args(argv)
    if args.scenario and args.scenario not in SCENARIOS:
        parser.error(f"no scenario {args.scenario!r}; choose one of {', '.join(sorted(SCENARIOS))}")
    if args.http_login and not args.pki_dir:
        parser.error("--http-login needs --pki-dir for its certificates")
    try:
        args.profile = parse_profile(args.profile)
    except ValueError as error:
        parser.error(str(error))
    return args


class Server:
    def __init__(self, args, rsa, log):
        self.args = args
        self.rsa = rsa
        self.log = log
        self.stop = threading.Event()
        self.result = True
        self.game = listener()
        # A scenario named over the control connection, for the next game connection only.
        self._named_scenario = None
        self._scenario_lock = threading.Lock()
        self.control = Control(listener(), self.stop, self._name_scenario)

    def _name_scenario(self, name):
        if name not in SCENARIOS:
            return f"no scenario {name!r}; choose one of {', '.join(sorted(SCENARIOS))}"
        with self._scenario_lock:
            self._named_scenario = name
        return None

    def _take_named_scenario(self):
        with self._scenario_lock:
            name, self._named_scenario = self._named_scenario, None
        return name

    def serve(self):
        for sock in accept_until(self.game, self.stop):
            compression = None if self.args.compression == "none" else self.args.compression
            conn = GameConnection(sock, self.args.profile, self.log, compression)
            self.control.attach(conn)
            threading.Thread(target=self._converse, args=(conn,), daemon=True).start()

    def _converse(self, conn):
        world = load_world(self.args.world)
        named = None if self.args.scenario else self._take_named_scenario()
        scenario = self.args.scenario or named
        if scenario:
            ok, reason = run_scenario(scenario, SCENARIOS[scenario], Context(conn, world, self.rsa, self.control))
            report = f"scenario {scenario} " + ("ok" if ok else f"failed: {reason}")
            print(report, flush=True)
            self.control.line(report)
            # The server's own scenario is its whole work; one named over the control connection is one
            # connection's, and the plain world serves the next.
            if not named:
                self.result = ok
                self.stop.set()
            return
        try:
            request, character = log_in(conn, world, self.rsa, timeout=10)
            self.control.line(f"login {request.account or '-'} {character.name}")
            session = WorldSession(conn, world, character, self.control, self.args.wander_seconds)
            session.enter()
            session.run(self.stop)
        except LoginRefused as error:
            self.control.line(f"refused {error}")
        except (Closed, FrameError) as error:
            self.log.write("in", None, "connection ended", {"reason": str(error)})
        finally:
            conn.close()
            self.control.line("closed")


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        rsa = RsaKey.from_pem_file(args.rsa_key)
        world = load_world(args.world)
    except (OSError, ValueError, WorldError) as error:
        print(f"gameserver: {error}", file=sys.stderr)
        return 2
    log = PacketLog(args.packet_log)
    server = Server(args, rsa, log)
    signal.signal(signal.SIGTERM, lambda *_: server.stop.set())
    print(f"game {server.game.getsockname()[1]}")
    print(f"control {server.control.port}")
    service = None
    if args.http_login:
        service = LoginService(world, server.game.getsockname()[1], log, make_pki(args.pki_dir))
        for name, port in service.ports().items():
            print(f"{name} {port}")
    sys.stdout.flush()
    threading.Thread(target=server.serve, daemon=True).start()
    server.stop.wait(args.time_limit if args.time_limit > 0 else None)
    server.stop.set()
    # It is ending: a SIGTERM that comes now (the test closes the control connection, then sends one) must not
    # kill it while the interpreter shuts down and puts the default handler back.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    if service:
        service.close()
    log.close()
    return 0 if server.result else 1
