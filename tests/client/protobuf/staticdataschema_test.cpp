/*
 * Parses hand-written wire bytes into the generated static data messages and compares the fields
 * that come out. The tests fix how houses, monsters, bosses and outfits map to field numbers. They
 * also pin down the protobuf rules a consumer of this data leans on: presence apart from value,
 * unknown fields kept, repeated singular records merged and malformed input refused. Each test
 * builds its own message and depends on no other.
 */
#include "client/protobuf/staticdata.pb.h"
#include "support/protobufwire.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace sd = marlwick::protobuf::staticdata;

using wire::nested;
using wire::number;
using wire::parsed;
using wire::varint;

TEST(StaticDataSchema, EmptyFileHasFiveEmptyLists)
{
    const auto data = parsed<sd::Staticdata>("");
    EXPECT_EQ(data.monsters_size(), 0);
    EXPECT_EQ(data.achievements_size(), 0);
    EXPECT_EQ(data.houses_size(), 0);
    EXPECT_EQ(data.bosses_size(), 0);
    EXPECT_EQ(data.quests_size(), 0);
}

// Staticdata.houses is field 3 and House.position field 6: an empty position record is still a position.
TEST(StaticDataSchema, AnEmptyPositionIsPresentUnlikeAMissingOne)
{
    // An empty record is still two bytes, a tag and the length 0, and the tag is what sets
    // presence. The coordinates read 0 in both houses, so `has_position` is the one way to tell a
    // house without a position from one at the origin.
    const auto data = parsed<sd::Staticdata>(nested(3, number(1, 10)) + nested(3, number(1, 11) + nested(6, "")));
    ASSERT_EQ(data.houses_size(), 2);
    EXPECT_FALSE(data.houses(0).has_position());
    EXPECT_TRUE(data.houses(1).has_position());
    EXPECT_EQ(data.houses(1).position().x(), 0u);
    EXPECT_EQ(data.houses(1).position().z(), 0u);
}

TEST(StaticDataSchema, AHouseReadsEveryFieldByItsNumberAndKeepsAnUnknownOneAside)
{
    // Fields 1 to 10 are known and each gets a value of its own, so two swapped numbers would show
    // up. Field 11 is the stranger.
    const std::string house = number(1, 7) + nested(2, "Harbour Lane 2") + nested(3, "by the sea") + number(4, 900) +
                              number(5, 2) + nested(6, number(1, 32000) + number(2, 31000) + number(3, 7)) +
                              number(7, 64) + number(8, 1) + nested(9, "Velmo") + number(10, 1) + number(11, 5);
    const auto data = parsed<sd::Staticdata>(nested(3, house));
    ASSERT_EQ(data.houses_size(), 1);
    const sd::House& read = data.houses(0);
    EXPECT_EQ(read.id(), 7u);
    EXPECT_EQ(read.name(), "Harbour Lane 2");
    EXPECT_EQ(read.description(), "by the sea");
    EXPECT_EQ(read.rent(), 900u);
    EXPECT_EQ(read.beds(), 2u);
    EXPECT_EQ(read.position().x(), 32000u);
    EXPECT_EQ(read.position().y(), 31000u);
    EXPECT_EQ(read.position().z(), 7u);
    EXPECT_EQ(read.sqms(), 64u);
    EXPECT_TRUE(read.isguildhall());
    EXPECT_EQ(read.city(), "Velmo");
    EXPECT_TRUE(read.isshop());
    const auto& unknown = read.GetReflection()->GetUnknownFields(read);
    // The count must hold before `field(0)` is read, and exactly 1 also proves that none of the
    // ten known fields ended up among the unknown ones.
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 11);
    EXPECT_EQ(unknown.field(0).varint(), 5u);
}

TEST(StaticDataSchema, MinusOneLookTypeIsATenByteVarint)
{
    const std::string outfit = number(1, -1);
    // One byte of tag and ten of varint: -1 is sign-extended to 64 bits even though the field is
    // read back as a small signed number.
    ASSERT_EQ(outfit.size(), 11u);
    const auto creature = parsed<sd::Creature>(nested(3, outfit));
    EXPECT_EQ(creature.outfit().looktype(), -1);
    // Without colors the accessor returns a default message, so a head color of 0 here means not
    // sent.
    EXPECT_FALSE(creature.outfit().has_colors());
    EXPECT_EQ(creature.outfit().colors().head(), 0);
}

// Monsters are field 1 and bosses field 4; the file's order is the list's order, duplicates included.
TEST(StaticDataSchema, RacesKeepTheFileOrderInTheirOwnLists)
{
    // The boss record stands between the two monsters. Lists are gathered by field number, so it
    // splits neither their order nor their indices, and the repeated race id 5 gives two entries
    // rather than an overwrite.
    const auto data = parsed<sd::Staticdata>(nested(1, number(1, 5) + nested(2, "rat")) + nested(4, number(1, 9)) +
                                             nested(1, number(1, 5) + nested(2, "cave rat")));
    ASSERT_EQ(data.monsters_size(), 2);
    EXPECT_EQ(data.monsters(0).name(), "rat");
    EXPECT_EQ(data.monsters(1).name(), "cave rat");
    EXPECT_EQ(data.monsters(1).raceid(), 5u);
    ASSERT_EQ(data.bosses_size(), 1);
    EXPECT_EQ(data.bosses(0).raceid(), 9u);
}

TEST(StaticDataSchema, TwoOutfitRecordsOfACreatureMerge)
{
    // The second record overrides what it carries and leaves the rest: addons go from 1 to 2 and
    // body from 20 to 30, look type 130 and head 10 stay, feet 40 is new. Legs came in neither
    // record and remain absent.
    const std::string first = number(1, 130) + nested(2, number(1, 10) + number(2, 20)) + number(3, 1);
    const std::string second = nested(2, number(2, 30) + number(4, 40)) + number(3, 2);
    const auto creature = parsed<sd::Creature>(nested(3, first) + nested(3, second));
    const sd::Outfit& outfit = creature.outfit();
    EXPECT_EQ(outfit.looktype(), 130);
    EXPECT_EQ(outfit.lookaddons(), 2);
    EXPECT_EQ(outfit.colors().head(), 10);
    EXPECT_EQ(outfit.colors().body(), 30);
    EXPECT_FALSE(outfit.colors().has_legs());
    EXPECT_EQ(outfit.colors().feet(), 40);
}

TEST(StaticDataSchema, MalformedBytesFailToParse)
{
    // The whole is 9 bytes, with an outer length of 7; without its last byte only 6 of those
    // follow. In the second case 0x80 announces another byte that is not there. In the third, 15
    // is 1 * 8 + 7: field 1 with wire type 7, which protobuf does not define.
    const std::string whole = nested(1, number(1, 5) + nested(2, "rat"));
    // A length running past the end, a cut varint, and a field with the invalid wire type 7.
    for (const std::string& bytes : {whole.substr(0, whole.size() - 1), std::string("\x08\x80", 2), varint(15)}) {
        sd::Staticdata data;
        EXPECT_FALSE(data.ParseFromString(bytes));
    }
}

// The embedded schema's length is fixed by the format's names, numbers, labels, types and declaration order;
// any other length means the schema drifted from the format.
TEST(StaticDataSchema, EmbeddedDescriptorHasTheFormatsLength)
{
    // A deliberate change to the static data schema has to update this byte count along with it.
    EXPECT_EQ(descriptor_table_staticdata_2eproto.size, 1007);
}

} // namespace
