/*
 * Pins down how InputMessage reads, peeks, skips, fills and checks its bytes, and the exact error
 * text when a read or fill goes too far. The tests mostly put bytes in through holding(), which
 * leaves the read position at the first one, and compare failures caught by errorOf() with the
 * text from eofText(). Positions are counted from header(), so the same test bodies serve each
 * message layout. Two tables drive the plain reads and the failing ones; the later tests deal with
 * the array's limits, unchecked skips, the checksum and the zlib footer.
 */
#include "framework/net/inputmessage.h"
#include "messagetesting.h"
#include "support/errorof.h"

#include <fmt/format.h>
#include <functional>
#include <vector>

namespace {

// The fixture runs each test once per entry of kMessageLayouts. Expected positions therefore have
// to be written relative to header() and not as fixed numbers.
class InputMessageTest : public MessageLayoutTest
{
protected:
    // A message holding the bytes, read from their first one, as the protocol fills it.
    static std::shared_ptr<InputMessage> holding(const std::string& content)
    {
        auto message = std::make_shared<InputMessage>();
        // The count is narrowed to 16 bits, so content of 65536 bytes or more would be cut without
        // notice; callers have to stay below that.
        message->fillBuffer(reinterpret_cast<const uint8_t*>(content.data()), static_cast<uint16_t>(content.size()));
        return message;
    }
    // Builds the complete error text, which must match character for character. The unread count
    // is worked out in 64 bits because it can be negative: with 3 bytes held and 5 skipped it is
    // header() + 3 - (header() + 5) = -2, where unsigned 32-bit arithmetic would wrap to a huge
    // number.
    static std::string eofText(int wanted, uint32_t readPos, uint32_t messageSize)
    {
        return fmt::format(
            "InputMessage eof reached (zadano {} B, readPos {}, headerPos {}, messageSize {}, unread {})", wanted,
            readPos, header(), messageSize, int64_t{header()} + messageSize - readPos);
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, InputMessageTest, kMessageLayouts);

// One row of the table of successful reads. The result is kept as text so that integers, doubles
// and strings fit the same table.
struct Read
{
    const char* name;
    std::string content;
    std::function<std::string(InputMessage&)> read;
    std::string value;
    // Bytes by which the read position moves; 0 for the peeks.
    int consumed;
};

// Wraps a getter without arguments into a call that returns its result as fmt prints it, so a U8
// of 0xFE becomes "254" and a double of 1.0 becomes "1".
template <typename Getter> std::function<std::string(InputMessage&)> reading(Getter getter)
{
    return [getter](InputMessage& message) { return fmt::format("{}", (message.*getter)()); };
}

// A double is a byte with the number of decimals, then a 32-bit value offset by 2,147,483,647. In
// the negative row 0x7FFFFFF5 is 2,147,483,637, which gives -10, and one decimal makes it -1. The
// highest value gives a difference of 2,147,483,648, which is expected as the signed 32-bit number
// -2,147,483,648. The skip rows use the comma operator to return an empty string after a call that
// has no result to compare.
const std::vector<Read> kReads = {
    {"getU8", bytes({0xFE}), reading(&InputMessage::getU8), "254", 1},
    {"getU16", bytes({0x34, 0x12}), reading(&InputMessage::getU16), "4660", 2},
    {"getU32", bytes({0x78, 0x56, 0x34, 0x12}), reading(&InputMessage::getU32), "305419896", 4},
    {"getU64", bytes({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0xF1}), reading(&InputMessage::getU64),
     "17375808098319191535", 8},
    {"getI64", bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), reading(&InputMessage::getI64), "-2", 8},
    {"getString", bytes({0x03, 0x00, 'a', 0x00, 'c'}), reading(&InputMessage::getString), std::string("a\0c", 3), 5},
    {"getString empty", bytes({0x00, 0x00}), reading(&InputMessage::getString), "", 2},
    // 2,147,483,747 - 2,147,483,647 = 100, in hundredths.
    {"getDouble", bytes({0x02, 0x63, 0x00, 0x00, 0x80}), reading(&InputMessage::getDouble), "1", 5},
    {"getDouble negative", bytes({0x01, 0xF5, 0xFF, 0xFF, 0x7F}), reading(&InputMessage::getDouble), "-1", 5},
    {"getDouble highest", bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF}), reading(&InputMessage::getDouble), "-2147483648", 5},
    {"peekU8", bytes({0xFE}), reading(&InputMessage::peekU8), "254", 0},
    {"peekU16", bytes({0x34, 0x12}), reading(&InputMessage::peekU16), "4660", 0},
    {"peekU32", bytes({0x78, 0x56, 0x34, 0x12}), reading(&InputMessage::peekU32), "305419896", 0},
    {"peekU64", bytes({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0xF1}), reading(&InputMessage::peekU64),
     "17375808098319191535", 0},
    {"skipRead", bytes({1, 2, 3}), [](InputMessage& m) { return (m.skipReadBytes(3), std::string()); }, "", 3},
    {"skipRead of nothing", "", [](InputMessage& m) { return (m.skipReadBytes(0), std::string()); }, "", 0},
};

