/*
 * Puts decoded PCM into one OpenAL buffer: the constructor reserves the name, the file overload
 * decodes a whole sound into memory and hands it to the raw overload, which uploads it. Each
 * OpenAL call is followed by takeAlError, and a context has to be current from construction to
 * destruction.
 */
#include "framework/sound/soundbuffer.h"

#include "framework/core/logger.h"
#include "framework/sound/alerror.h"
#include "framework/sound/soundfile.h"

#include <AL/al.h>
#include <vector>

SoundBuffer::SoundBuffer()
{
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (auto error = takeAlError()) {
        g_logger.error("Failed to create OpenAL buffer: {}", *error);
        return;
    }
    m_bufferId = id;
}

SoundBuffer::~SoundBuffer()
{
    if (m_bufferId == 0) return;
    alDeleteBuffers(1, &m_bufferId);
    takeAlError();
}

bool SoundBuffer::fillBuffer(const SoundFilePtr& soundFile)
{
    const int format = soundFile->getSampleFormat();
    if (format == SoundFile::kNoFormat) {
        g_logger.error("unable to determine sample format for '{}'", soundFile->getName());
        return false;
    }
    // Zeroed in advance, so a file that decodes to fewer bytes than getSize ends in silence.
    std::vector<char> samples(static_cast<size_t>(soundFile->getSize()), 0);
    if (soundFile->read(samples.data(), soundFile->getSize()) == 0) {
        g_logger.error("unable to fill audio buffer data for '{}'", soundFile->getName());
        return false;
    }
    return fillBuffer(format, samples.data(), static_cast<int32_t>(samples.size()), soundFile->getRate());
}

bool SoundBuffer::fillBuffer(int format, const void* data, int32_t size, int32_t rate)
{
    alBufferData(m_bufferId, format, data, size, rate);
    if (auto error = takeAlError()) {
        g_logger.error("unable to fill audio buffer data: {}", *error);
        return false;
    }
    return true;
}
