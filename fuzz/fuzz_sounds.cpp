// Parses arbitrary bytes as a sound bank and walks every list as its reader does: a parse that succeeds holds
// only enumeration values its enumerations declare, and nothing crashes.
#include "client/protobuf/sounds.pb.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace sb = marlwick::protobuf::sounds;

// Accessor results are folded into one sum that the return value depends on, so the reads of the
// lists cannot be dropped as unused work.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // ParseFromArray takes its length as an int, so a larger size would not survive the cast
    // below.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    sb::Sounds sounds;
    if (!sounds.ParseFromArray(data, static_cast<int>(size))) return 0;
    uint64_t ids = 0;
    for (const sb::Sound& sound : sounds.sound())
        ids += sound.id() + sound.filename().size();
    for (const sb::NumericSoundEffect& effect : sounds.numeric_sound_effect()) {
        // Parsing has to keep undeclared numbers out of this field; one that still reaches a
        // reader traps.
        if (!sb::ENumericSoundType_IsValid(effect.numeric_sound_type())) __builtin_trap();
        for (const uint32_t id : effect.random_sound_effect().random_sound_id())
            ids += id;
        // An effect without this submessage reads as the default instance, so no presence check is
        // needed.
        ids += effect.simple_sound_effect().sound_id();
        // A reversed range is accepted, not trapped: minimum 2 with maximum 1 just adds one to the
        // sum.
        if (effect.random_pitch().min_value() > effect.random_pitch().max_value()) ++ids;
    }
    for (const sb::AmbienceStream& stream : sounds.ambience_stream())
        for (const sb::DelayedSoundEffect& delayed : stream.delayed_effects())
            ids += delayed.numeric_sound_effect_id() + delayed.delay_seconds();
    for (const sb::AmbienceObjectStream& stream : sounds.ambience_object_stream()) {
        // Only the number of counted types is read here, not the entries.
        ids += static_cast<uint64_t>(stream.counted_appearance_types_size());
        for (const sb::AppearanceTypesCountSoundEffect& effect : stream.sound_effects())
            ids += effect.count() + effect.looping_sound_id();
    }
    for (const sb::MusicTemplate& music : sounds.music_template())
        if (!sb::EMusicType_IsValid(music.music_type())) __builtin_trap();
    // Unsigned addition wraps, so no input can make the sum overflow into undefined behaviour.
    return ids == std::numeric_limits<uint64_t>::max() ? 1 : 0;
}