TEST_P(InputMessageTest, EachReadTakesItsLittleEndianBytes)
{
    for (const auto& [name, content, read, value, consumed] : kReads) {
        // A byte behind the field shows that the read stops at its width.
        const auto message = holding(content + bytes({0x5A}));
        EXPECT_EQ(read(*message), value) << name;
        EXPECT_EQ(message->getReadSize(), consumed) << name;
        // The added byte counts as unread: after getU16 that leaves 2 + 1 - 2 = 1, while peekU16
        // leaves all 3.
        EXPECT_EQ(message->getUnreadSize(), static_cast<int>(content.size()) + 1 - consumed) << name;
    }
}

// A failing read reports the width it wanted at the position where it failed. In a read made of
// several parts, the parts already taken stay consumed, and only the failing part takes nothing.
TEST_P(InputMessageTest, AReadPastTheMessageEndNamesItselfAndConsumesNothing)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::function<void(InputMessage&)> read;
        // The width the error reports, which is that of the failing part and not of the whole
        // field.
        int wanted;
        uint32_t readBefore; // bytes that a multi-part read took before the part that failed
    };
    // In "getString bytes" the length 3 is read first, so the error wants 3 bytes at position 2
    // with only 'a' and 'b' left. In "getDouble value" the decimals byte is taken, then 4 bytes
    // are wanted where 3 remain. The last row asks for 0xFFFFFFFF bytes, yet the error has to name
    // 65537.
    const std::vector<Case> cases = {
        {"getU8", "", [](InputMessage& m) { m.getU8(); }, 1, 0},
        {"getU16", bytes({1}), [](InputMessage& m) { m.getU16(); }, 2, 0},
        {"getU32", bytes({1, 2, 3}), [](InputMessage& m) { m.getU32(); }, 4, 0},
        {"getU64", bytes({1, 2, 3, 4, 5, 6, 7}), [](InputMessage& m) { m.getU64(); }, 8, 0},
        {"getI64", bytes({1, 2, 3, 4, 5, 6, 7}), [](InputMessage& m) { m.getI64(); }, 8, 0},
        {"peekU16", bytes({1}), [](InputMessage& m) { m.peekU16(); }, 2, 0},
        {"peekU64", bytes({1, 2, 3, 4, 5, 6, 7}), [](InputMessage& m) { m.peekU64(); }, 8, 0},
        {"getString length", bytes({3}), [](InputMessage& m) { m.getString(); }, 2, 0},
        {"getString bytes", bytes({3, 0, 'a', 'b'}), [](InputMessage& m) { m.getString(); }, 3, 2},
        {"getDouble value", bytes({2, 1, 2, 3}), [](InputMessage& m) { m.getDouble(); }, 4, 1},
        {"skipRead", bytes({1, 2}), [](InputMessage& m) { m.skipReadBytes(3); }, 3, 0},
        // A count no message holds, which as a signed width would look negative.
        {"skipRead beyond any message", bytes({1}), [](InputMessage& m) { m.skipReadBytes(0xFFFFFFFFu); }, 65537, 0},
    };
    for (const auto& [name, content, read, wanted, readBefore] : cases) {
        const auto message = holding(content);
        const auto size = static_cast<uint32_t>(content.size());
        EXPECT_EQ(errorOf([&] { read(*message); }), eofText(wanted, header() + readBefore, size)) << name;
        EXPECT_EQ(message->getReadSize(), static_cast<int>(readBefore)) << name;
    }
}

TEST_P(InputMessageTest, AResetMessageReadsNothing)
{
    // A message that was never filled has to behave as an empty one: at its end from the start,
    // with both get and peek refusing even one byte.
    InputMessage message;
    EXPECT_TRUE(message.eof());
    EXPECT_EQ(message.getMessageSize(), 0);
    EXPECT_EQ(errorOf([&] { message.getU8(); }), eofText(1, header(), 0));
    EXPECT_EQ(errorOf([&] { message.peekU8(); }), eofText(1, header(), 0));
}

