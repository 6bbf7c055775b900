"""A game server of our own for the client's tests: framing, login, a small world, scenarios and a login service."""
