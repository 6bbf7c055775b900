#pragma once

#include <string>
#include <string_view>

// The files of recorded games: plain names in the directory "records" of the write directory. Names that
// could leave the directory, and links in place of the directory or a file, are refused.
namespace packetrecords {

// Letters, digits, ".", "_" and "-", not empty, "." alone or with "..".
bool isPlainName(std::string_view name);

// An open descriptor of the record file, closed with it; -1 when the file could not be opened.
class File
{
public:
    File() = default;
    explicit File(int fd) : m_fd(fd) {}
    ~File();
    File(File&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // The whole text, or false when it cannot be written.
    bool write(std::string_view text) const;
    // The whole content of a regular file; empty when it cannot be read.
    std::string readAll() const;

private:
    int m_fd{-1};
};

// Creates "records" when needed and the file afresh, readable and writable by the user alone. A name that is
// not plain gives a closed file and one error line; a file that cannot be made gives a closed one.
File create(std::string_view name);
// A missing or unreadable file gives a closed one; a name that is not plain also logs one error line.
File openForReading(std::string_view name);

} // namespace packetrecords
