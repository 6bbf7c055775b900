#pragma once

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The game's sounds by number, loaded from the asset directory's "catalog-sound.json" and its sound banks: a
// sound id names an Ogg file, a numeric effect picks one or several sounds with a pitch and volume range, an
// ambience stream and a music template each name a looping sound. Effects play straight through g_sounds
// with the effects channel's volume (3), music on channel 1 and ambience on channel 2, with 3-second fades.
class SoundCatalog
{
public:
    static constexpr int32_t kMusicChannel = 1;
    static constexpr int32_t kAmbienceChannel = 2;
    static constexpr int32_t kEffectsChannel = 3;
    static constexpr int64_t kBurstWindow = 100;
    static constexpr int32_t kEffectsPerWindow = 4;
    static constexpr int64_t kRepeatGuard = 150;
    static constexpr float kFadeTime = 3.0f;

    struct NumericEffect
    {
        uint32_t id, type;
        float pitchMin, pitchMax, volumeMin, volumeMax;
        uint32_t soundId;
        std::vector<uint32_t> randomSoundIds;
    };
    struct Ambience
    {
        uint32_t id, loopingSoundId;
        std::vector<std::pair<uint32_t, uint32_t>> delayedEffects;
    };
    struct ObjectStream
    {
        uint32_t id;
        std::vector<uint32_t> countedAppearanceTypes;
        std::vector<std::pair<uint32_t, uint32_t>> soundEffects;
    };
    struct Music
    {
        uint32_t id, soundId, musicType;
    };

    bool loadClientFiles(const std::string& dir);
    bool loadSoundBank(const std::string& dir, const std::string& file);
    std::string getAudioFileNameById(uint32_t id) const;
    void playSoundEffect(uint32_t id);
    void playAmbienceSound(uint32_t id);
    void playMusic(uint32_t id);
    void stopAmbienceSound();
    void stopMusic();

    const std::map<uint32_t, NumericEffect>& getNumericEffects() const { return m_numericEffects; }
    const std::map<uint32_t, Ambience>& getAmbienceStreams() const { return m_ambienceStreams; }
    const std::map<uint32_t, ObjectStream>& getAmbienceObjectStreams() const { return m_ambienceObjectStreams; }
    const std::map<uint32_t, Music>& getMusicTemplates() const { return m_musicTemplates; }

private:
    bool canPlay() const;
    // Plays a sound id's file on a channel's playlist after the channel's current sound has faded out.
    void playLooping(int32_t channelId, uint32_t soundId);

    std::string m_soundsDir;
    std::map<uint32_t, std::string> m_soundFiles;
    std::map<uint32_t, NumericEffect> m_numericEffects;
    std::map<uint32_t, Ambience> m_ambienceStreams;
    std::map<uint32_t, ObjectStream> m_ambienceObjectStreams;
    std::map<uint32_t, Music> m_musicTemplates;
    absl::flat_hash_map<std::string, int64_t> m_lastPlayed;
    int64_t m_windowStart{0};
    int32_t m_windowCount{0};
};

extern SoundCatalog g_soundCatalog;
