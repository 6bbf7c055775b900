/*
 * Checks the generated sound messages against wire bytes written by hand. Each parsing test
 * composes records from field numbers, parses them and reads the result through the generated
 * accessors, which ties the accessors to the numbers of the format. The cases cover record order,
 * duplicates, closed enumerations, packed lists, float ranges and merging. The closing tests look
 * at the schema itself: the numbers of the effect kinds and the length of the descriptor. No state
 * passes from one test to another.
 */
#include "client/protobuf/sounds.pb.h"
#include "support/protobufwire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace sb = marlwick::protobuf::sounds;

using wire::fixed32;
using wire::nested;
using wire::number;
using wire::packed;
using wire::parsed;

// Zero bytes are a valid message with nothing set, so a missing list reads as size 0 instead of
// failing the parse.
TEST(SoundsSchema, EmptyFileHasFiveEmptyLists)
{
    const auto sounds = parsed<sb::Sounds>("");
    EXPECT_EQ(sounds.sound_size(), 0);
    EXPECT_EQ(sounds.numeric_sound_effect_size(), 0);
    EXPECT_EQ(sounds.ambience_stream_size(), 0);
    EXPECT_EQ(sounds.ambience_object_stream_size(), 0);
    EXPECT_EQ(sounds.music_template_size(), 0);
}

TEST(SoundsSchema, EachListReadsItsOwnRecordsInFileOrder)
{
    // The two sounds share the id 4 on purpose: the parser knows nothing of unique ids, so both
    // records stay, in the order they came. Code that indexes sounds by id has to decide for
    // itself which one counts.
    const std::string bytes = nested(1, number(1, 4) + nested(2, "a.ogg") + nested(3, "orig.wav") + number(4, 1)) +
                              nested(1, number(1, 4) + nested(2, "b.ogg")) +
                              nested(3, number(1, 2) + number(2, 4) + nested(3, number(1, 30) + number(2, 12))) +
                              nested(4, number(1, 3) + number(2, 1500) + number(2, 1501) +
                                            nested(3, number(1, 2) + number(2, 4)) + number(4, 9)) +
                              nested(5, number(1, 8) + number(2, 4) + number(3, 3));
    const auto sounds = parsed<sb::Sounds>(bytes);
    ASSERT_EQ(sounds.sound_size(), 2);
    EXPECT_EQ(sounds.sound(0).filename(), "a.ogg");
    EXPECT_EQ(sounds.sound(0).original_filename(), "orig.wav");
    EXPECT_TRUE(sounds.sound(0).is_stream());
    EXPECT_EQ(sounds.sound(1).id(), 4u);
    EXPECT_EQ(sounds.sound(1).filename(), "b.ogg");

    // The size is asserted before the element is read, because indexing past the end of a repeated
    // field is not allowed; a failed assertion ends the test first.
    ASSERT_EQ(sounds.ambience_stream_size(), 1);
    const sb::AmbienceStream& stream = sounds.ambience_stream(0);
    EXPECT_EQ(stream.looping_sound_id(), 4u);
    ASSERT_EQ(stream.delayed_effects_size(), 1);
    EXPECT_EQ(stream.delayed_effects(0).numeric_sound_effect_id(), 30u);
    EXPECT_EQ(stream.delayed_effects(0).delay_seconds(), 12u);

    ASSERT_EQ(sounds.ambience_object_stream_size(), 1);
    const sb::AmbienceObjectStream& objects = sounds.ambience_object_stream(0);
    // The ids 1500 and 1501 were sent as two records with the same field number 2. A repeated
    // field collects them, where a singular one would keep just the last.
    EXPECT_EQ(
        std::vector<uint32_t>(objects.counted_appearance_types().begin(), objects.counted_appearance_types().end()),
        (std::vector<uint32_t>{1500, 1501}));
    EXPECT_EQ(objects.sound_effects(0).count(), 2u);
    EXPECT_EQ(objects.sound_effects(0).looping_sound_id(), 4u);
    EXPECT_EQ(objects.max_sound_distance(), 9u);

    ASSERT_EQ(sounds.music_template_size(), 1);
    EXPECT_EQ(sounds.music_template(0).sound_id(), 4u);
    // The music type is a number on the wire: 3, from `number(3, 3)`, has to come out as the title
    // constant.
    EXPECT_EQ(sounds.music_template(0).music_type(), sb::MUSIC_TYPE_MUSIC_TITLE);
}

// Closed enumerations: a number outside the enumeration leaves the field absent and is kept aside.
TEST(SoundsSchema, AnUnknownEnumerationNumberLeavesTheFieldAbsent)
{
    // The sound id in field 1 is known, so the one field put aside is number 3 with its value 7.
    // The accessor then gives the enumeration's first value, which cannot be told from a sent one
    // without `has_music_type`.
    const auto music = parsed<sb::MusicTemplate>(number(1, 8) + number(3, 7));
    EXPECT_FALSE(music.has_music_type());
    EXPECT_EQ(music.music_type(), sb::MUSIC_TYPE_UNKNOWN);
    EXPECT_EQ(music.GetReflection()->GetUnknownFields(music).field(0).number(), 3);

    // 20 is refused and 19 accepted, so the pair marks an upper edge of the list; a kind added as
    // 20 would have to change this test.
    const auto effect = parsed<sb::NumericSoundEffect>(number(2, 20));
    EXPECT_FALSE(effect.has_numeric_sound_type());
    EXPECT_EQ(parsed<sb::NumericSoundEffect>(number(2, 19)).numeric_sound_type(), sb::NUMERIC_SOUND_TYPE_SPELL_GENERIC);
}