TEST_P(InputMessageTest, APeekThenAGetReadTheSameValueAndMoveOnce)
{
    const auto message = holding(bytes({0x34, 0x12, 0x78}));
    // Only the get may move the position. Had the peek moved it too, the read size would be 4 and
    // the last byte could not be read.
    EXPECT_EQ(message->peekU16(), 0x1234);
    EXPECT_EQ(message->getU16(), 0x1234);
    EXPECT_EQ(message->getReadSize(), 2);
    EXPECT_EQ(message->getU8(), 0x78);
    EXPECT_TRUE(message->eof());
}

TEST_P(InputMessageTest, EofHoldsAfterExactlyTheMessageWasRead)
{
    const auto message = holding(bytes({1, 2, 3}));
    message->getU16();
    EXPECT_FALSE(message->eof());
    message->getU8();
    EXPECT_TRUE(message->eof());
    EXPECT_EQ(message->getUnreadSize(), 0);
}

// Unlike fillBuffer, setBuffer leaves nothing to read: the position ends up behind the content,
// and only getBuffer gives it back. The bytes are stored as they are, so the leading 9, 0 is not
// taken for a string length.
TEST_P(InputMessageTest, SetBufferLeavesTheReadPositionBehindTheBytes)
{
    InputMessage message;
    const std::string content = bytes({9, 0, 0xFF, 'x'});
    message.setBuffer(content);
    EXPECT_EQ(message.getUnreadSize(), 0);
    EXPECT_EQ(message.getReadSize(), 4);
    EXPECT_EQ(message.getMessageSize(), 4);
    EXPECT_EQ(message.getBuffer(), content);
    EXPECT_TRUE(message.eof());
    // A second one replaces the first.
    message.setBuffer("ab");
    EXPECT_EQ(message.getBuffer(), "ab");
    EXPECT_EQ(message.getReadSize(), 2);
}

TEST_P(InputMessageTest, AMessageMayFillTheArrayToItsLastByteAndNoFurther)
{
    InputMessage message;
    // The longest content that fits, since the message starts header() bytes into the array.
    const std::string full(kMessageBufferSize - header(), 'f');
    message.setBuffer(full);
    EXPECT_EQ(message.getUnreadSize(), 0);
    EXPECT_EQ(message.getBuffer().size(), full.size());
    // The read position now equals the array size, so this read would touch the first byte outside
    // the array.
    EXPECT_EQ(errorOf([&] { message.getU8(); }), eofText(1, kMessageBufferSize, kMessageBufferSize - header()));

    EXPECT_EQ(errorOf([&] { message.setBuffer(full + "g"); }), "InputMessage max buffer size reached");
    EXPECT_EQ(message.getMessageSize(), 0); // the reset happened, the copy did not
}

TEST_P(InputMessageTest, AFillThatWouldPassTheArrayCopiesNothing)
{
    const std::string half(kMessageBufferSize / 2, 'h');
    const auto message = holding(half);
    // Read from the middle of the message: the fill lands at the read position, but the message's end grows
    // by the same count and is what must stay inside the array.
    message->skipBytes(100);
    // One byte too many: header() + half + this count is kMessageBufferSize + 1. Counted from the
    // read position, 100 bytes into the message, the same bytes would still end inside the array,
    // so a check on that position alone would let them through.
    const std::string more(kMessageBufferSize / 2 - header() + 1, 'm');
    EXPECT_EQ(errorOf([&] {
                  message->fillBuffer(reinterpret_cast<const uint8_t*>(more.data()),
                                      static_cast<uint16_t>(more.size()));
              }),
              "InputMessage max buffer size reached");
    // A copy made before the check would have overwritten the content from byte 100 on.
    EXPECT_EQ(message->getBuffer(), half);
}

TEST_P(InputMessageTest, AHeaderFilledInFrontOfTheBodyBelongsToTheMessage)
{
    InputMessage message;
    message.setHeaderSize(2);
    const std::string length = bytes({3, 0});
    message.fillBuffer(reinterpret_cast<const uint8_t*>(length.data()), 2);
    // This read has to come between the two fills. A fill lands at the read position, so without
    // it the body would overwrite the length bytes instead of following them.
    EXPECT_EQ(message.getU16(), 3);
    const std::string body = "abc";
    message.fillBuffer(reinterpret_cast<const uint8_t*>(body.data()), 3);
    EXPECT_EQ(message.getBuffer(), length + body);
    EXPECT_EQ(message.getReadSize(), 2);
    EXPECT_EQ(message.getUnreadSize(), 3);
    // A reset gives the header space back.
    message.reset();
    // The position in the error is the layout's own header() again, no longer one that depends on
    // the header size of 2 set above.
    EXPECT_EQ(errorOf([&] { message.getU8(); }), eofText(1, header(), 0));
}

