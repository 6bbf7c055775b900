"""Listening sockets on 127.0.0.1 only, at a port the system chooses."""
import socket

POLL_SECONDS = 0.2


def listener():
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(8)
    return sock


def accept_until(sock, stop):
    """Yields each accepted connection until `stop` is set or the socket is closed."""
    sock.settimeout(POLL_SECONDS)
    while not stop.is_set():
        try:
            peer, _ = sock.accept()
        except socket.timeout:
            continue
        except OSError:
            return
        yield peer
