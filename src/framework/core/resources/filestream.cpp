/*
 * Reads and writes typed values either straight through a PhysicsFS handle or in a memory buffer,
 * as m_caching decides. The typed readers and writers funnel into readValue and writeValue, which
 * pick the path; on the direct one PhysicsFS keeps the position, on the cached one m_pos does. A
 * read-only stream loads its whole file when cache is called and closes the handle, while a
 * writeable one keeps the handle and puts its buffer into the file only on flush. Writers in
 * cached mode therefore have to flush before they close.
 */
#include "framework/core/resources/filestream.h"

#include "framework/core/resources/binarytree.h"
#include "framework/core/resources/littleendian.h"
#include "framework/core/resources/physfserror.h"
#include "framework/stdext/exception.h"

#include <array>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <physfs.h>

FileStream::FileStream(std::string name, PHYSFS_File* fileHandle, bool writeable)
    : m_name(std::move(name)), m_fileHandle(fileHandle), m_writeable(writeable)
{}

// An exception leaving a destructor would end the program, so a failed close stops here.
FileStream::~FileStream()
{
    try {
        close();
    } catch (const stdext::exception&) {
        // A destructor has nobody to tell; close's callers get the error.
    }
}

void FileStream::cache()
{
    m_caching = true;
    // A writeable stream only changes mode: its buffer is not filled from the file. A second call
    // on a loaded stream also ends here, because its handle is gone.
    if (m_writeable || !m_fileHandle) return;

    const PHYSFS_sint64 position = PHYSFS_tell(m_fileHandle);
    const PHYSFS_sint64 length = PHYSFS_fileLength(m_fileHandle);
    // Positions in the buffer are 32-bit, so a longer file is refused. The rewind makes the load
    // start at byte 0 wherever the stream stood.
    if (position < 0 || length < 0 || length > std::numeric_limits<uint32_t>::max() || !PHYSFS_seek(m_fileHandle, 0))
        throwError("unable to read file data", true);
    m_data.resize(static_cast<size_t>(length));
    const PHYSFS_sint64 count = PHYSFS_readBytes(m_fileHandle, m_data.data(), m_data.size());
    if (count != length) {
        // A short read may leave no error code; setting one gives the message below a cause to
        // name.
        if (count >= 0 && PHYSFS_getLastErrorCode() == PHYSFS_ERR_OK) PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
        m_data.clear();
        throwError("unable to read file data", true);
    }
    // Reading goes on in memory from where it stood in the file.
    m_pos = static_cast<uint32_t>(std::min<PHYSFS_sint64>(position, length));

    PHYSFS_close(m_fileHandle);
    m_fileHandle = nullptr;
}

void FileStream::close()
{
    // The members are reset before the handle is closed, so the stream counts as closed even if
    // that throws, and a second call does nothing. Cached bytes that were not flushed are dropped.
    PHYSFS_File* handle = m_fileHandle;
    m_fileHandle = nullptr;
    m_data.clear();
    m_pos = 0;
    // After the file system has ended, its handles are gone with it.
    if (handle && PHYSFS_isInit() && !PHYSFS_close(handle)) throwError("close failed", true);
}

void FileStream::flush()
{
    if (!m_writeable) throwError("filestream is not writeable");
    if (!m_fileHandle) return;
    if (m_caching) {
        // The whole buffer is written again from the start of the file, so a second flush replaces
        // the first one's bytes instead of appending to them.
        if (!PHYSFS_seek(m_fileHandle, 0)) throwError("flush seek failed", true);
        if (PHYSFS_writeBytes(m_fileHandle, m_data.data(), m_data.size()) != static_cast<PHYSFS_sint64>(m_data.size()))
            throwError("flush write failed", true);
    }
    if (!PHYSFS_flush(m_fileHandle)) throwError("flush failed", true);
}

uint32_t FileStream::read(void* buffer, uint32_t size, uint32_t count)
{
    if (!m_caching) {
        requireHandle("read failed");
        const PHYSFS_sint64 bytes = PHYSFS_readBytes(m_fileHandle, buffer, static_cast<PHYSFS_uint64>(size) * count);
        if (bytes < 0) throwError("read failed", true);
        return static_cast<uint32_t>(bytes);
    }
    // Guards the division below.
    if (size == 0) return 0;
    // Only whole items are copied: with 10 bytes left, a size of 4 and a count of 3, the result is
    // 2 items, the position moves by 8 and 2 bytes stay unread.
    const uint32_t items = std::min<uint32_t>(count, (size_t(m_data.size()) - m_pos) / size);
    // An empty file has no data block to copy from.
    if (items == 0) return 0;
    std::memcpy(buffer, m_data.data() + m_pos, size_t(items) * size);
    m_pos += items * size;
    return items;
}

void FileStream::write(const void* buffer, uint32_t count)
{
    if (m_caching) {
        writeToCache(buffer, count);
        return;
    }
    requireHandle("write failed");
    if (PHYSFS_writeBytes(m_fileHandle, buffer, count) != static_cast<PHYSFS_sint64>(count))
        throwError("write failed", true);
}

