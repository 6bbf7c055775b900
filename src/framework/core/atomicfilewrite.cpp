/*
 * Builds the new content in a temporary file and renames it over the target as the last step. Each
 * step runs only if those before it succeeded, and the first error is kept for the exception.
 */
#include "framework/core/atomicfilewrite.h"

#include "framework/stdext/exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        // A signal interrupted the call before any byte was written, so the same data is tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A zero-byte write sets no errno, and the caller would otherwise report a stale one.
            if (written == 0) errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
} // namespace

void writeFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         mode_t mode)
{
    // Kept in the target's directory because rename cannot cross file systems.
    std::string temporary = target.string() + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw stdext::exception("unable to create a temporary file beside '{}': {}", target.string(),
                                std::strerror(errno));
    // mkstemp creates the file for its owner only, so the mode is set explicitly.
    bool done = ::fchmod(fd, mode) == 0;
    for (const std::string_view part : parts)
        done = done && writeAll(fd, part);
    done = done && ::fsync(fd) == 0;
    // Saved at once, since close may overwrite errno.
    int error = done ? 0 : errno;
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(temporary.c_str());
        throw stdext::exception("unable to write '{}': {}", target.string(), std::strerror(error));
    }
}
