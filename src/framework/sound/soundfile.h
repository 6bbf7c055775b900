#pragma once

#include "framework/core/resources/declarations.h"
#include "framework/sound/declarations.h"

#include <cstdint>
#include <string>

// A sound file of the virtual file system that turns into 16-bit PCM on demand. The file is read whole into
// memory when it is loaded, so decoding never waits on the disk.
class SoundFile : public std::enable_shared_from_this<SoundFile>
{
public:
    // "no known format": what getSampleFormat answers for channel and bit counts OpenAL cannot take.
    static constexpr int kNoFormat = 0x1030;

    explicit SoundFile(FileStreamPtr file) : m_file(std::move(file)) {}
    virtual ~SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens and recognises the file; null when its Ogg stream cannot be opened. Throws stdext::exception when
    // the file cannot be opened or is of another format.
    static SoundFilePtr loadSoundFile(const std::string& fileName);

    // Bytes written into the buffer: at most bufferSize, and never past getSize bytes from the start.
    virtual int32_t read(void* buffer, int32_t bufferSize) { (void)buffer, (void)bufferSize; return -1; }
    // Back to the first sample.
    virtual void reset() {}

    int getSampleFormat() const;
    std::string getName() const;
    bool eof() const;
    int32_t getChannels() const { return m_channels; }
    int32_t getRate() const { return m_rate; }
    int32_t getBps() const { return m_bps; }
    // Length of the whole decoded PCM data in bytes.
    int32_t getSize() const { return m_size; }

protected:
    FileStreamPtr m_file;
    int32_t m_channels{0};
    int32_t m_rate{0};
    int32_t m_bps{0};
    int32_t m_size{0};
};
