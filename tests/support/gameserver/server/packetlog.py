"""One JSON line per message each way: time since start, direction, opcode and the decoded fields."""
import json
import threading
import time


class PacketLog:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8") if path else None
        self._start = time.monotonic()
        self._lock = threading.Lock()

    def write(self, direction, opcode, name, fields=None, size=None):
        if self._file is None:
            return
        entry = {"time": round(time.monotonic() - self._start, 4), "direction": direction, "opcode": opcode,
                 "name": name, "fields": fields or {}}
        if size is not None:
            entry["size"] = size
        with self._lock:
            self._file.write(json.dumps(entry, default=str) + "\n")
            self._file.flush()

    def close(self):
        if self._file is not None:
            self._file.close()
