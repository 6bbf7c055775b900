#include "framework/core/archives/zipmemoryio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The "file name" minizip hands back to the open callback: the bytes to read.
struct MemorySource
{
    std::string_view bytes;
};

// One open stream over the bytes.
struct MemoryCursor
{
    std::string_view bytes;
    uint64_t position = 0;
};

voidpf ZCALLBACK openMemory(voidpf, const void* source, int mode)
{
    if (!(mode & ZLIB_FILEFUNC_MODE_READ)) return nullptr;
    return new (std::nothrow) MemoryCursor{static_cast<const MemorySource*>(source)->bytes};
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* cursor = static_cast<MemoryCursor*>(stream);
    if (cursor->position >= cursor->bytes.size()) return 0;
    const auto count = static_cast<uLong>(std::min<uint64_t>(size, cursor->bytes.size() - cursor->position));
    std::memcpy(buffer, cursor->bytes.data() + cursor->position, count);
    cursor->position += count;
    return count;
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream) { return static_cast<MemoryCursor*>(stream)->position; }

// minizip moves back from the current position by passing a negative offset in the unsigned parameter (as
// the standard library's seek takes a signed one); relative offsets are therefore read as signed.
long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* cursor = static_cast<MemoryCursor*>(stream);
    const uint64_t size = cursor->bytes.size();
    uint64_t target = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        target = offset;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        target = cursor->position + offset;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        target = size + offset;
        break;
    default:
        return -1;
    }
    // A relative move before the start wraps around to a huge target, which fails here too.
    if (target > size) return -1;
    cursor->position = target;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf stream)
{
    delete static_cast<MemoryCursor*>(stream);
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf) { return 0; }

} // namespace

unzFile openZipInMemory(std::string_view archive)
{
    // minizip copies the callback table and opens its stream at once, so both may live on this stack.
    MemorySource source{archive};
    zlib_filefunc64_def functions{openMemory, readMemory,  writeMemory, tellMemory,
                                  seekMemory, closeMemory, errorMemory, nullptr};
    return unzOpen2_64(&source, &functions);
}
