#pragma once

// Sound and music (`g_sounds`). Until sound exists there is no audio device to open, no stream to refill
// and nothing to release; sound brings the bodies of these three.
class SoundManager
{
public:
    void init() {}
    void poll() {}
    void terminate() {}
    // Nothing plays yet, so there is nothing to stop.
    void stopAll() {}

    // Whether sound can be heard: the audio device is open, its context made and audio switched on. The stub
    // opens no device, so it answers false.
    bool isAudioEnabled() const { return m_deviceOpen && m_contextMade && m_audioEnabled; }

private:
    bool m_deviceOpen{false};
    bool m_contextMade{false};
    bool m_audioEnabled{true};
};

extern SoundManager g_sounds;
