#pragma once

#include <unistd.h>

// Owns a POSIX file descriptor (negative: none) and closes it on every way out of the scope.
struct FileDescriptor
{
    int fd;

    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};
