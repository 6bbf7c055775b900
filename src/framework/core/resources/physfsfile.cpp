/*
 * Reads whole files into strings by asking for the length, sizing the string to it and filling it
 * with one read. readVirtualFile opens a name and hands the handle to readAndCloseFile, which
 * closes it on success and, through failRead, on each failure it reports, so callers must not use
 * the handle afterwards.
 */
#include "framework/core/resources/physfsfile.h"

#include "framework/core/resources/physfserror.h"
#include "framework/stdext/exception.h"

#include <new>
#include <physfs.h>
#include <stdexcept>

namespace {
[[noreturn]] void failRead(PHYSFS_File* file, const std::string& name, const std::string& reason)
{
    // The reason is already finished text, so closing the file cannot disturb the PhysicsFS error
    // it was made from.
    PHYSFS_close(file);
    throw stdext::exception("unable to read file '{}': {}", name, reason);
}
} // namespace

std::string readAndCloseFile(PHYSFS_File* file, const std::string& name)
{
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    if (length < 0) failRead(file, name, "its length is unknown: " + physfsLastError());

    std::string content;
    // The length comes from the file or its archive, so the allocation may fail; catching that
    // here lets the handle be closed and the file be named.
    try {
        content.resize(static_cast<size_t>(length));
    } catch (const std::exception& e) { // a length that no buffer can hold: std::length_error, std::bad_alloc
        failRead(file, name, std::string("it is too large to hold in memory (") + e.what() + ")");
    }
    const PHYSFS_sint64 count = PHYSFS_readBytes(file, content.data(), content.size());
    if (count < 0) failRead(file, name, physfsLastError());
    if (count != length)
        failRead(file, name,
                 "only " + std::to_string(count) + " of " + std::to_string(length) + " bytes could be read");
    PHYSFS_close(file);
    return content;
}

std::string readVirtualFile(const std::string& name)
{
    PHYSFS_File* file = PHYSFS_openRead(name.c_str());
    if (!file) throw stdext::exception("unable to open file '{}': {}", name, physfsLastError());
    return readAndCloseFile(file, name);
}
