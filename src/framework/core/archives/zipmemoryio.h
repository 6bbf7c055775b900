#pragma once

#include <string_view>

#include <minizip/unzip.h>

// Opens a ZIP archive held in memory with minizip, reading the bytes in place. The bytes must outlive the
// handle; the handle is closed with unzClose as usual. Null when minizip cannot read the archive.
unzFile openZipInMemory(std::string_view archive);
