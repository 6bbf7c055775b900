"""The world of one data file: item types, two floors drawn as rows of letters, items, creatures, chat channels,
accounts."""
import json
import os
from dataclasses import dataclass, field

from .playerstats import PlayerStats, parse_stats
from .playerstatus import INVENTORY_SLOTS, FightModes, parse_fight_modes
from .things import Creature, Item, ItemType, Outfit, MONSTER, NPC, PLAYER

WORLDS_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "worlds")

# Client directions: north, east, south, west.
STEPS = {0: (0, -1), 1: (1, 0), 2: (0, 1), 3: (-1, 0)}
KINDS = {"player": PLAYER, "monster": MONSTER, "npc": NPC}


class WorldError(Exception):
    pass


@dataclass
class Character:
    name: str
    id: int


@dataclass
class Account:
    account: str
    email: str
    password: str
    session: str
    characters: list


@dataclass
class World:
    name: str
    types: dict
    tiles: dict
    creatures: dict
    accounts: list
    start: tuple
    player_outfit: Outfit
    aware: tuple = (18, 14)
    trade_offer: list = field(default_factory=list)
    trade_partner: int = 0
    player_stats: PlayerStats = field(default_factory=PlayerStats)
    # (id, name) of each public chat channel, in the order the channel list gives them.
    channels: list = field(default_factory=list)
    # Slot to item, sent at the game start; the fight modes likewise, when the world has any.
    inventory: dict = field(default_factory=dict)
    fight_modes: FightModes = None

    # -- places --------------------------------------------------------------------------------------------

    def items_at(self, position):
        return self.tiles.get(tuple(position), [])

    def creatures_at(self, position):
        return [c for c in self.creatures.values() if c.position == tuple(position)]

    def stack(self, position):
        """The things of a tile in the order the client keeps them: ground, walls, creatures, other items."""
        items = sorted(self.items_at(position), key=lambda item: item.type.stack_order)
        low = [i for i in items if i.type.stack_order < 2]
        return low + self.creatures_at(position) + [i for i in items if i.type.stack_order >= 2]

    def stack_position(self, thing):
        return next(i for i, other in enumerate(self.stack(thing.position)) if other is thing)

    def walkable(self, position):
        items = self.items_at(position)
        if not any(i.type.ground for i in items) or any(i.type.blocking for i in items):
            return False
        return not self.creatures_at(position)

    def floor_change(self, position):
        return next((i.type.floor_change for i in self.items_at(position) if i.type.floor_change), "")

    def find_container(self, position):
        return next((i for i in reversed(self.items_at(position)) if i.type.container), None)

    # -- accounts ------------------------------------------------------------------------------------------

    def account(self, name):
        return next((a for a in self.accounts if name in (a.account, a.email)), None)

    def account_by_session(self, session):
        return next((a for a in self.accounts if a.session == session), None)


def _item(types, entry):
    name = entry if isinstance(entry, str) else entry["thing"]
    if name not in types:
        raise WorldError(f"unknown thing {name!r}; the world's things are {sorted(types)}")
    if isinstance(entry, str):
        return Item(types[name])
    return Item(types[name], entry.get("count", 1), [_item(types, inner) for inner in entry.get("contents", [])])


def load_world(name_or_path):
    path = name_or_path if name_or_path.endswith(".json") else os.path.join(WORLDS_DIR, name_or_path + ".json")
    try:
        with open(path, encoding="utf-8") as source:
            data = json.load(source)
    except (OSError, json.JSONDecodeError) as error:
        raise WorldError(f"world {name_or_path!r}: {error}") from None
    try:
        return parse_world(data)
    except (KeyError, TypeError, ValueError) as error:
        raise WorldError(f"world {name_or_path!r}: {type(error).__name__} {error}") from None


def parse_world(data):
    types = {name: ItemType(name=name, **entry) for name, entry in data["things"].items()}
    tiles = {}
    for floor in data["floors"]:
        x0, y0, z = floor["origin"]
        for dy, row in enumerate(floor["rows"]):
            for dx, letter in enumerate(row):
                stack = floor["legend"].get(letter)
                if stack is None:
                    raise WorldError(f"floor {z}: letter {letter!r} is not in its legend")
                if stack:
                    tiles[(x0 + dx, y0 + dy, z)] = [_item(types, s) for s in stack]
    for placed in data.get("items", []):
        tiles.setdefault(tuple(placed["position"]), []).append(_item(types, placed))
    creatures = {}
    for entry in data.get("creatures", []):
        creature = Creature(entry["id"], entry["name"], KINDS[entry["kind"]], tuple(entry["position"]),
                            Outfit(look_type=entry.get("outfit", 0)), wanders=entry.get("wanders", False))
        creatures[creature.id] = creature
    accounts = [Account(a["account"], a["email"], a["password"], a["session"],
                        [Character(c["name"], c["id"]) for c in a["characters"]]) for a in data["accounts"]]
    trade = data.get("trade", {})
    inventory = {}
    for placed in data.get("inventory", []):
        slot = placed["slot"]
        if not 0 <= slot < INVENTORY_SLOTS:
            raise WorldError(f"inventory: slot {slot} is not 0 to {INVENTORY_SLOTS - 1}")
        inventory[slot] = _item(types, placed)
    modes = data.get("fight_modes")
    return World(data["name"], types, tiles, creatures, accounts, tuple(data["start"]),
                 Outfit(look_type=data.get("player_outfit", 1)), tuple(data.get("aware", (18, 14))),
                 [_item(types, s) for s in trade.get("offer", [])], trade.get("partner", 0),
                 parse_stats(data.get("player_stats", {})),
                 [(c["id"], c["name"]) for c in data.get("channels", [])], inventory,
                 parse_fight_modes(modes) if modes is not None else None)
