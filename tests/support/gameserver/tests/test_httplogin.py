import http.client
import json
import os
import ssl
import unittest

from .gameclient import ServerProcess
from .keys import temporary_directory

LOGIN = {"email": "demo", "password": "demo", "stayloggedin": True, "type": "login"}


class LoginService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = temporary_directory()
        cls.pki = os.path.join(cls.directory.name, "pki")
        cls.server = ServerProcess(cls.directory.name, "1098:1098:2", "--http-login", "--pki-dir", cls.pki)
        cls.context = ssl.create_default_context(cafile=os.path.join(cls.pki, "ca.pem"))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.directory.cleanup()

    def post(self, path, body=LOGIN, port_name="https", host="127.0.0.1"):
        port = self.server.ports[port_name]
        if port_name == "http":
            connection = http.client.HTTPConnection(host, port, timeout=10)
        else:
            connection = http.client.HTTPSConnection(host, port, timeout=10, context=self.context)
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        connection.request("POST", path, data, {"Content-Type": "application/json", "User-Agent": "Mozilla/5.0"})
        answer = connection.getresponse()
        result = answer.status, answer.reason, answer.read()
        connection.close()
        return result

    def test_success_names_the_game_port_over_https_and_http(self):
        for port_name in ("https", "http"):
            with self.subTest(port_name):
                status, _, body = self.post("/login", port_name=port_name)
                self.assertEqual(status, 200)
                answer = json.loads(body)
                self.assertNotIn("errorCode", answer)
                self.assertEqual(answer["session"]["sessionkey"], "demo-session")
                world = answer["playdata"]["worlds"][0]
                self.assertEqual((world["externaladdress"], world["externalport"]),
                                 ("127.0.0.1", self.server.ports["game"]))
                self.assertEqual([c["name"] for c in answer["playdata"]["characters"]], ["Demo"])

    def test_localhost_is_a_name_of_the_good_leaf(self):
        self.assertEqual(self.post("/login", host="localhost")[0], 200)

    def test_answers_a_client_must_survive(self):
        # path -> (status, reason, body: parsed JSON or the bytes themselves)
        cases = {
            "/login/error-code": (200, "OK", {"errorCode": 7, "errorMessage": "Scripted login error."}),
            "/login/not-json": (200, "OK", b"this is not JSON"),
            "/login/500": (500, "Scripted Failure", {"errorCode": 7, "errorMessage": "Scripted failure."}),
            "/login/503": (503, "", b""),
            "/nowhere": (404, "Not Found", None),
        }
        for path, (status, reason, expected) in cases.items():
            with self.subTest(path):
                got_status, got_reason, body = self.post(path)
                self.assertEqual((got_status, got_reason), (status, reason))
                if isinstance(expected, dict):
                    self.assertEqual(json.loads(body), expected)
                elif expected is not None:
                    self.assertEqual(body, expected)

    def test_wrong_credentials_and_bad_requests(self):
        status, _, body = self.post("/login", dict(LOGIN, password="nope"))
        self.assertEqual((status, json.loads(body)["errorCode"]), (200, 3))
        for bad in (b"{", json.dumps({"email": 5, "password": "demo"}).encode(), b"[]"):
            with self.subTest(bad):
                self.assertEqual(self.post("/login", bad)[0], 400)

    def test_close_without_an_answer(self):
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.post("/login/close")

    def test_certificates_that_must_not_verify(self):
        for port_name, reason in (("https-wrong-host", "match"), ("https-expired", "expired")):
            with self.subTest(port_name):
                with self.assertRaises(ssl.SSLCertVerificationError) as raised:
                    self.post("/login", port_name=port_name)
                self.assertIn(reason, str(raised.exception))

    def test_the_password_reaches_the_packet_log_as_its_length(self):
        self.post("/login")
        log = self.server.packet_log()
        self.assertIn('"password_length": 4', log)
        self.assertNotIn('"password": ', log)


if __name__ == "__main__":
    unittest.main()
