/*
 * Presents a block of memory to PhysicsFS as a read-only file by filling a PHYSFS_Io with
 * callbacks. Each stream keeps its own position in a MemoryStream behind the opaque pointer, while
 * duplicates share the bytes and their owner. PhysicsFS calls the destroy callback when it is done
 * with a stream; mountMemory calls it itself when the mount fails.
 */
#include "framework/core/resources/physfsmemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <physfs.h>

namespace {
struct MemoryStream
{
    const unsigned char* data;
    uint64_t size;
    std::shared_ptr<const void> owner;
    uint64_t position = 0;
};

MemoryStream& streamOf(PHYSFS_Io* io)
{
    return *static_cast<MemoryStream*>(io->opaque);
}

PHYSFS_sint64 memoryRead(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 length)
{
    auto& stream = streamOf(io);
    // The position never passes the size, so the subtraction cannot wrap; at the end the count is
    // 0, which tells the reader that no bytes are left.
    const uint64_t count = std::min<uint64_t>(length, stream.size - stream.position);
    if (count > 0) std::memcpy(buffer, stream.data + stream.position, count);
    stream.position += count;
    return static_cast<PHYSFS_sint64>(count);
}

PHYSFS_sint64 memoryWrite(PHYSFS_Io*, const void*, PHYSFS_uint64)
{
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return -1;
}

int memorySeek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
    auto& stream = streamOf(io);
    // Seeking exactly to the end is allowed.
    if (offset > stream.size) {
        PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
        return 0;
    }
    stream.position = offset;
    return 1;
}

PHYSFS_sint64 memoryTell(PHYSFS_Io* io)
{
    return static_cast<PHYSFS_sint64>(streamOf(io).position);
}

PHYSFS_sint64 memoryLength(PHYSFS_Io* io)
{
    return static_cast<PHYSFS_sint64>(streamOf(io).size);
}

PHYSFS_Io* memoryDuplicate(PHYSFS_Io* io)
{
    const auto& stream = streamOf(io);
    // The copy starts at position 0, not at the original's, and moves independently of it.
    return createMemoryIo(stream.data, stream.size, stream.owner);
}

int memoryFlush(PHYSFS_Io*)
{
    return 1;
}

void memoryDestroy(PHYSFS_Io* io)
{
    delete static_cast<MemoryStream*>(io->opaque);
    delete io;
}
} // namespace

PHYSFS_Io* createMemoryIo(const void* data, uint64_t size, std::shared_ptr<const void> owner)
{
    auto* stream = new (std::nothrow) MemoryStream{static_cast<const unsigned char*>(data), size, std::move(owner)};
    // The initializers follow the field order of PHYSFS_Io, beginning with its interface version,
    // 0.
    auto* io = new (std::nothrow) PHYSFS_Io{0,          stream,       memoryRead,      memoryWrite, memorySeek,
                                            memoryTell, memoryLength, memoryDuplicate, memoryFlush, memoryDestroy};
    // Either allocation may have failed alone; deleting a null pointer does nothing, so both are
    // simply released.
    if (!stream || !io) {
        delete stream;
        delete io;
        PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    return io;
}

bool mountMemory(const void* data, uint64_t size, const char* archiveName, const char* mountPoint, bool append)
{
    PHYSFS_Io* io = createMemoryIo(data, size, nullptr);
    if (!io) return false;
    if (PHYSFS_mountIo(io, archiveName, mountPoint, append ? 1 : 0)) return true;
    // The mount's error is saved before the cleanup and restored after it, so the caller sees why
    // the mount failed.
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    io->destroy(io); // PhysicsFS leaves a stream it could not mount to its maker
    PHYSFS_setErrorCode(code);
    return false;
}
