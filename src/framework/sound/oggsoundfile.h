#pragma once

#include "framework/sound/soundfile.h"

#include <vorbis/vorbisfile.h>

// An Ogg Vorbis file decoded by vorbisfile, which reads the cached file stream through four callbacks.
class OggSoundFile : public SoundFile
{
public:
    explicit OggSoundFile(FileStreamPtr file);
    ~OggSoundFile() override;

    // Opens the decoder over the stream and reads the channels, rate and decoded size.
    bool prepareOgg();

    int32_t read(void* buffer, int32_t bufferSize) override;
    void reset() override;

    // The callbacks, given the file stream as data source; public so that their edge cases can be checked.
    static size_t readCallback(void* ptr, size_t size, size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int whence);
    static int closeCallback(void* source);
    static long tellCallback(void* source);

private:
    OggVorbis_File m_vorbisFile;
    bool m_opened{false};
    // Bytes read since the start, never more than m_size.
    int32_t m_decoded{0};
};
