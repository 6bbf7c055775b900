/*
 * Plays a sound file piece by piece through a small ring of OpenAL buffers. Ids move from
 * m_freeBuffers to the source's queue once filled, and come back when update finds them played or
 * stop empties the queue. A play without a file just sets m_waitingFile, and setSoundFile then
 * starts the sound. The decoding area is shared by the streams, so refills must not run on two
 * threads at once.
 */
#include "framework/sound/streamsoundsource.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/sound/alerror.h"
#include "framework/sound/soundbuffer.h"
#include "framework/sound/soundfile.h"

#include <AL/al.h>
#include <algorithm>
#include <vector>

namespace {

// One area for every stream, decoded into and handed to OpenAL at once, so that a refill allocates nothing.
char* fillArea()
{
    // Can be reused right after each refill because alBufferData copies the bytes.
    static std::vector<char> area(2 * StreamSoundSource::kChunkSize, 0);
    return area.data();
}

} // namespace

StreamSoundSource::StreamSoundSource()
{
    for (auto& buffer : m_buffers) {
        buffer = std::make_shared<SoundBuffer>();
        m_freeBuffers.push_back(buffer->getBufferId());
    }
}

StreamSoundSource::~StreamSoundSource()
{
    StreamSoundSource::stop();
    // The base destructor deletes the source, which must let go of the ring first.
    if (m_sourceId != 0) {
        // Has to happen here: m_buffers is destroyed before the base destructor runs, and OpenAL
        // will not delete a buffer still attached to a source.
        alSourcei(m_sourceId, AL_BUFFER, 0);
        takeAlError();
    }
}

void StreamSoundSource::play()
{
    m_playing = true;
    if (!m_soundFile) {
        m_waitingFile = true;
        return;
    }
    if (m_eof) {
        m_soundFile->reset();
        m_eof = false;
    }
    queueBuffers();
    SoundSource::play();
}

void StreamSoundSource::queueBuffers()
{
    while (!m_freeBuffers.empty()) {
        // The front id changes because a successful fill removes it from the list. A file of
        // 250,000 decoded bytes queues 102,400, 102,400 and 45,200; the short third chunk ends the
        // loop and leaves one buffer free.
        if (!fillAndQueueBuffer(m_freeBuffers.front())) return;
    }
}

int32_t StreamSoundSource::readChunk()
{
    const int32_t bytes = m_soundFile->read(fillArea(), kChunkSize);
    // A file that ends exactly on a chunk boundary is noticed one read later, when no bytes come
    // back.
    if (bytes < kChunkSize) m_eof = true;
    return bytes;
}

bool StreamSoundSource::fillAndQueueBuffer(uint32_t bufferId)
{
    if (m_waitingFile || m_sourceId == 0 || !m_soundFile || m_eof) return false;
    const int32_t bytes = readChunk();
    if (bytes > 0) {
        alBufferData(bufferId, m_soundFile->getSampleFormat(), fillArea(), bytes, m_soundFile->getRate());
        if (auto error = takeAlError()) {
            g_logger.error("unable to refill audio buffer for '{}': {}", m_soundFile->getName(), *error);
            return false;
        }
        alSourceQueueBuffers(m_sourceId, 1, &bufferId);
        if (auto error = takeAlError()) {
            g_logger.error("unable to queue audio buffer for '{}': {}", m_soundFile->getName(), *error);
            return false;
        }
        // Removed after both OpenAL calls succeeded, so a buffer that failed stays free for
        // another try.
        m_freeBuffers.erase(std::find(m_freeBuffers.begin(), m_freeBuffers.end(), bufferId));
    }
    return bytes >= kChunkSize && !m_eof;
}

void StreamSoundSource::unqueueProcessed(int count)
{
    for (int i = 0; i < count; ++i) {
        ALuint bufferId = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &bufferId);
        if (takeAlError()) return;
        m_freeBuffers.push_back(bufferId);
    }
}

void StreamSoundSource::update()
{
    if (m_waitingFile || m_sourceId == 0) return;
    SoundSource::update();

    ALint processed = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_PROCESSED, &processed);
    unqueueProcessed(processed);
    queueBuffers();

    if (!isBuffering() && m_playing) {
        // The end of the file is read well before it is heard, so the stream stops here, once the
        // queued buffers have run out.
        if (m_eof) {
            stop();
        } else if (processed == 0) {
            g_logger.traceError("audio buffer underrun");
            play();
        }
    }
}

void StreamSoundSource::stop()
{
    m_playing = false;
    // m_waitingFile stays set, so a file arriving later is stored but not started.
    if (m_waitingFile) return;
    SoundSource::stop();
    if (m_sourceId == 0) return;
    ALint queued = 0;
    // Stopping marks the whole queue as processed, so every queued buffer can be taken back, not
    // just those already heard.
    alGetSourcei(m_sourceId, AL_BUFFERS_QUEUED, &queued);
    unqueueProcessed(queued);
}

void StreamSoundSource::setSoundFile(const SoundFilePtr& soundFile)
{
    m_soundFile = soundFile;
    if (m_waitingFile) {
        // Cleared before play(), since fillAndQueueBuffer refuses to work while it is set.
        m_waitingFile = false;
        if (m_playing) play();
    }
}

void StreamSoundSource::setFile(const std::string& name)
{
    const std::string path = g_resources.resolvePath(g_resources.guessFilePath(name, "ogg"));
    SoundFilePtr file = SoundFile::loadSoundFile(path);
    if (!file) {
        // On failure the earlier file and the waiting state stay as they were.
        g_logger.error("unable to load sound file '{}'", path);
        return;
    }
    setSoundFile(file);
}
