"""The account login over HTTPS (and plain HTTP beside it): POST "/login" checks the world's accounts and
names the game port in its world list; the paths under "/login/" give the scripted answers a client must
survive."""
import http.server
import json
import ssl
import threading

SCRIPTED = {
    "/login/error-code": (200, None, json.dumps({"errorCode": 7, "errorMessage": "Scripted login error."})),
    "/login/not-json": (200, None, "this is not JSON"),
    "/login/500": (500, "Scripted Failure", json.dumps({"errorCode": 7, "errorMessage": "Scripted failure."})),
    "/login/503": (503, "", ""),
}
CLOSE_PATH = "/login/close"
WRONG_CREDENTIALS = {"errorCode": 3, "errorMessage": "Account e-mail or password is not correct."}


def success_answer(world, account, game_port):
    return {
        "session": {"sessionkey": account.session, "status": "active"},
        "playdata": {
            "worlds": [{"id": 0, "name": world.name, "externaladdress": "127.0.0.1", "externalport": game_port}],
            "characters": [{"worldid": 0, "name": c.name} for c in account.characters],
        },
    }


def _handler(world, game_port, log):
    class LoginHandler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def _answer(self, status, reason, body, content_type="application/json"):
            data = body.encode("utf-8")
            self.send_response(status, reason)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            self._answer(405, None, json.dumps({"errorCode": 405, "errorMessage": "Use POST."}))

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(min(length, 65536))
            if self.path == CLOSE_PATH:
                self.close_connection = True
                self.connection.shutdown(2)
                return
            if self.path in SCRIPTED:
                self._answer(*SCRIPTED[self.path])
                return
            if self.path != "/login":
                self._answer(404, None, json.dumps({"errorCode": 404, "errorMessage": f"No {self.path} here."}))
                return
            try:
                request = json.loads(body)
                email, password = request["email"], request["password"]
                if not isinstance(email, str) or not isinstance(password, str):
                    raise TypeError("e-mail and password are strings")
            except (ValueError, KeyError, TypeError) as error:
                self._answer(400, None, json.dumps({"errorCode": 2, "errorMessage": f"Bad login request: {error}"}))
                return
            log.write("in", None, "http login", {"email": email, "password_length": len(password),
                                                 "token": bool(request.get("token"))})
            account = world.account(email)
            if account is None or account.password != password:
                self._answer(200, None, json.dumps(WRONG_CREDENTIALS))
                return
            self._answer(200, None, json.dumps(success_answer(world, account, game_port)))

    return LoginHandler


class _TlsServer(http.server.ThreadingHTTPServer):
    """Shakes hands in the request's own thread, so a client that never speaks holds up no other."""

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def finish_request(self, request, client_address):
        request.settimeout(10)
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            request.close()
            return
        super().finish_request(request, client_address)


class LoginService:
    """One plain listener and one TLS listener per leaf of the PKI; ports by name: "http", "https",
    "https-wrong-host", "https-expired"."""

    def __init__(self, world, game_port, log, leaves):
        handler = _handler(world, game_port, log)
        self.servers = {}
        for leaf, name in (("good", "https"), (None, "http"), ("wrong-host", "https-wrong-host"),
                           ("expired", "https-expired")):
            if leaf is None:
                self.servers[name] = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
                continue
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*leaves[leaf])
            self.servers[name] = _TlsServer(("127.0.0.1", 0), handler, context)
        for server in self.servers.values():
            server.daemon_threads = True
            threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()

    def ports(self):
        return {name: server.server_address[1] for name, server in self.servers.items()}

    def close(self):
        for server in self.servers.values():
            server.shutdown()
            server.server_close()
