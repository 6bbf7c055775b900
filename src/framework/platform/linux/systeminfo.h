#pragma once

#include <cstddef>
#include <istream>
#include <string>

// Readers of what Linux reports about the machine, apart from where the reports come from.

// The first "model name" value of a /proc/cpuinfo text, trimmed; empty when the text has none (some
// processors, ARM among them, do not report one).
std::string cpuModelName(std::istream& cpuinfo);

// A link-layer address as the text of an eight-byte field: sixteen lower-case hexadecimal digits, the bytes
// past the address's length (a 6-byte Ethernet address leaves two) read as zero, a longer address cut.
std::string hardwareAddressText(const unsigned char* address, size_t length);
