#pragma once

#include "framework/sound/declarations.h"

#include <cstdint>

// One OpenAL buffer of PCM data, shared by every source that plays the same preloaded file.
class SoundBuffer : public std::enable_shared_from_this<SoundBuffer>
{
public:
    SoundBuffer();
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Decodes the whole file into the buffer.
    bool fillBuffer(const SoundFilePtr& soundFile);
    bool fillBuffer(int format, const void* data, int32_t size, int32_t rate);

    // 0 when OpenAL could not make one.
    uint32_t getBufferId() const { return m_bufferId; }

private:
    uint32_t m_bufferId{0};
};
