#pragma once

#include <cstddef>

namespace stdext {

// The size of the kernel's transparent huge pages on the platforms we run on.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Asks the kernel to back the whole huge pages that lie inside the range with huge pages when they are first
// written: a large buffer that is filled once then costs one fault per huge page instead of one per small
// page. Pages of the range already written keep their small pages. Only advice: nothing changes where the
// kernel has no huge pages to give.
void adviseHugePages(void* begin, size_t bytes);

// Memory of a mapping of its own, aligned to a huge page and advised as above before anything is written to
// it, so that all of it can lie on huge pages, and given back to the system whole when it is unmapped: heap
// memory advised so would keep its huge pages for whatever the heap puts there next. Throws std::bad_alloc
// when the system has no room.
void* mapHugePaged(size_t bytes);
// Gives back what mapHugePaged returned, with the same size.
void unmapHugePaged(void* memory, size_t bytes);

} // namespace stdext
