/*
 * Recognises a sound file by its first bytes, hands it to the Ogg decoder, and maps the decoded
 * layout to an OpenAL format constant.
 */
#include "framework/sound/soundfile.h"

#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/sound/oggsoundfile.h"
#include "framework/stdext/exception.h"

#include <AL/al.h>
#include <cstring>

SoundFilePtr SoundFile::loadSoundFile(const std::string& fileName)
{
    FileStreamPtr file = g_resources.openFile(fileName);
    if (!file) throw stdext::exception("unable to open {}", fileName);
    file->cache();

    char magic[4] = {};
    // Asks for one item of four bytes, so a shorter file counts as incomplete and is refused like
    // one with a wrong signature.
    const bool complete = file->read(magic, 4, 1) == 1;
    // Rewound because the decoder has to read the signature again itself.
    file->seek(0);
    if (!complete || std::memcmp(magic, "OggS", 4) != 0) throw stdext::exception("unknown sound file format {}", fileName);

    auto ogg = std::make_shared<OggSoundFile>(file);
    if (!ogg->prepareOgg()) return nullptr;
    return ogg;
}

int SoundFile::getSampleFormat() const
{
    if (m_channels == 1) {
        if (m_bps == 8) return AL_FORMAT_MONO8;
        if (m_bps == 16) return AL_FORMAT_MONO16;
    } else if (m_channels == 2) {
        if (m_bps == 8) return AL_FORMAT_STEREO8;
        if (m_bps == 16) return AL_FORMAT_STEREO16;
    }
    // Reached by surround sound, for example: six channels match neither branch.
    return kNoFormat;
}

std::string SoundFile::getName() const { return m_file ? m_file->name() : std::string(); }

bool SoundFile::eof() const { return !m_file || m_file->eof(); }
