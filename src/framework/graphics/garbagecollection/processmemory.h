#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// The process's own memory as the kernel counts it, and giving the heap's free pages back to it.
namespace ProcessMemory {

// Private bytes: Private_Clean + Private_Dirty of /proc/self/smaps_rollup, else RssAnon of
// /proc/self/status; 0 when neither can be read.
uint64_t privateBytes();
// The sum of the values (in kB) of the named fields of such a file, in bytes; 0 when none is present.
uint64_t sumOfFieldsInBytes(std::string_view text, std::initializer_list<std::string_view> fields);
// Returns the heap's free memory to the system.
void trimHeap();

} // namespace ProcessMemory