// Overwrites from the position and grows the buffer only when the write passes its end. In a
// buffer of 10 bytes, 4 bytes written at position 8 make it 12 long, while 4 bytes written at
// position 2 leave it at 10.
void FileStream::writeToCache(const void* bytes, uint32_t count)
{
    // The sum is taken in 64 bits so that passing the 32-bit limit is seen rather than wrapped.
    const uint64_t end = uint64_t(m_pos) + count;
    if (end > std::numeric_limits<uint32_t>::max()) throwError("write failed");
    if (m_data.size() < end) m_data.resize(end);
    if (count > 0) std::memcpy(m_data.data() + m_pos, bytes, count);
    m_pos = static_cast<uint32_t>(end);
}

void FileStream::seek(uint32_t position)
{
    if (m_caching) {
        // A position equal to the size is allowed: writes append there, and typed reads fail.
        if (position > m_data.size()) throwError("seek failed");
        m_pos = position;
        return;
    }
    requireHandle("seek failed");
    if (!PHYSFS_seek(m_fileHandle, position)) throwError("seek failed", true);
}

void FileStream::skip(uint32_t count)
{
    // A length read from a hostile file must not wrap the position round to an earlier one.
    const uint64_t target = uint64_t(tell()) + count;
    if (target > std::numeric_limits<uint32_t>::max()) throwError("seek failed");
    seek(static_cast<uint32_t>(target));
}

uint32_t FileStream::size() const
{
    if (m_caching) return static_cast<uint32_t>(m_data.size());
    if (!m_fileHandle) return 0;
    return static_cast<uint32_t>(PHYSFS_fileLength(m_fileHandle));
}

uint32_t FileStream::tell() const
{
    if (m_caching) return m_pos;
    if (!m_fileHandle) return 0;
    return static_cast<uint32_t>(PHYSFS_tell(m_fileHandle));
}

bool FileStream::eof() const
{
    // In both modes a closed stream counts as being at its end, so a loop that runs until eof
    // stops.
    if (m_caching) return m_pos >= m_data.size();
    return !m_fileHandle || PHYSFS_eof(m_fileHandle) != 0;
}

// Reads one value through the handle, which the caller has checked; false means an error or too
// few bytes. The PhysicsFS calls convert from little-endian to the host's order, so the result
// matches what the cached path gives.
template <typename T> bool FileStream::readFromFile(T& value)
{
    if constexpr (sizeof(T) == 1) {
        return PHYSFS_readBytes(m_fileHandle, &value, 1) == 1;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return PHYSFS_readULE16(m_fileHandle, &value) != 0;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return PHYSFS_readSLE16(m_fileHandle, &value) != 0;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return PHYSFS_readULE32(m_fileHandle, &value) != 0;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return PHYSFS_readSLE32(m_fileHandle, &value) != 0;
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        // PHYSFS_uint64 and uint64_t can be different types of the same width, whose pointers do
        // not convert, so the value goes through a local. The signed branch below does the same.
        PHYSFS_uint64 read = 0;
        const bool done = PHYSFS_readULE64(m_fileHandle, &read) != 0;
        value = read;
        return done;
    } else {
        PHYSFS_sint64 read = 0;
        const bool done = PHYSFS_readSLE64(m_fileHandle, &read) != 0;
        value = read;
        return done;
    }
}

// Counterpart of readFromFile. Values are passed by copy and convert implicitly, so the 64-bit
// branches need no local here.
template <typename T> bool FileStream::writeToFile(T value)
{
    if constexpr (sizeof(T) == 1) {
        return PHYSFS_writeBytes(m_fileHandle, &value, 1) == 1;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return PHYSFS_writeULE16(m_fileHandle, value) != 0;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return PHYSFS_writeSLE16(m_fileHandle, value) != 0;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return PHYSFS_writeULE32(m_fileHandle, value) != 0;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return PHYSFS_writeSLE32(m_fileHandle, value) != 0;
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return PHYSFS_writeULE64(m_fileHandle, value) != 0;
    } else {
        return PHYSFS_writeSLE64(m_fileHandle, value) != 0;
    }
}

template <typename T> T FileStream::readValue()
{
    T value{};
    if (!m_caching) {
        requireHandle("read failed");
        if (!readFromFile(value)) throwReadError();
        return value;
    }
    // Seeks, reads and writes keep the position at or below the buffer's size, so the subtraction
    // does not wrap. A failed read leaves the position where it was.
    if (m_data.size() - m_pos < sizeof(T)) throwError("read failed");
    if constexpr (sizeof(T) == 1)
        value = static_cast<T>(m_data[m_pos]);
    else
        value = readLittleEndian<T>(m_data.data() + m_pos);
    m_pos += sizeof(T);
    return value;
}

