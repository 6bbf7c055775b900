#pragma once

#include "client/things/thingattr.h"

#include <cstdint>
#include <optional>

// The meaning of a thing-type file's attribute byte depends on the client version that wrote it: the
// attribute it stands for in today's numbering, or nothing for the byte that older files carry without
// meaning (neither a bit nor a payload).
std::optional<ThingAttr> translateDatAttribute(uint8_t raw, uint16_t clientVersion);
