"""The client's versions and feature switches a conversation follows, parsed from "CV:PV:F,F,..."."""
from dataclasses import dataclass, field


@dataclass(frozen=True)
class Profile:
    client_version: int
    protocol_version: int
    features: frozenset = field(default_factory=frozenset)

    def has(self, feature):
        return feature in self.features

    def at_least(self, version):
        return self.client_version >= version

    @property
    def new_layout(self):
        """Frames from 1405 count 8-byte blocks and carry a pad count."""
        return self.client_version >= 1405

    def __str__(self):
        return f"{self.client_version}:{self.protocol_version}:{','.join(map(str, sorted(self.features)))}"


def parse_profile(text):
    parts = text.split(":")
    if len(parts) != 3:
        raise ValueError(f"profile {text!r}: expected CLIENT:PROTOCOL:FEATURE,FEATURE,... (for example 1098:1098:1,2)")
    try:
        client, protocol = int(parts[0]), int(parts[1])
        features = frozenset(int(f) for f in parts[2].split(",") if f.strip())
    except ValueError as error:
        raise ValueError(f"profile {text!r}: versions and features are decimal numbers ({error})") from None
    for number, name in ((client, "client version"), (protocol, "protocol version")):
        if not 0 <= number <= 0xFFFF:
            raise ValueError(f"profile {text!r}: the {name} must be 0 to 65535")
    bad = [f for f in features if not 0 <= f < 137]
    if bad:
        raise ValueError(f"profile {text!r}: features are 0 to 136, not {sorted(bad)}")
    return Profile(client, protocol, features)