TEST_P(InputMessageTest, SkippedBytesAreNotCheckedButLaterReadsAre)
{
    const auto message = holding(bytes({1, 2, 3}));
    message->skipBytes(5);
    EXPECT_EQ(message->getReadSize(), 5);
    // The position may pass the end, which makes the unread size negative: 3 - 5 = -2. Code that
    // uses it as a length has to allow for that.
    EXPECT_EQ(message->getUnreadSize(), -2);
    // The end counts as reached for a position beyond it as well, not just for one exactly on it.
    EXPECT_TRUE(message->eof());
    EXPECT_EQ(errorOf([&] { message->getU8(); }), eofText(1, header() + 5, 3));
}

TEST_P(InputMessageTest, ACheckedSkipRefusesWhatTheMessageDoesNotHoldAndStaysPut)
{
    const auto message = holding(bytes({1, 2, 3, 4}));
    message->skipReadBytes(1);
    EXPECT_EQ(message->getReadSize(), 1);
    // With 3 bytes left, 4 is the smallest count to refuse. The others would slip through a
    // narrower or signed check: 65536 becomes 0 in 16 bits, and the last two turn negative as
    // signed 32-bit numbers.
    for (const uint32_t count : {4u, 65536u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        EXPECT_TRUE(errorOf([&] { message->skipReadBytes(count); }).starts_with("InputMessage eof reached"));
        EXPECT_EQ(message->getReadSize(), 1);
    }
    message->skipReadBytes(3);
    EXPECT_TRUE(message->eof());
    // At the end of the message a skip of nothing is still allowed.
    message->skipReadBytes(0);
    EXPECT_EQ(message->getUnreadSize(), 0);
}

TEST_P(InputMessageTest, TheChecksumCoversTheBytesAfterIt)
{
    // Adler-32 of "Wikipedia" is 0x11E60398.
    const std::string field = bytes({0x98, 0x03, 0xE6, 0x11});
    struct Case
    {
        std::string content;
        bool valid;
    };
    const std::vector<Case> cases = {
        {field + "Wikipedia", true},
        {field + "wikipedia", false},
        {bytes({0x98, 0x03, 0xE6, 0x12}) + "Wikipedia", false},
        {bytes({1, 0, 0, 0}), true}, // nothing follows: the checksum of no bytes is 1
    };
    for (const auto& [content, valid] : cases) {
        const auto message = holding(content);
        EXPECT_EQ(message->readChecksum(), valid) << content;
        // The four checksum bytes are consumed whether or not they match, and the bytes they cover
        // stay unread.
        EXPECT_EQ(message->getReadSize(), 4) << content;
    }
    // A message too short for the field itself raises the end error; false is kept for a checksum
    // that was read and does not match.
    EXPECT_TRUE(errorOf([&] { holding(bytes({1, 0, 0}))->readChecksum(); }).starts_with("InputMessage eof reached"));
}

// The footer 00 00 FF FF is the end of a deflate sync flush. Adding it a second time would put an
// extra piece into the compressed data, so content that already ends with it stays as it was.
TEST_P(InputMessageTest, TheZlibFooterIsAddedOnlyWhenMissing)
{
    const std::string footer = bytes({0x00, 0x00, 0xFF, 0xFF});
    struct Case
    {
        std::string content;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"", footer},
        {bytes({0xFF}), bytes({0xFF}) + footer},
        {bytes({0x00, 0xFF, 0xFF}), bytes({0x00, 0xFF, 0xFF}) + footer}, // too short to end with it
        {"abc" + footer, "abc" + footer},
        {footer, footer},
        {"ab" + bytes({0x00, 0x00, 0xFF, 0xFE}), "ab" + bytes({0x00, 0x00, 0xFF, 0xFE}) + footer},
    };
    for (const auto& [content, after] : cases) {
        const auto message = holding(content);
        message->addZlibFooter();
        EXPECT_EQ(message->getBuffer(), after) << content.size();
    }
    // Three bytes are free behind this content and the footer needs four, so nothing of it may be
    // written and the size must not change.
    const auto full = holding(std::string(kMessageBufferSize - header() - 3, 'z'));
    EXPECT_EQ(errorOf([&] { full->addZlibFooter(); }), "InputMessage max buffer size reached");
    EXPECT_EQ(full->getMessageSize(), kMessageBufferSize - header() - 3);
}

} // namespace
