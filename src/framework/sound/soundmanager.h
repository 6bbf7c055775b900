#pragma once

// Sound and music (`g_sounds`). Until sound exists there is no audio device to open, no stream to refill
// and nothing to release; sound brings the bodies of these three.
class SoundManager
{
public:
    void init() {}
    void poll() {}
    void terminate() {}
};

extern SoundManager g_sounds;
