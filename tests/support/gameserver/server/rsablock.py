"""Raw RSA of the login block: the client encrypts the block's bytes as one big-endian number without padding."""
from cryptography.hazmat.primitives import serialization


class RsaKey:
    def __init__(self, modulus, private_exponent, public_exponent=65537):
        self.n = modulus
        self.d = private_exponent
        self.e = public_exponent
        self.size = (modulus.bit_length() + 7) // 8

    @classmethod
    def from_pem_file(cls, path):
        with open(path, "rb") as pem:
            key = serialization.load_pem_private_key(pem.read(), password=None)
        numbers = key.private_numbers()
        return cls(numbers.public_numbers.n, numbers.d, numbers.public_numbers.e)

    def decrypt(self, block):
        if len(block) != self.size:
            raise ValueError(f"an RSA block is {self.size} bytes, not {len(block)}")
        value = int.from_bytes(block, "big")
        if value >= self.n:
            raise ValueError("the RSA block is not below the modulus")
        return pow(value, self.d, self.n).to_bytes(self.size, "big")

    def encrypt(self, block):
        """The client's public-key step, for tests that build login packets by hand."""
        return pow(int.from_bytes(block, "big"), self.e, self.n).to_bytes(self.size, "big")
