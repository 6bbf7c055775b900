"""A certificate authority and its leaves, made when the server starts and never kept: one for 127.0.0.1 and
localhost, one for another host, one that has expired."""
import datetime
import ipaddress
import os

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

LEAVES = ("good", "wrong-host", "expired")


def _name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def _write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def _pem_key(key):
    return key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def make_pki(directory):
    """Writes "ca.pem" and, per leaf, NAME.pem (certificate) and NAME.key; returns {leaf: (cert, key)} paths."""
    os.makedirs(directory, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca = (x509.CertificateBuilder().subject_name(_name("Game server test CA")).issuer_name(_name("Game server test CA"))
          .public_key(ca_key.public_key()).serial_number(x509.random_serial_number())
          .not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(now + datetime.timedelta(days=2))
          .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
          .add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False), critical=True)
          .sign(ca_key, hashes.SHA256()))
    _write(os.path.join(directory, "ca.pem"), ca.public_bytes(serialization.Encoding.PEM))
    hosts = {"good": [x509.IPAddress(ipaddress.ip_address("127.0.0.1")), x509.DNSName("localhost")],
             "wrong-host": [x509.DNSName("wrong-host.invalid")],
             "expired": [x509.IPAddress(ipaddress.ip_address("127.0.0.1")), x509.DNSName("localhost")]}
    paths = {}
    for leaf in LEAVES:
        key = ec.generate_private_key(ec.SECP256R1())
        start, end = (now - datetime.timedelta(days=10), now - datetime.timedelta(days=5)) if leaf == "expired" \
            else (now - datetime.timedelta(days=1), now + datetime.timedelta(days=2))
        cert = (x509.CertificateBuilder().subject_name(_name(f"game server {leaf}")).issuer_name(ca.subject)
                .public_key(key.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(start).not_valid_after(end)
                .add_extension(x509.SubjectAlternativeName(hosts[leaf]), critical=False)
                .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
                .sign(ca_key, hashes.SHA256()))
        cert_path, key_path = os.path.join(directory, f"{leaf}.pem"), os.path.join(directory, f"{leaf}.key")
        _write(cert_path, cert.public_bytes(serialization.Encoding.PEM))
        _write(key_path, _pem_key(key))
        os.chmod(key_path, 0o600)
        paths[leaf] = (cert_path, key_path)
    return paths