TEST(SoundsSchema, RandomSoundIdsReadAlikePackedAndUnpacked)
{
    // 12 appears twice, and both must remain: the list is neither sorted nor freed of duplicates,
    // in either encoding.
    const std::vector<int64_t> ids = {12, 300, 70000, 12};
    std::string unpacked;
    for (const int64_t id : ids)
        unpacked += number(1, id);
    for (const std::string& list : {unpacked, packed(1, ids)}) {
        const auto random = parsed<sb::RandomSoundEffect>(list);
        EXPECT_EQ(std::vector<uint32_t>(random.random_sound_id().begin(), random.random_sound_id().end()),
                  (std::vector<uint32_t>{12, 300, 70000, 12}));
    }
}

TEST(SoundsSchema, AnEffectKeepsBothKindsAndItsRangesAsFloats)
{
    // The ranges are sent as 32-bit floats, not varints. 0.5 and 1.25 have exact binary forms, so
    // nothing is lost to rounding on the way.
    const std::string effect = number(1, 40) + number(2, 5) + nested(4, fixed32(1, 0.5f) + fixed32(2, 1.25f)) +
                               nested(5, number(1, 6)) + nested(6, number(1, 7) + number(1, 8));
    const auto read = parsed<sb::NumericSoundEffect>(effect);
    EXPECT_EQ(read.numeric_sound_type(), sb::NUMERIC_SOUND_TYPE_CREATURE_NOISE);
    EXPECT_FLOAT_EQ(read.random_volume().min_value(), 0.5f);
    EXPECT_FLOAT_EQ(read.random_volume().max_value(), 1.25f);
    // No pitch range was sent. Reading through it is still allowed and reaches a default message
    // whose bounds are both 0, so a caller must check presence before using them as a range.
    EXPECT_FALSE(read.has_random_pitch());
    EXPECT_FLOAT_EQ(read.random_pitch().min_value(), 0.0f);
    EXPECT_FLOAT_EQ(read.random_pitch().max_value(), 0.0f);
    // Both kinds being present shows that the schema does not put them in a `oneof`, where parsing
    // the second would have cleared the first.
    EXPECT_TRUE(read.has_simple_sound_effect());
    EXPECT_EQ(read.simple_sound_effect().sound_id(), 6u);
    EXPECT_TRUE(read.has_random_sound_effect());
    EXPECT_EQ(read.random_sound_effect().random_sound_id_size(), 2);
}

TEST(SoundsSchema, TwoRandomEffectRecordsAppendTheirIds)
{
    // Repeated and singular fields merge differently. The ids 7, 8 of the first record and 9 of
    // the second are joined into one list, while the effect's own id, sent as 3 and then 4, keeps
    // the last value.
    const auto effect = parsed<sb::NumericSoundEffect>(nested(6, number(1, 7) + number(1, 8)) + number(1, 3) +
                                                       nested(6, number(1, 9)) + number(1, 4));
    EXPECT_EQ(effect.id(), 4u);
    const auto& ids = effect.random_sound_effect().random_sound_id();
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.end()), (std::vector<uint32_t>{7, 8, 9}));
}

// The sound-effect kinds are named by no field; their numbers and gaps show in the descriptor's length, and
// a few anchors of each group are checked by name.
TEST(SoundsSchema, SoundEffectKindsKeepTheirNumbers)
{
    // Each pair holds a generated constant and the number it must have, written out by hand, so a
    // shift of a group shows as a named mismatch.
    const struct
    {
        sb::ESoundEffectType value;
        int number;
    } anchors[] = {
        {sb::SOUND_EFFECT_TYPE_NoDamage, 20},
        {sb::SOUND_EFFECT_TYPE_MonsterMeleeAttackConstruct, 107},
        {sb::SOUND_EFFECT_TYPE_Spell035, 1038},
        {sb::SOUND_EFFECT_TYPE_Spell151, 1245},
        {sb::SOUND_EFFECT_TYPE_MonsterSpellSmallAreaHealing, 2026},
        {sb::SOUND_EFFECT_TYPE_MonsterSpellAgony, 2069},
        {sb::SOUND_EFFECT_TYPE_Family45Bark, 2544},
        {sb::SOUND_EFFECT_TYPE_Family01Death, 2600},
        {sb::SOUND_EFFECT_TYPE_SpecialSilenceAll, 10001},
    };
    for (const auto& anchor : anchors)
        EXPECT_EQ(static_cast<int>(anchor.value), anchor.number) << sb::ESoundEffectType_Name(anchor.value);
    // The count covers what lies between the anchors: a kind added or removed there would leave
    // the anchors in place but change 335.
    EXPECT_EQ(sb::ESoundEffectType_descriptor()->value_count(), 335);
    // 2014 lies in the gap between anchors 1245 and 2026 and must stay unused; filling it would
    // make a number valid that the format does not define.
    EXPECT_FALSE(sb::ESoundEffectType_IsValid(2014));
}

// The embedded schema's length is fixed by the format's names, numbers, labels, types, values and declaration
// order; any other length means the schema drifted from the format.
TEST(SoundsSchema, EmbeddedDescriptorHasTheFormatsLength)
{
    // The effect kinds are part of these bytes, so a deliberate change to them has to update this
    // size as well as the count above.
    EXPECT_EQ(descriptor_table_sounds_2eproto.size, 15250);
}

} // namespace
