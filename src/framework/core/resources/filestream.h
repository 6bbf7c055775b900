#pragma once

#include "framework/core/resources/declarations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PHYSFS_File;

// A file of the virtual file system with typed little-endian readers and writers, made by the resource
// manager and held by shared pointer. In cached mode the whole file lives in memory, so loaders of binary
// formats read value after value without a file-system call each; a read-only stream then gives up its
// file handle, a writeable one gathers its writes until flush. Every failure throws stdext::exception
// naming the file.
class FileStream : public std::enable_shared_from_this<FileStream>
{
public:
    static constexpr uint16_t kMaxStringLength = 8191;
    static constexpr uint8_t kNodeStart = 0xFE;
    static constexpr uint8_t kNodeEnd = 0xFF;
    static constexpr uint8_t kEscape = 0xFD;

    FileStream(std::string name, PHYSFS_File* fileHandle, bool writeable);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void cache();
    void close();
    void flush();

    // Items of `size` bytes: from the file the result counts bytes, in cached mode whole items.
    uint32_t read(void* buffer, uint32_t size, uint32_t count = 1);
    void write(const void* buffer, uint32_t count);
    void seek(uint32_t position);
    void skip(uint32_t count);
    uint32_t size() const;
    uint32_t tell() const;
    bool eof() const;
    const std::string& name() const { return m_name; }
    bool isCached() const { return m_caching; }

    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    uint64_t getU64();
    int8_t get8();
    int16_t get16();
    int32_t get32();
    int64_t get64();
    // A 16-bit length and that many bytes; at most kMaxStringLength are accepted.
    std::string getString();
    BinaryTreePtr getBinaryTree();

    void addU8(uint8_t value);
    void addU16(uint16_t value);
    void addU32(uint32_t value);
    void addU64(uint64_t value);
    void add8(int8_t value);
    void add16(int16_t value);
    void add32(int32_t value);
    void add64(int64_t value);
    void addString(std::string_view text);

    // Node-tree control bytes; the node's data goes through the typed writers, escaped where it equals one
    // of the control bytes. Node types stay below kEscape: the type byte is not escaped.
    void writeNodeStart(uint8_t type);
    void writeNodeEnd();

    // Throws "in file '<name>': <message>", with ": " and the file system's last error text when asked.
    [[noreturn]] void throwError(std::string_view message, bool withFileSystemError = false) const;

private:
    template <typename T> T readValue();
    template <typename T> void writeValue(T value);
    template <typename T> bool readFromFile(T& value);
    template <typename T> bool writeToFile(T value);
    void writeToCache(const void* bytes, uint32_t count);
    void requireHandle(std::string_view failure) const;
    [[noreturn]] void throwReadError() const;

    std::vector<uint8_t> m_data;
    std::string m_name;
    PHYSFS_File* m_fileHandle;
    uint32_t m_pos = 0;
    bool m_writeable;
    bool m_caching = false;
};
