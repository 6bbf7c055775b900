/*
 * Builds protobuf wire bytes by hand, field number by field number, and checks what the generated
 * appearance messages make of them. The wire helpers write the bytes and `parsed` turns them into
 * a message, so an expectation rests on the numbers in the format rather than on the generated
 * serializer. Between them the tests cover defaults, values outside an enumeration, packed lists,
 * merging, truncated input and the size of the embedded schema. They share no state and can run in
 * any order.
 */
#include "client/protobuf/appearances.pb.h"
#include "support/protobufwire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace pb = marlwick::protobuf::appearances;

using wire::nested;
using wire::number;
using wire::packed;
using wire::parsed;
using wire::varint;

// Appearances.object(1) > Appearance.flags(3) > AppearanceFlags.market(36): the way a market message
// arrives in a file.
const pb::AppearanceFlagMarket& firstMarket(const pb::Appearances& appearances)
{
    // The reference points into `appearances`, so the argument must outlive it; pass a named
    // message, not a temporary. At least one object must have been parsed, as `object(0)` is out
    // of range on an empty list.
    return appearances.object(0).flags().market();
}

TEST(AppearancesSchema, EmptyFileIsAnEmptyCatalogue)
{
    const auto appearances = parsed<pb::Appearances>("");
    EXPECT_EQ(appearances.object_size(), 0);
    EXPECT_EQ(appearances.outfit_size(), 0);
    EXPECT_EQ(appearances.effect_size(), 0);
    EXPECT_EQ(appearances.missile_size(), 0);
    EXPECT_FALSE(appearances.has_special_meaning_appearance_ids());
}

// A proto2 enumeration field without a declared default reads as the first value listed, whatever
// its number, so a reader has to ask `has_` to tell a sent value from a missing one.
TEST(AppearancesSchema, AbsentEnumerationsReadTheirFirstValue)
{
    const auto animation = parsed<pb::SpriteAnimation>(number(1, 2));
    EXPECT_FALSE(animation.has_loop_type());
    EXPECT_EQ(animation.loop_type(), pb::ANIMATION_LOOP_TYPE_PINGPONG);

    // Field 2 is `east` and carries the value 2; `south` is not sent and falls back to the first
    // value of the same enumeration.
    const auto hook = parsed<pb::AppearanceFlagHook>(number(2, 2));
    EXPECT_FALSE(hook.has_south());
    EXPECT_EQ(hook.south(), pb::HOOK_TYPE_SOUTH);
    EXPECT_EQ(hook.east(), pb::HOOK_TYPE_EAST);

    const auto market = parsed<pb::AppearanceFlagMarket>("");
    EXPECT_FALSE(market.has_category());
    EXPECT_EQ(market.category(), pb::ITEM_CATEGORY_ARMORS);
}

// A negative enumeration number is sign-extended to 64 bits before it is written. At 7 bits a
// byte, nine bytes hold 63 bits and the last bit needs a tenth.
TEST(AppearancesSchema, MinusOneIsATenByteVarint)
{
    ASSERT_EQ(varint(-1).size(), 10u);
    const auto animation = parsed<pb::SpriteAnimation>(number(4, -1));
    // The value alone proves nothing here, since an absent loop type reads as the same constant;
    // presence shows that the ten bytes were understood.
    EXPECT_TRUE(animation.has_loop_type());
    EXPECT_EQ(animation.loop_type(), pb::ANIMATION_LOOP_TYPE_PINGPONG);
}

TEST(AppearancesSchema, MarketCategoryOutsideItsListStaysAbsent)
{
    // Both numbers fall outside the category list, so the parser sets them aside and goes on: the
    // object id 3031 that follows in the same record is still read.
    for (const int category : {0, 28}) {
        SCOPED_TRACE(category);
        const std::string market = number(1, category) + number(2, 3031);
        const auto appearances = parsed<pb::Appearances>(nested(1, nested(3, nested(36, market))));
        EXPECT_FALSE(firstMarket(appearances).has_category());
        EXPECT_EQ(firstMarket(appearances).category(), pb::ITEM_CATEGORY_ARMORS);
        EXPECT_EQ(firstMarket(appearances).trade_as_object_id(), 3031u);
    }
}

