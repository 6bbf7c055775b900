/*
 * Reads sound tables from an asset directory and plays from them by number. loadClientFiles
 * remembers the directory, walks the catalogue and hands each bank to loadSoundBank, which fills
 * the maps that the play methods search later. An effect number leads to a record, then a sound
 * id, then a file name that goes to g_sounds, while music and ambience pass through playLooping to
 * a channel of their own. Nothing plays before loadClientFiles has set the directory.
 */
#include "client/sound/soundcatalog.h"

#include "client/game/game.h"
#include "client/protobuf/sounds.pb.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

SoundCatalog g_soundCatalog;

namespace {

// 0 to 32767, the range the ranges below are scaled for; glibc's rand() reaches 2^31 - 1.
int random15()
{
    return std::rand() % 32768;
}

// A random value in (min, max] when the range is open and positive, else its one meaningful bound or 1.
float pickInRange(float min, float max, float fixed)
{
    // For 0.9 to 1.1 the divisor is 32767 / 0.2 = 163835, so a draw of 0 gives 0.9 and a draw of
    // 32767 gives 1.1.
    if (max > min && min > 0) return static_cast<float>(random15()) / (32767.0f / (max - min)) + min;
    // Equal, reversed and zero-based ranges end here: a volume of 0 to 0.8 gives a steady 0.8, and
    // bounds of 0 and 0 give 1.
    return fixed > 0 ? fixed : 1.0f;
}

} // namespace

bool SoundCatalog::loadClientFiles(const std::string& dir)
{
    m_soundsDir = dir;
    try {
        const std::string name = g_resources.resolvePath(g_resources.guessFilePath(dir + "catalog-sound", "json"));
        const nlohmann::json catalog = nlohmann::json::parse(g_resources.readFileContents(name));
        for (const nlohmann::json& entry : catalog) {
            // find() on a JSON value that is not an object just returns end(), so without this
            // test a malformed entry would be skipped in silence.
            if (!entry.is_object())
                throw std::runtime_error(std::string("cannot use operator[] with a string argument with ") + entry.type_name());
            // An entry of no type is of no type this client reads.
            const auto type = entry.find("type");
            if (type == entry.end() || *type != "sounds") continue;
            const auto file = entry.find("file");
            if (file == entry.end()) throw std::runtime_error("a sound bank entry names no file");
            // A bank that fails logs its own error and returns false; the loop goes on, so the
            // other banks still load.
            loadSoundBank(dir, file->get<std::string>());
        }
        return true;
    } catch (const std::exception& e) {
        // Clients below 1300 get false without a log line. Banks read before the failing entry
        // keep their records.
        if (g_game.getClientVersion() >= 1300) g_logger.error("Failed to load '{}' (Sounds): {}", dir, e.what());
        return false;
    }
}

bool SoundCatalog::loadSoundBank(const std::string& dir, const std::string& file)
{
    try {
        std::stringstream stream;
        g_resources.readFileStream(g_resources.resolvePath(dir + file), stream);
        marlwick::protobuf::sounds::Sounds bank;
        // The whole bank is parsed before a map is touched, so an unreadable one adds nothing.
        if (!bank.ParseFromIstream(&stream)) throw std::runtime_error("Couldn't parse the sound bank.");

        // A repeated sound id takes the last file name, while the try_emplace calls below keep the
        // first record of an id, across banks too.
        for (const auto& sound : bank.sound()) m_soundFiles[sound.id()] = sound.filename();
        for (const auto& effect : bank.numeric_sound_effect()) {
            // Copied out, because the protobuf message ends with this function and the effect
            // record lives on.
            const std::vector<uint32_t> randomIds(effect.random_sound_effect().random_sound_id().begin(),
                                                  effect.random_sound_effect().random_sound_id().end());
            m_numericEffects.try_emplace(effect.id(), NumericEffect{effect.id(),
                                                                    static_cast<uint32_t>(effect.numeric_sound_type()),
                                                                    effect.random_pitch().min_value(),
                                                                    effect.random_pitch().max_value(),
                                                                    effect.random_volume().min_value(),
                                                                    effect.random_volume().max_value(),
                                                                    effect.simple_sound_effect().sound_id(), randomIds});
        }
        for (const auto& stream : bank.ambience_stream()) {
            Ambience ambience{stream.id(), stream.looping_sound_id(), {}};
            for (const auto& delayed : stream.delayed_effects())
                ambience.delayedEffects.emplace_back(delayed.numeric_sound_effect_id(), delayed.delay_seconds());
            m_ambienceStreams.try_emplace(stream.id(), std::move(ambience));
        }
        for (const auto& stream : bank.ambience_object_stream()) {
            ObjectStream objects{stream.id(), {stream.counted_appearance_types().begin(), stream.counted_appearance_types().end()}, {}};
            for (const auto& effect : stream.sound_effects())
                objects.soundEffects.emplace_back(effect.looping_sound_id(), effect.count());
            m_ambienceObjectStreams.try_emplace(stream.id(), std::move(objects));
        }
        for (const auto& music : bank.music_template())
            m_musicTemplates.try_emplace(music.id(), Music{music.id(), music.sound_id(), static_cast<uint32_t>(music.music_type())});
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load soundbank '{}': {}", file, e.what());
        return false;
    }
}

