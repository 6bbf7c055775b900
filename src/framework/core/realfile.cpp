/*
 * Reads a whole regular file with POSIX calls: it opens the file, takes type and size from the
 * open descriptor, then reads until that size is reached. A failed step returns no content and
 * leaves its reason in the error code.
 */
#include "framework/core/realfile.h"

#include "framework/core/filedescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::error_code lastError()
{
    return {errno, std::system_category()};
}
} // namespace

std::optional<std::string> readRealFile(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    struct stat info
    {
    };
    if (::fstat(file.fd, &info) != 0) {
        error = lastError();
        return std::nullopt;
    }
    // A directory can be opened read-only too, and a pipe has no size to read up to, so both are
    // refused here.
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
        return std::nullopt;
    }
    std::string content(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < content.size()) {
        // One read may bring less than asked: of 10 bytes, a first read of 6 makes the next ask
        // for 4 at offset 6.
        const ssize_t count = ::read(file.fd, content.data() + done, content.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = lastError();
            return std::nullopt;
        }
        if (count == 0) break;
        done += static_cast<size_t>(count);
    }
    // A file that shrank while it was read is not handed out cut.
    if (done != content.size()) {
        error = std::make_error_code(std::errc::io_error);
        return std::nullopt;
    }
    return content;
}
