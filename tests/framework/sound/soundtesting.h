#pragma once

#include "framework/core/clock.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"
#include "framework/stdext/time.h"
#include "support/oggwriter.h"
#include "support/resourcefixture.h"
#include "support/waveoutput.h"

#include <functional>
#include <string>
#include <vector>

// g_sounds on the wave-file backend over a work directory of the test's own: files are written there as
// "/<name>.ogg", and what was played is read back from the device's WAV file once it is closed.
class SoundTest : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        waveoutput::install();
        g_sounds.init();
        g_sounds.enableAudio();
    }
    void TearDown() override
    {
        g_sounds.terminate();
        SoundChannel::setSeedSource({});
        g_sounds.setEaxAllowed(true);
        WorkDirTest::TearDown();
    }

    void writeFile(const std::string& name, const std::string& bytes) { m_temp.write("work/" + name, bytes); }
    // A sine tone of `frames` frames as "/<name>.ogg".
    void writeTone(const std::string& name, int64_t frames, int channels = 1, int rate = waveoutput::kRate,
                   double frequency = 440, double amplitude = 0.5)
    {
        writeFile(name + ".ogg",
                  oggwriter::encode(oggwriter::tone(frequency, frames, channels, rate, amplitude), channels, rate));
    }

    // Polls as the logic loop does, on the real clock, for about `millis` or until `done` says so.
    void listen(int64_t millis, const std::function<bool()>& done = {})
    {
        const int64_t end = stdext::millis() + millis;
        while (stdext::millis() < end) {
            g_clock.update();
            g_sounds.poll();
            if (done && done()) return;
            stdext::millisleep(10);
        }
    }

    // Closes the device and gives what it wrote.
    std::vector<int16_t> heard()
    {
        g_sounds.terminate();
        return waveoutput::readSamples();
    }
};
