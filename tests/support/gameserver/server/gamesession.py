"""The plain world for one logged-in client: enter game, walking, stairs, chat and channels, containers, trade,
pings, extended opcodes, the market's offers and wandering monsters."""
import random
import threading

from . import chatmessages, cyclopediamessages, itemmessages, login, mapmessages, marketmessages, playerstats, playerstatus, preymessages, speech
from .clientmessages import read_client_message
from .connection import Closed, TimedOut
from .things import Creature, Item, MONSTER, PLAYER
from .wire import Reader, ReadError, Writer
from .world import STEPS

EXTENDED_OPCODE, PING_OPCODE = 0x32, 2


class WorldSession:
    def __init__(self, conn, world, character, control=None, wander_seconds=1.0):
        self.conn = conn
        self.profile = conn.profile
        self.world = world
        self.control = control
        self.player = Creature(character.id, character.name, PLAYER, world.start, world.player_outfit)
        world.creatures[self.player.id] = self.player
        self.describer = mapmessages.Describer(self.profile, world)
        self.containers = {}
        self.lock = threading.RLock()
        self.in_game = False
        self.ended = threading.Event()
        self.wander_seconds = wander_seconds

    # -- entering ------------------------------------------------------------------------------------------

    def enter(self):
        self.conn.send(login.login_success(self.profile, self.player.id), "login success", {"id": self.player.id})
        if self.profile.has(35):
            self.conn.send(login.pending_game(), "pending game")
        else:
            self.start_game()

    def start_game(self):
        with self.lock:
            if self.in_game:
                return
            self.in_game = True
            if self.profile.has(35):
                self.conn.send(login.enter_game(), "enter game")
            self.conn.send(mapmessages.change_aware_range(*self.world.aware), "aware range",
                           {"width": self.world.aware[0], "height": self.world.aware[1]})
            self.conn.send(self.describer.full(self.player.position), "map description",
                           {"position": self.player.position})
            self.conn.send(mapmessages.world_light(*mapmessages.DAYLIGHT), "world light",
                           {"intensity": mapmessages.DAYLIGHT[0], "color": mapmessages.DAYLIGHT[1]})
            stats = self.world.player_stats
            self.conn.send(playerstats.statistics(self.profile, stats), "player statistics",
                           {"health": stats.health, "level": stats.level})
            self.conn.send(playerstats.skills(self.profile, stats), "player skills", {"skills": stats.skills})
            for slot, item in sorted(self.world.inventory.items()):
                self.conn.send(playerstatus.inventory_slot(self.profile, slot, item), "inventory slot",
                               {"slot": slot, "item": item.type.id, "count": item.count})
            modes = self.world.fight_modes
            if modes:
                self.conn.send(playerstatus.fight_modes(self.profile, modes), "fight modes",
                               {"fight": modes.fight, "chase": modes.chase, "safe": modes.safe, "pvp": modes.pvp})
            self.conn.send(Writer().u8(EXTENDED_OPCODE).u8(0).string("").bytes(), "extended opcodes on")
            self.conn.send(bytes([self.server_ping_opcode]), "ping")
        if self.wander_seconds > 0:
            threading.Thread(target=self._wander, daemon=True).start()

    @property
    def server_ping_opcode(self):
        return 0x1D if self.profile.has(24) else 0x1E

    @property
    def ping_answer_opcode(self):
        return 0x1E if self.profile.has(24) else 0x1D

    # -- the loop ------------------------------------------------------------------------------------------

    def run(self, stop):
        """Serves the client until it logs out or goes, or `stop` is set."""
        try:
            while not stop.is_set():
                try:
                    payload = self.conn.read_payload(0.25)
                except TimedOut:
                    continue
                if not self.handle_payload(payload):
                    return
        except Closed:
            pass
        finally:
            self.ended.set()

    def handle_payload(self, payload):
        """Handles every message of one frame; False once the client has logged out."""
        r = Reader(payload)
        while r.remaining():
            try:
                opcode, name, fields = read_client_message(r, self.profile)
            except ReadError as error:
                self.conn.log.write("in", payload[0], "unreadable", {"error": str(error), "bytes": payload.hex()})
                return True
            self.conn.log.write("in", opcode, name, fields, len(payload))
            if self.control:
                self.control.client_message(opcode, payload)
            with self.lock:
                if not self.handle(opcode, fields):
                    return False
        return True

    def handle(self, opcode, fields):
        if opcode == 0x14:
            self.conn.close()
            return False
        handler = {0x0F: lambda f: self.start_game(),
                   0x1D: lambda f: self._send(bytes([self.ping_answer_opcode]), "ping answer"),
                   EXTENDED_OPCODE: self._extended, 0x96: self._talk, 0x97: self._list_channels,
                   0x98: self._join_channel, 0x82: self._use, 0x78: self._move,
                   0x87: lambda f: self._send(itemmessages.close_container(f["container"]), "container closed"),
                   0x7D: self._request_trade, 0x7F: self._end_trade, 0x80: self._end_trade,
                   0xE5: self._character_info, 0xEB: self._prey_action, 0xF5: self._market_browse}.get(opcode)
        if opcode in (0x65, 0x66, 0x67, 0x68):
            self._walk(fields["direction"])
        elif opcode == 0x64:
            for direction in fields["directions"]:
                self._walk(direction)
        elif handler:
            handler(fields)
        return True

    def _send(self, payload, name, fields=None):
        self.conn.send(payload, name, fields)

    # -- behaviour -----------------------------------------------------------------------------------------

    def _extended(self, fields):
        if fields["opcode"] == PING_OPCODE:
            self._send(Writer().u8(EXTENDED_OPCODE).u8(PING_OPCODE).string("").bytes(), "extended ping answer")
        else:
            self._send(Writer().u8(EXTENDED_OPCODE).u8(fields["opcode"]).string(fields["buffer"]).bytes(),
                       "extended opcode echo", fields)

    def _talk(self, fields):
        if fields["mode"] is None:
            return
        message = speech.talk(self.profile, self.player.name, fields["mode"], fields["text"],
                              position=self.player.position, channel=fields.get("channel", 0))
        self._send(message, "talk", {"mode": fields["mode"], "text": fields["text"]})

    def _list_channels(self, fields):
        self._send(chatmessages.channel_list(self.world.channels), "channel list",
                   {"channels": [channel_id for channel_id, _ in self.world.channels]})

    def _join_channel(self, fields):
        name = dict(self.world.channels).get(fields["channel"])
        if name is not None:
            self._send(chatmessages.open_channel(self.profile, fields["channel"], name), "channel opened",
                       {"channel": fields["channel"]})

    def _walk(self, direction):
        if direction not in STEPS:
            # Only the straight steps are walked here; any other is refused as a wall would be.
            self._send(mapmessages.walk_cancel(0 if direction is None else direction), "walk cancel",
                       {"direction": direction})
            return
        old = self.player.position
        dx, dy = STEPS[direction]
        target = (old[0] + dx, old[1] + dy, old[2])
        self.player.direction = direction
        if not self.world.walkable(target):
            self._send(mapmessages.walk_cancel(direction), "walk cancel", {"direction": direction})
            return
        stack = self.world.stack_position(self.player)
        self.player.position = target
        self._send(mapmessages.creature_move(old, stack, target) + self.describer.scroll(old, direction),
                   "walk", {"from": old, "to": target})
        change = self.world.floor_change(target)
        if change:
            self._change_floor(target, change == "up")

    def _change_floor(self, centre, up):
        x, y, z = centre
        new = (x + 1, y + 1, z - 1) if up else (x - 1, y - 1, z + 1)
        if not self.world.walkable(new):
            return
        stack = self.world.stack_position(self.player)
        self.player.position = new
        self._send(mapmessages.creature_move(centre, stack, new) + self.describer.floor_change(centre, up),
                   "floor change", {"from": centre, "to": new})

    def _use(self, fields):
        position = fields["position"]
        if position[0] == 0xFFFF and position[1] & itemmessages.CONTAINER_FLAG:
            parent = self.containers.get(position[1] & 0x3F)
            slot = position[2]
            container = parent.contents[slot] if parent and slot < len(parent.contents) else None
            container = container if container and container.type.container else None
        else:
            container = self.world.find_container(position)
        if container is None:
            return
        self.containers[fields["index"]] = container
        self._send(itemmessages.open_container(self.profile, fields["index"], container), "container opened",
                   {"container": fields["index"], "items": len(container.contents)})

    def _move(self, fields):
        source, target = fields["from"], fields["to"]
        item = self._take_item(source, fields["stack"])
        if item is None:
            return
        if target[0] == 0xFFFF and target[1] & itemmessages.CONTAINER_FLAG and (target[1] & 0x3F) in self.containers:
            container_id = target[1] & 0x3F
            self.containers[container_id].contents.insert(0, item)
            self._send(itemmessages.container_add(self.profile, container_id, 0, item), "container item added")
        elif target[0] != 0xFFFF and self.world.items_at(target):
            self.world.tiles[tuple(target)].append(item)
            self._send(self.describer.add_thing(target, item, self._stack_of(target, item)), "tile thing added")
        else:
            self._put_back(source, item)

    def _take_item(self, source, stack):
        if source[0] == 0xFFFF:
            container = self.containers.get(source[1] & 0x3F) if source[1] & itemmessages.CONTAINER_FLAG else None
            slot = source[2]
            if container is None or slot >= len(container.contents):
                return None
            self._send(itemmessages.container_remove(self.profile, source[1] & 0x3F, slot), "container item removed")
            return container.contents.pop(slot)
        things = self.world.stack(source)
        thing = things[stack] if stack < len(things) else None
        if not isinstance(thing, Item) or thing.type.ground or thing.type.blocking:
            return None
        self.world.tiles[tuple(source)].remove(thing)
        self._send(mapmessages.remove_thing(source, stack), "tile thing removed")
        return thing

    def _put_back(self, source, item):
        if source[0] == 0xFFFF:
            container_id = source[1] & 0x3F
            self.containers[container_id].contents.insert(source[2], item)
            self._send(itemmessages.container_add(self.profile, container_id, source[2], item), "container item added")
        else:
            self.world.tiles[tuple(source)].append(item)
            self._send(self.describer.add_thing(source, item, self._stack_of(source, item)), "tile thing added")

    def _stack_of(self, position, thing):
        return next(i for i, other in enumerate(self.world.stack(position)) if other is thing)

    def _request_trade(self, fields):
        partner = self.world.creatures.get(fields["partner"])
        things = self.world.stack(fields["position"])
        item = things[fields["stack"]] if fields["stack"] < len(things) else None
        if partner is None or partner.id != self.world.trade_partner or not isinstance(item, Item):
            return
        self._send(itemmessages.trade_offer(self.profile, True, self.player.name, [item]), "own trade offer")
        self._send(itemmessages.trade_offer(self.profile, False, partner.name, self.world.trade_offer),
                   "counter trade offer")

    def _end_trade(self, fields):
        self._send(itemmessages.trade_closed(), "trade closed")

    def _market_browse(self, fields):
        if "item" not in fields:
            request = fields["kind"]
            buy, sell = [], []
        else:
            request = fields["item"]
            buy, sell = self.world.market.get(request, ([], []))
        self._send(marketmessages.browse(self.profile, request, buy, sell), "market browse",
                   {"request": request, "buy": len(buy), "sell": len(sell)})

    def _character_info(self, fields):
        # Only the player's own general statistics are served; any other page or character gets no answer.
        if fields["type"] != cyclopediamessages.GENERAL_STATS or fields["creature"] != self.player.id:
            return
        stats = self.world.player_stats
        self._send(cyclopediamessages.general_stats(self.profile, stats), "character info",
                   {"type": fields["type"], "level": stats.level, "health": stats.health})

    def _prey_action(self, fields):
        # The world keeps no prey: whatever the action, the slot it names offers the world's monsters again.
        monsters = [c for c in self.world.creatures.values() if c.kind == MONSTER]
        self._send(preymessages.selection(self.profile, fields["slot"], monsters), "prey slot",
                   {"slot": fields["slot"], "monsters": [monster.name for monster in monsters]})

    # -- monsters ------------------------------------------------------------------------------------------

    def _in_view(self, position):
        left, top, right, bottom = mapmessages.aware_range(*self.world.aware)
        x, y, z = self.player.position
        return position[2] == z and x - left <= position[0] <= x + right and y - top <= position[1] <= y + bottom

    def _wander(self):
        rng = random.Random(self.player.id)
        while not self.ended.wait(self.wander_seconds):
            with self.lock:
                try:
                    for creature in [c for c in self.world.creatures.values() if c.wanders]:
                        self._wander_step(creature, rng.choice(list(STEPS)))
                except Closed:
                    return

    def _wear_down(self, creature):
        """A monster in view loses health and changes its look with each step, so that clients see both."""
        creature.health = creature.health - 10 if creature.health > 10 else 100
        self._send(mapmessages.creature_health(creature), "creature health",
                   {"id": creature.id, "health": creature.health})
        creature.outfit.head = (creature.outfit.head + 1) % 133
        self._send(mapmessages.creature_outfit(self.profile, creature), "creature outfit",
                   {"id": creature.id, "look_type": creature.outfit.look_type, "head": creature.outfit.head})

    def _wander_step(self, creature, direction):
        old = creature.position
        dx, dy = STEPS[direction]
        new = (old[0] + dx, old[1] + dy, old[2])
        if not self.world.walkable(new):
            return
        stack = self.world.stack_position(creature)
        creature.position = new
        creature.direction = direction
        seen_before, seen_after = self._in_view(old), self._in_view(new)
        if seen_before and seen_after:
            self._send(mapmessages.creature_move(old, stack, new), "creature move", {"id": creature.id})
            self._wear_down(creature)
        elif seen_before:
            self._send(mapmessages.remove_thing(old, stack), "creature gone", {"id": creature.id})
        elif seen_after:
            self._send(self.describer.add_thing(new, creature, self.world.stack_position(creature)),
                       "creature appears", {"id": creature.id})