TEST(AppearancesSchema, ProfessionListsKeepOnlyKnownProfessions)
{
    // The middle number, 6, names no profession. It is dropped from the list while -1 and 10 stay
    // in their order, leaving two entries out of three.
    const std::vector<int64_t> professions = {-1, 6, 10};
    std::string unpacked;
    for (const int64_t profession : professions)
        unpacked += number(5, profession);
    // A protobuf parser takes a repeated number either way: one tag per value, or one tag and a
    // length ahead of the values. The filtering must not depend on which was used.
    for (const auto& market : {unpacked, packed(5, professions)}) {
        const auto appearances = parsed<pb::Appearances>(nested(1, nested(3, nested(36, market))));
        const auto& list = firstMarket(appearances).restrict_to_profession();
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()),
                  (std::vector<int>{pb::PLAYER_PROFESSION_ANY, pb::PLAYER_PROFESSION_PROMOTED}));
    }
}

TEST(AppearancesSchema, SpriteIdsReadAlikePackedAndUnpacked)
{
    // These ids take 1, 2, 3 and 1 bytes as varints, so a packed reader that assumed one width
    // would lose its place. The closing 0 must survive as an element, since a repeated field has
    // no default to fold it into.
    const std::vector<int64_t> ids = {7, 300, 70000, 0};
    std::string unpacked;
    for (const int64_t id : ids)
        unpacked += number(5, id);
    for (const auto& info : {unpacked, packed(5, ids)}) {
        const auto spriteInfo = parsed<pb::SpriteInfo>(number(4, 1) + info);
        EXPECT_EQ(std::vector<uint32_t>(spriteInfo.sprite_id().begin(), spriteInfo.sprite_id().end()),
                  (std::vector<uint32_t>{7, 300, 70000, 0}));
        EXPECT_EQ(spriteInfo.layers(), 1u);
    }
}

TEST(AppearancesSchema, ReservedFlagNumbersAreNotInterpreted)
{
    // The reserved number 67 stands between two known flags: `bottom` coming out true shows that
    // the parser stepped over it and kept reading.
    const auto flags = parsed<pb::AppearanceFlags>(number(2, 1) + number(67, 1) + number(3, 1));
    EXPECT_TRUE(flags.clip());
    EXPECT_TRUE(flags.bottom());
    EXPECT_FALSE(flags.has_top());
    EXPECT_FALSE(flags.has_transparencylevel());
    EXPECT_FALSE(flags.GetReflection()->GetUnknownFields(flags).empty());
}

TEST(AppearancesSchema, RepeatedFlagsMessagesMerge)
{
    // A singular message sent twice is merged field by field, not replaced. The second light
    // carries brightness 7 without a color, so 5 becomes 7 and the color 200 of the first stays.
    const std::string first = number(2, 1) + nested(23, number(1, 5) + number(2, 200));
    const std::string second = number(13, 1) + nested(23, number(1, 7));
    const auto appearance = parsed<pb::Appearance>(number(1, 100) + nested(3, first) + nested(3, second));
    const auto& flags = appearance.flags();
    EXPECT_TRUE(flags.clip());
    EXPECT_TRUE(flags.unpass());
    EXPECT_EQ(flags.light().brightness(), 7u);
    EXPECT_EQ(flags.light().color(), 200u);
}

TEST(AppearancesSchema, MessageCutShortFailsToParse)
{
    // The whole is 19 bytes: the object's tag, its length 17 and 17 bytes of content. The name
    // record takes the last 6, so cutting 7 also removes the second byte of the varint 300.
    const std::string whole =
        nested(1, number(1, 100) + nested(2, nested(3, number(4, 1) + number(5, 300))) + nested(4, "lamp"));
    // The full bytes must parse first; otherwise the failures below could come from a badly built
    // message instead of the cut.
    pb::Appearances complete;
    ASSERT_TRUE(complete.ParseFromString(whole));
    // Cut inside the object's length, inside its name, and inside its last sprite id.
    for (const size_t length : {size_t{1}, whole.size() - 1, whole.size() - 7}) {
        SCOPED_TRACE(length);
        pb::Appearances appearances;
        EXPECT_FALSE(appearances.ParseFromString(whole.substr(0, length)));
    }
}

// The embedded schema's length is fixed by the file format's names, numbers, labels, types, reservations
// and declaration order; any other length means the schema drifted from the format.
TEST(AppearancesSchema, EmbeddedDescriptorHasTheFormatsLength)
{
    // The size counts the bytes of the serialized schema that protoc embeds, so a deliberate
    // schema change has to update this number too.
    EXPECT_EQ(descriptor_table_appearances_2eproto.size, 7473);
}

} // namespace
