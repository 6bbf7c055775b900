"""An RSA key made once per test run (never kept), as the server and the client would share it."""
import functools
import os
import tempfile

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa

from server.rsablock import RsaKey


@functools.lru_cache(maxsize=None)
def test_key():
    private = rsa.generate_private_key(public_exponent=65537, key_size=1024)
    numbers = private.private_numbers()
    return private, RsaKey(numbers.public_numbers.n, numbers.d, numbers.public_numbers.e)


def write_pem(directory):
    private, _ = test_key()
    path = os.path.join(directory, "rsa.pem")
    with open(path, "wb") as out:
        out.write(private.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                        serialization.NoEncryption()))
    return path


def temporary_directory():
    return tempfile.TemporaryDirectory(prefix="gameserver-test-")
