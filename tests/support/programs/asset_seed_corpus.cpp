// Writes the seed corpora of the asset readers' fuzz targets (fuzz/corpus/<target>/) from our own generators:
// small thing-type files of several versions and layouts, classic sprite runs, an alternative sprite file,
// a sprite sheet, static data, a sound bank and a sound file.
//   asset_seed_corpus <fuzz corpus directory>
#include "client/protobuf/sounds.pb.h"
#include "support/appearancesbuilder.h"
#include "support/cwmwriter.h"
#include "support/datwriter.h"
#include "support/oggwriter.h"
#include "support/sheetwriter.h"
#include "support/sprwriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

void save(const std::filesystem::path& directory, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(directory);
    std::ofstream(directory / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The thing-type target reads a version index and feature bits before the file.
std::string datSeed(uint8_t versionIndex, uint16_t version, DatWriter::Features features)
{
    DatFile dat;
    DatThing item;
    item.attributes = {DatAttribute::flag(5), DatAttribute::u16(0, 100)};
    DatThing large;
    large.groups.front().width = 2;
    large.groups.front().height = 2;
    large.groups.front().phases = 2;
    dat.things[0] = {item, large};
    DatThing creature;
    creature.groups = {DatFrameGroup{}, DatFrameGroup{}};
    creature.groups[1].type = 1;
    creature.groups[1].phases = 3;
    dat.things[1] = {creature};
    dat.things[2] = {DatThing{}};
    const uint8_t switches =
        static_cast<uint8_t>(features.spriteIds32 | features.animators << 1 | features.frameGroups << 2);
    return std::string{char(versionIndex), char(switches)} + DatWriter(version, features).write(dat);
}

// Races with item and dressed looks, a boss, and houses with and without a position.
std::string staticDataSeed()
{
    AppearancesBuilder builder;
    auto& data = builder.staticData();
    AppearancesBuilder::race(*data.add_monsters(), 1, "rat", 21);
    auto& statue = AppearancesBuilder::race(*data.add_monsters(), 2, "statue", 130);
    statue.mutable_outfit()->set_lookitem(3031);
    auto& knight = AppearancesBuilder::race(*data.add_bosses(), 900, "knight", 131);
    knight.mutable_outfit()->set_lookaddons(3);
    knight.mutable_outfit()->mutable_colors()->set_head(19);
    knight.mutable_outfit()->mutable_colors()->set_feet(132);
    auto& house = *data.add_houses();
    house.set_id(4);
    house.set_name("Harbour Lane 2");
    house.mutable_position()->set_x(32000);
    house.mutable_position()->set_z(7);
    data.add_houses()->set_isshop(true);
    data.add_quests()->set_name("quest");
    data.add_achievements()->set_grade(2);
    return builder.staticDataSerialized();
}

// One record of every list, an effect with both kinds and its ranges.
std::string soundBankSeed()
{
    marlwick::protobuf::sounds::Sounds sounds;
    auto& sound = *sounds.add_sound();
    sound.set_id(4);
    sound.set_filename("a.ogg");
    sound.set_is_stream(true);
    auto& effect = *sounds.add_numeric_sound_effect();
    effect.set_id(40);
    effect.set_numeric_sound_type(marlwick::protobuf::sounds::NUMERIC_SOUND_TYPE_UI);
    effect.mutable_random_pitch()->set_min_value(0.5f);
    effect.mutable_random_pitch()->set_max_value(1.5f);
    effect.mutable_simple_sound_effect()->set_sound_id(4);
    effect.mutable_random_sound_effect()->add_random_sound_id(4);
    effect.mutable_random_sound_effect()->add_random_sound_id(5);
    auto& stream = *sounds.add_ambience_stream();
    stream.set_looping_sound_id(4);
    stream.add_delayed_effects()->set_delay_seconds(12);
    auto& objects = *sounds.add_ambience_object_stream();
    objects.add_counted_appearance_types(1500);
    objects.add_sound_effects()->set_count(2);
    auto& music = *sounds.add_music_template();
    music.set_sound_id(4);
    music.set_music_type(marlwick::protobuf::sounds::MUSIC_TYPE_MUSIC_TITLE);
    return sounds.SerializeAsString();
}

// Every animated group with its own timing, so the target reads each animator field: a counted item from a
// random phase, a creature back and forth with random durations, and an effect whose phases last no time.
std::string animatorSeed(uint8_t versionIndex, uint16_t version)
{
    const auto animated = [](uint8_t phases, DatAnimation animation) {
        DatFrameGroup group;
        group.phases = phases;
        group.animation = std::move(animation);
        DatThing thing;
        thing.groups = {group};
        return thing;
    };
    DatFile dat;
    dat.things[0] = {animated(3, {1, 2, -1, {{100, 100}, {50, 300}, {0x10064, 0x200c8}}})};
    dat.things[1] = {animated(4, {1, -1, 0, {{80, 120}, {80, 120}, {80, 120}, {10, 10}}})};
    dat.things[2] = {animated(2, {0, 0, 1, {{0, 0}, {0, 0}}})};
    const uint8_t animatorsOnly = 2;
    return std::string{char(versionIndex), char(animatorsOnly)} + DatWriter(version, {false, true, false}).write(dat);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: asset_seed_corpus <fuzz corpus directory>\n";
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    save(corpus / "thingtypefile", "v750", datSeed(1, 750, {}));
    save(corpus / "thingtypefile", "v860", datSeed(5, 860, {true, false, false}));
    save(corpus / "thingtypefile", "v1098-groups", datSeed(7, 1098, {true, true, true}));
    save(corpus / "thingtypefile", "v860-animators", animatorSeed(5, 860));

    const std::vector<SprRun> runs = {{3, {{1, 2, 3, 255}, {4, 5, 6, 128}}}, {10, {{7, 8, 9, 255}}}};
    save(corpus / "classicsprite", "rgb",
         std::string(1, '\0') + SprWriter(false, false).write(0, {runs}).substr(6 + 4 + 5));
    save(corpus / "classicsprite", "rgba",
         std::string(1, '\x81') + SprWriter(false, true).write(0, {runs}).substr(6 + 4 + 5));

    save(corpus / "cwmtable", "two",
         CwmWriter{}.write(
             {{"1", 64, CwmWriter::filled(64, 0xFF0000FF)}, {"2", 64, CwmWriter::filled(64, 0x80FF8000)}}));

    save(corpus / "spritesheet", "cells", SheetWriter{}.write(SheetWriter::bitmap(SheetWriter::cells(64, 64))));

    save(corpus / "staticdata", "races-and-houses", staticDataSeed());
    save(corpus / "sounds", "every-list", soundBankSeed());
    save(corpus / "soundbank", "every-list", soundBankSeed());
    save(corpus / "soundfile", "stereo-tone", oggwriter::encode(oggwriter::tone(440, 6000, 2, 22050), 2, 22050));
    return 0;
}