std::string SoundCatalog::getAudioFileNameById(uint32_t id) const
{
    const auto it = m_soundFiles.find(id);
    // An unknown id gives an empty string, not an error.
    return it == m_soundFiles.end() ? std::string() : it->second;
}

bool SoundCatalog::canPlay() const { return g_sounds.isAudioEnabled() && !m_soundsDir.empty(); }

void SoundCatalog::playSoundEffect(uint32_t id)
{
    if (!canPlay()) return;
    const int64_t now = g_clock.millis();
    // The window opens with the first call after the last one ran out and does not slide. Five
    // calls at 0, 10, 20, 30 and 40 ms let four through and drop the fifth; a call at 100 ms opens
    // a new window.
    if (now - m_windowStart >= kBurstWindow) {
        m_windowStart = now;
        m_windowCount = 0;
    } else if (m_windowCount >= kEffectsPerWindow) {
        return;
    }
    // Counted before the lookups, so an unknown effect number or a repeat dropped below uses up a
    // place too.
    ++m_windowCount;

    const auto effect = m_numericEffects.find(id);
    if (effect == m_numericEffects.end()) return;
    const NumericEffect& e = effect->second;
    uint32_t soundId = e.soundId;
    // A fixed sound id takes precedence; 0 means the effect draws from its random list. With three
    // ids in the list, a draw of 32767 picks index 1.
    if (soundId == 0) {
        if (e.randomSoundIds.empty()) return;
        soundId = e.randomSoundIds[static_cast<size_t>(random15()) % e.randomSoundIds.size()];
        if (soundId == 0) return;
    }
    const auto file = m_soundFiles.find(soundId);
    if (file == m_soundFiles.end()) return;
    const std::string path = m_soundsDir + file->second;

    // A file never played before plays, however soon after the program's start.
    const auto [lastPlayed, first] = m_lastPlayed.try_emplace(path, now);
    // For a repeat the time moves on only when the sound is let through: calls for one file at 0,
    // 100 and 160 ms pass at 0 and 160.
    if (!first) {
        if (now - lastPlayed->second < kRepeatGuard) return;
        lastPlayed->second = now;
    }

    // A server names effects by number: a missing file is reported here, and the rest of the server's message
    // is read on. The file is decoded into a shared buffer on the pool, for the repeats; this first one streams.
    if (!g_resources.fileExists(path)) {
        g_logger.error("unable to play sound effect {}: no file '{}'", id, path);
        return;
    }
    g_sounds.preloadInBackground(path);
    const float pitch = pickInRange(e.pitchMin, e.pitchMax, e.pitchMin);
    // With no usable range the volume falls back to its maximum, the pitch above to its minimum.
    // The channel's gain is multiplied in here because the effect starts directly and not through
    // the channel's playlist.
    const float gain = pickInRange(e.volumeMin, e.volumeMax, e.volumeMax) * g_sounds.getChannel(kEffectsChannel)->getGain();
    g_sounds.startSound(path, 0, gain, pitch);
}

void SoundCatalog::playLooping(int32_t channelId, uint32_t soundId)
{
    if (soundId == 0) return;
    const auto file = m_soundFiles.find(soundId);
    // Both tests come before stop(), so a sound id with no file leaves the channel's current sound
    // alone.
    if (file == m_soundFiles.end()) return;
    const SoundChannelPtr channel = g_sounds.getChannel(channelId);
    channel->stop(kFadeTime);
    channel->enqueue(m_soundsDir + file->second, kFadeTime, 1.0f, 1.0f);
}

void SoundCatalog::playMusic(uint32_t id)
{
    if (!canPlay()) return;
    // Number 0 asks for silence. A number with no template changes nothing, so the current music
    // goes on.
    if (id == 0) {
        stopMusic();
        return;
    }
    if (const auto music = m_musicTemplates.find(id); music != m_musicTemplates.end())
        playLooping(kMusicChannel, music->second.soundId);
}

void SoundCatalog::playAmbienceSound(uint32_t id)
{
    if (!canPlay()) return;
    if (id == 0) {
        stopAmbienceSound();
        return;
    }
    if (const auto ambience = m_ambienceStreams.find(id); ambience != m_ambienceStreams.end())
        playLooping(kAmbienceChannel, ambience->second.loopingSoundId);
}

// Not guarded by canPlay, so the stop reaches the channel even while audio is switched off.
void SoundCatalog::stopAmbienceSound() { g_sounds.getChannel(kAmbienceChannel)->stop(kFadeTime); }

void SoundCatalog::stopMusic() { g_sounds.getChannel(kMusicChannel)->stop(kFadeTime); }
