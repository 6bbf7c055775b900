#include "framework/net/packetrecorderfiles.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace packetrecords {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// "records" itself, never a link put in its place; closed when it is missing or not a directory.
File openDirectory(std::string_view name, std::string_view refused, bool create)
{
    if (!isPlainName(name)) {
        g_logger.error("The record name \"{}\" is not a plain file name (letters, digits, '.', '_' and '-'); {}", name,
                       refused);
        return File();
    }
    const std::string writeDir = g_resources.getWriteDir();
    // Without a write directory the name would be taken relative to wherever the process runs.
    if (writeDir.empty()) return File();
    const std::string path = writeDir + "records";
    if (create) ::mkdir(path.c_str(), 0700);
    return File(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

bool isPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (const char c : name)
        if (!isNameCharacter(c)) return false;
    return true;
}

File::~File()
{
    if (m_fd >= 0) ::close(m_fd);
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool File::write(std::string_view text) const
{
    while (!text.empty()) {
        const ssize_t written = ::write(m_fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string File::readAll() const
{
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        content.append(chunk, static_cast<size_t>(got));
    }
    return content;
}

File create(std::string_view name)
{
    const File directory = openDirectory(name, "nothing is recorded", true);
    if (!directory.isOpen()) return File();
    File file(::openat(directory.descriptor(), std::string(name).c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A file that existed keeps its mode through the truncation.
    if (file.isOpen()) ::fchmod(file.descriptor(), 0600);
    return file;
}

File openForReading(std::string_view name)
{
    const File directory = openDirectory(name, "nothing is replayed", false);
    if (!directory.isOpen()) return File();
    // Not blocking on a pipe put in the file's place: only a regular file is read.
    return File(
        ::openat(directory.descriptor(), std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

} // namespace packetrecords
