#include "framework/sound/oggsoundfile.h"

#include "framework/core/logger.h"
#include "framework/core/resources/filestream.h"

#include <algorithm>
#include <cstring>
#include <limits>

OggSoundFile::OggSoundFile(FileStreamPtr file) : SoundFile(std::move(file)) { std::memset(&m_vorbisFile, 0, sizeof(m_vorbisFile)); }

OggSoundFile::~OggSoundFile() { ov_clear(&m_vorbisFile); }

bool OggSoundFile::prepareOgg()
{
    const ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
    m_opened = ov_open_callbacks(m_file.get(), &m_vorbisFile, nullptr, 0, callbacks) == 0;
    const vorbis_info* info = m_opened ? ov_info(&m_vorbisFile, -1) : nullptr;
    if (!info) {
        g_logger.error("ogg file not supported: {}", m_file->name());
        return false;
    }
    m_channels = info->channels;
    m_rate = static_cast<int32_t>(info->rate);
    m_bps = 16;
    const ogg_int64_t size = ov_pcm_total(&m_vorbisFile, -1) * 2 * m_channels;
    // A header that claims more than 2 GiB of sound (or none at all) is not a file this client can hold.
    if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
        g_logger.error("ogg file not supported: {}", m_file->name());
        return false;
    }
    m_size = static_cast<int32_t>(size);
    return true;
}

int32_t OggSoundFile::read(void* buffer, int32_t bufferSize)
{
    if (bufferSize <= 0 || !m_opened) return 0;
    // A damaged stream can decode past the length its pages declare; what lies beyond is not sound the
    // file said it holds, and a caller that sized its buffer or its playing time by getSize would get it.
    const int32_t wanted = std::min(bufferSize, m_size - m_decoded);
    auto* out = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < wanted) {
        int section = 0;
        const long bytes = ov_read(&m_vorbisFile, out + total, wanted - total, 0, 2, 1, &section);
        if (bytes <= 0) break;
        total += static_cast<int32_t>(bytes);
    }
    m_decoded += total;
    return total;
}

void OggSoundFile::reset()
{
    if (!m_opened) return;
    ov_pcm_seek(&m_vorbisFile, 0);
    m_decoded = 0;
}

// The callbacks run inside the C decoder: no exception may leave them.
size_t OggSoundFile::readCallback(void* ptr, size_t size, size_t count, void* source)
{
    if (size > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max()) return 0;
    try {
        return static_cast<FileStream*>(source)->read(ptr, static_cast<uint32_t>(size), static_cast<uint32_t>(count));
    } catch (const std::exception&) {
        return 0;
    }
}

int OggSoundFile::seekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<FileStream*>(source);
    ogg_int64_t target = 0;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = ogg_int64_t(file->tell()) + offset; break;
    case SEEK_END: target = ogg_int64_t(file->size()) + offset; break;
    default: return -1;
    }
    if (target < 0 || target > ogg_int64_t(file->size())) return -1;
    try {
        file->seek(static_cast<uint32_t>(target));
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

int OggSoundFile::closeCallback(void* source)
{
    try {
        static_cast<FileStream*>(source)->close();
    } catch (const std::exception&) {
    }
    return 0;
}

long OggSoundFile::tellCallback(void* source) { return static_cast<long>(static_cast<FileStream*>(source)->tell()); }
