#pragma once

#include "framework/sound/soundsource.h"

#include <array>
#include <deque>

// A source that plays a file through a ring of four buffers, refilled chunk by chunk at each update. Played
// before its file has been loaded, it waits and starts when the file is handed over.
class StreamSoundSource : public SoundSource
{
public:
    static constexpr int kBufferCount = 4;
    static constexpr int32_t kChunkSize = 102'400;

    StreamSoundSource();
    ~StreamSoundSource() override;

    void play() override;
    void stop() override;
    bool isPlaying() override { return m_playing; }
    void update() override;

    void setSoundFile(const SoundFilePtr& soundFile);
    // Loads the file on the calling thread.
    void setFile(const std::string& name);
    const SoundFilePtr& getSoundFile() const { return m_soundFile; }

    // Decodes one chunk into the shared fill area: what a refill costs before OpenAL takes the bytes.
    int32_t readChunk();

private:
    void queueBuffers();
    bool fillAndQueueBuffer(uint32_t bufferId);
    void unqueueProcessed(int count);

    SoundFilePtr m_soundFile;
    std::array<SoundBufferPtr, kBufferCount> m_buffers;
    // The ring's buffers that OpenAL does not hold: only these may be filled again.
    std::deque<uint32_t> m_freeBuffers;
    bool m_playing{false};
    bool m_eof{false};
    bool m_waitingFile{false};
};
