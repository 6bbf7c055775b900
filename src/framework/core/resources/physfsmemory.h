#pragma once

#include <cstdint>
#include <memory>

struct PHYSFS_Io;

// PhysicsFS streams over bytes in memory. PhysicsFS 3.0.2's PHYSFS_mountMemory loses its own stream on
// every mount, so archives held in memory are mounted through these instead.

// A read-only stream over the bytes; `owner` (may be empty) keeps them alive while the stream or one of
// its duplicates lives. Null, with PhysicsFS's error set, when out of memory.
PHYSFS_Io* createMemoryIo(const void* data, uint64_t size, std::shared_ptr<const void> owner);

// Mounts the archive held in the bytes, which must outlive the mount; false with PhysicsFS's error set.
bool mountMemory(const void* data, uint64_t size, const char* archiveName, const char* mountPoint, bool append);