template <typename T> void FileStream::writeValue(T value)
{
    if (!m_caching) {
        requireHandle("write failed");
        if (!writeToFile(value)) throwError("write failed", true);
        return;
    }
    // The value is laid out in little-endian order first, so the buffer holds the same bytes that
    // the direct path would put in the file.
    std::array<uint8_t, sizeof(T)> bytes{};
    if constexpr (sizeof(T) == 1)
        bytes[0] = static_cast<uint8_t>(value);
    else
        writeLittleEndian(bytes.data(), value);
    // Every width writes at the position, so a seek followed by writes overwrites in place.
    writeToCache(bytes.data(), sizeof(T));
}

// The type argument sets both the width and the sign: a byte 0xFF is 255 through getU8 and -1
// through get8.
uint8_t FileStream::getU8()
{
    return readValue<uint8_t>();
}
uint16_t FileStream::getU16()
{
    return readValue<uint16_t>();
}
uint32_t FileStream::getU32()
{
    return readValue<uint32_t>();
}
uint64_t FileStream::getU64()
{
    return readValue<uint64_t>();
}
int8_t FileStream::get8()
{
    return readValue<int8_t>();
}
int16_t FileStream::get16()
{
    return readValue<int16_t>();
}
int32_t FileStream::get32()
{
    return readValue<int32_t>();
}
int64_t FileStream::get64()
{
    return readValue<int64_t>();
}

// The parameter's type selects the width, since writeValue deduces T from it: the value 5 takes
// one byte through addU8 and the four bytes 05 00 00 00 through addU32.
void FileStream::addU8(uint8_t value)
{
    writeValue(value);
}
void FileStream::addU16(uint16_t value)
{
    writeValue(value);
}
void FileStream::addU32(uint32_t value)
{
    writeValue(value);
}
void FileStream::addU64(uint64_t value)
{
    writeValue(value);
}
void FileStream::add8(int8_t value)
{
    writeValue(value);
}
void FileStream::add16(int16_t value)
{
    writeValue(value);
}
void FileStream::add32(int32_t value)
{
    writeValue(value);
}
void FileStream::add64(int64_t value)
{
    writeValue(value);
}

// Turns use after close into an exception before a null handle reaches PhysicsFS.
void FileStream::requireHandle(std::string_view failure) const
{
    if (!m_fileHandle) throwError(fmt::format("{}: the file is closed", failure));
}

void FileStream::throwReadError() const
{
    // PhysicsFS reports a short read without an error of its own; name the cause.
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    // Asking for the code has cleared it, so it is set again for throwError, which asks once more
    // to build its text.
    PHYSFS_setErrorCode(code == PHYSFS_ERR_OK ? PHYSFS_ERR_PAST_EOF : code);
    throwError("read failed", true);
}

std::string FileStream::getString()
{
    const uint16_t length = getU16();
    if (length == 0) return {};
    // The limit holds in both modes and keeps the direct read within its fixed buffer. The length
    // has already been consumed when this throws.
    if (length > kMaxStringLength) throwError("[FileStream::getString] - Read failed because string is too big");

    if (!m_caching) {
        requireHandle("read failed");
        std::array<char, kMaxStringLength + 1> buffer{};
        if (PHYSFS_readBytes(m_fileHandle, buffer.data(), length) != length) throwReadError();
        return std::string(buffer.data(), length);
    }
    // The cached path checks before it copies, so a length that runs past the end reads nothing of
    // the text.
    if (uint64_t(m_pos) + length > m_data.size()) throwError("[FileStream::getString] - Read failed");
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_pos), length);
    m_pos += length;
    return text;
}

void FileStream::addString(std::string_view text)
{
    // A longer text would be written with a wrapped length and could never be read back.
    if (text.size() > std::numeric_limits<uint16_t>::max())
        throwError(fmt::format("write failed: a string of {} bytes is longer than 65535", text.size()));
    // The length counts bytes, and no terminator follows: "abc" is stored as 03 00 61 62 63.
    addU16(static_cast<uint16_t>(text.size()));
    write(text.data(), static_cast<uint32_t>(text.size()));
}

BinaryTreePtr FileStream::getBinaryTree()
{
    // The start byte is consumed here, so the tree begins with the stream at the byte after it.
    const uint8_t byte = getU8();
    if (byte != kNodeStart) throw stdext::exception("failed to read node start (getBinaryTree): {}", byte);
    // The tree shares ownership of the stream, which must itself be held by a shared pointer, or
    // shared_from_this throws.
    return std::make_shared<BinaryTree>(shared_from_this());
}

void FileStream::writeNodeStart(uint8_t type)
{
    addU8(kNodeStart);
    addU8(type);
}

void FileStream::writeNodeEnd()
{
    addU8(kNodeEnd);
}

void FileStream::throwError(std::string_view message, bool withFileSystemError) const
{
    std::string text = fmt::format("in file '{}': {}", m_name, message);
    // The file system's text is fetched only on request, because fetching it clears the error and
    // would add an unrelated one to failures found by this class.
    if (withFileSystemError) text += ": " + physfsLastError();
    throw stdext::exception(std::move(text));
}
