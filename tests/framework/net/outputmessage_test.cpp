/*
 * Checks which bytes an OutputMessage holds after appends, prepends, padding, setter calls and a
 * reset. The tests run once per layout, and the positions they expect are counted from header(),
 * the 8 or 7 bytes kept free in front of the body. The table-driven ones build a fresh message per
 * row, run the row's callable on it and compare getBuffer(), getMessageSize() and getWritePos(). A
 * refused call shows as the text errorOf gives back, and the checks after it make sure that the
 * message was left consistent.
 */
#include "framework/net/outputmessage.h"
#include "messagetesting.h"
#include "support/errorof.h"

#include <functional>
#include <vector>

namespace {

using OutputMessageTest = MessageLayoutTest;

// A TEST_P suite has nothing to run until it is given its parameters here.
INSTANTIATE_TEST_SUITE_P(Layouts, OutputMessageTest, kMessageLayouts);

TEST_P(OutputMessageTest, EachAppendWritesItsLittleEndianBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(OutputMessage&)> append;
        std::string written;
    };
    // addString puts a two-byte length in front, low byte first. The string around a zero byte is
    // built with an explicit length of 3, since the literal alone would end at the zero; it must
    // come out as 3, 0, 'a', 0, 'c'. Padding counts of 0 and -4 both write nothing.
    const std::vector<Case> cases = {
        {"addU8", [](OutputMessage& m) { m.addU8(0xFE); }, bytes({0xFE})},
        {"addU16", [](OutputMessage& m) { m.addU16(0x1234); }, bytes({0x34, 0x12})},
        {"addU32", [](OutputMessage& m) { m.addU32(0x12345678); }, bytes({0x78, 0x56, 0x34, 0x12})},
        {"addU64", [](OutputMessage& m) { m.addU64(0xF123456789ABCDEFULL); },
         bytes({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0xF1})},
        {"addString", [](OutputMessage& m) { m.addString(std::string("a\0c", 3)); }, bytes({3, 0, 'a', 0, 'c'})},
        {"addString empty", [](OutputMessage& m) { m.addString(""); }, bytes({0, 0})},
        {"addBytes",
         [](OutputMessage& m) {
             m.addBytes(bytes({0, 0xFF, 7}));
         },
         bytes({0, 0xFF, 7})},
        {"addPaddingBytes", [](OutputMessage& m) { m.addPaddingBytes(3, 0xAA); }, bytes({0xAA, 0xAA, 0xAA})},
        {"addPaddingBytes none", [](OutputMessage& m) { m.addPaddingBytes(0, 0xAA); }, ""},
        {"addPaddingBytes negative", [](OutputMessage& m) { m.addPaddingBytes(-4, 0xAA); }, ""},
        {"setBuffer",
         [](OutputMessage& m) {
             m.setBuffer(bytes({5, 6}));
         },
         bytes({5, 6})},
    };
    for (const auto& [name, append, written] : cases) {
        OutputMessage message;
        // A byte in front shows that the append goes behind what is there.
        message.addU8(0x5A);
        append(message);
        // setBuffer replaces the content where the others add to it, so the 0x5A written first is
        // gone: the result is 5, 6 and not 0x5A, 5, 6.
        const std::string expected = (name == std::string("setBuffer") ? "" : bytes({0x5A})) + written;
        EXPECT_EQ(message.getBuffer(), expected) << name;
        EXPECT_EQ(message.getMessageSize(), expected.size()) << name;
        // An append moves the size and the write position by the same amount, so the two differ by
        // the header space.
        EXPECT_EQ(message.getWritePos(), header() + expected.size()) << name;
    }
}

TEST_P(OutputMessageTest, AnAppendThatDoesNotFitWritesNothing)
{
    struct Case
    {
        const char* name;
        size_t before; // bytes already in the message
        std::function<void(OutputMessage&)> append;
        std::string error;
    };
    const std::string full = "OutputMessage max buffer size reached";
    // The space left for the body: 65,528 bytes with the 8-byte header space, 65,529 with the
    // 7-byte one.
    const size_t room = kMessageBufferSize - header();
    // The rows with a size before them leave one byte less than the append needs: addU32 at room -
    // 3 finds 3 bytes for 4, and addString of "ab" finds 3 for its 2 length bytes and 2
    // characters. A string of 65,537 meets the length limit first; one of 65,536 passes that limit
    // and is stopped by the array.
    const std::vector<Case> cases = {
        // The header space, the length field and 65,534 bytes pass the array by the header space.
        {"addString 65534", 0, [](OutputMessage& m) { m.addString(std::string(65534, 's')); }, full},
        {"addString 65537", 0, [](OutputMessage& m) { m.addString(std::string(65537, 's')); }, "string length > 65536"},
        {"addString 65536", 0, [](OutputMessage& m) { m.addString(std::string(65536, 's')); }, full},
        {"addString one short", room - 3, [](OutputMessage& m) { m.addString("ab"); }, full},
        {"addU8", room, [](OutputMessage& m) { m.addU8(1); }, full},
        {"addU16", room - 1, [](OutputMessage& m) { m.addU16(1); }, full},
        {"addU32", room - 3, [](OutputMessage& m) { m.addU32(1); }, full},
        {"addU64", room - 7, [](OutputMessage& m) { m.addU64(1); }, full},
        {"addBytes", room - 1, [](OutputMessage& m) { m.addBytes("ab"); }, full},
        {"addPaddingBytes", room - 1, [](OutputMessage& m) { m.addPaddingBytes(2, 0); }, full},
        {"setBuffer", 0, [room](OutputMessage& m) { m.setBuffer(std::string(room + 1, 'b')); }, full},
    };
    for (const auto& [name, before, append, error] : cases) {
        OutputMessage message;
        message.addPaddingBytes(static_cast<int>(before), 'x');
        EXPECT_EQ(errorOf([&] { append(message); }), error) << name;
        // The size must be what it was, so a refused addString may not leave its length field
        // behind, though that field alone would have fitted. setBuffer replaces the content and is
        // not held to the earlier size; the check below still ties the write position to whatever
        // size remains.
        if (name != std::string("setBuffer")) {
            EXPECT_EQ(message.getMessageSize(), before) << name;
        }
        EXPECT_EQ(message.getWritePos(), header() + message.getMessageSize()) << name;
    }
}

TEST_P(OutputMessageTest, AMessageMayFillTheArrayToItsLastByte)
{
    OutputMessage message;
    // Leaves exactly one free byte, which the next append takes.
    message.addBytes(std::string(kMessageBufferSize - header() - 1, 'f'));
    message.addU8(0xEE);
    // The position is now one past the last index, 65,536, a value that 16 bits could not hold: it
    // would wrap to 0.
    EXPECT_EQ(message.getWritePos(), kMessageBufferSize);
    EXPECT_EQ(message.getBuffer().back(), '\xEE');
    EXPECT_EQ(errorOf([&] { message.addU8(1); }), "OutputMessage max buffer size reached");
    EXPECT_EQ(message.getBuffer().size(), kMessageBufferSize - header());
}

TEST_P(OutputMessageTest, PaddingCountBringsTheBodyWithItsCountToAMultipleOfEight)
{
    struct Case
    {
        size_t size;
        int padding;
    };
    // The count byte, the body and the padding together must divide by 8: 1 + 13 + 2 = 16, 1 + 6 +
    // 1 = 8. A body of 7 needs none, as 1 + 7 is already 8, while one of 8 needs the full 7 to
    // reach 16.
    for (const auto& [size, padding] : std::vector<Case>{{0, 7}, {8, 7}, {13, 2}, {6, 1}, {7, 0}}) {
        OutputMessage message;
        const std::string body(size, 'b');
        message.addBytes(body);
        message.addPaddingCount();
        EXPECT_EQ(message.getBuffer(), bytes({padding}) + body + std::string(padding, '\0')) << size;
        EXPECT_EQ(message.getMessageSize() % 8, 0) << size;
        // The count byte goes into the header space in front, so only the body and the zero bytes
        // behind it move the write position.
        EXPECT_EQ(message.getWritePos(), header() + size + padding) << size;
    }
}

TEST_P(OutputMessageTest, PrependsGoInFrontAndLeaveTheWritePosition)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::function<void(OutputMessage&)> prepend;
        std::string field;
    };
    // The fields are little-endian and computed from the message as it stood before the prepend: a
    // body of 300 bytes is 0x012C, written as 0x2C, 1, without the two bytes of the field itself.
    // The block count leaves out 4 bytes, the room of a sequence field.
    const std::vector<Case> cases = {
        // Adler-32 of "Wikipedia" is 0x11E60398.
        {"writeChecksum", "Wikipedia", [](OutputMessage& m) { m.writeChecksum(); }, bytes({0x98, 0x03, 0xE6, 0x11})},
        {"writeSequence", "ab", [](OutputMessage& m) { m.writeSequence(0x01020304); }, bytes({4, 3, 2, 1})},
        {"writeMessageSize", std::string(300, 'm'), [](OutputMessage& m) { m.writeMessageSize(); }, bytes({0x2C, 1})},
        // (20 - 4) / 8 and (27 - 4) / 8 blocks.
        {"writeBlockCount", std::string(20, 'c'), [](OutputMessage& m) { m.writeBlockCount(); }, bytes({2, 0})},
        {"writeBlockCount rounded down", std::string(27, 'c'), [](OutputMessage& m) { m.writeBlockCount(); },
         bytes({2, 0})},
    };
    for (const auto& [name, body, prepend, field] : cases) {
        OutputMessage message;
        message.addBytes(body);
        prepend(message);
        EXPECT_EQ(message.getBuffer(), field + body) << name;
        EXPECT_EQ(message.getWritePos(), header() + body.size()) << name;
    }
}

TEST_P(OutputMessageTest, TheFramingHeaderFillsTheHeaderSpaceExactly)
{
    const std::string body = "abcdefghijklm";
    OutputMessage message;
    message.addBytes(body);
    const bool blockLayout = GetParam().clientVersion >= 1405;
    if (blockLayout)
        message.addPaddingCount();
    else
        message.writeMessageSize();
    // Encryption starts at the padding count, or at the inner length field.
    EXPECT_EQ(message.getXteaEncryptionBuffer()[0], blockLayout ? 2 : 13);
    // Prepends stack outwards, so the fields are written from the innermost to the outermost. The
    // size or block count must come last, because it covers the sequence as well.
    message.writeSequence(1);
    if (blockLayout)
        message.writeBlockCount();
    else
        message.writeMessageSize();

    // Block layout: 1 + 13 + 2 = 16 bytes, 20 with the sequence, and (20 - 4) / 8 = 2 blocks.
    // Older layout: 2 + 13 = 15 bytes, 19 with the sequence. The fields in front take 2 + 4 + 1 =
    // 7 and 2 + 4 + 2 = 8 bytes, the whole header space of each layout.
    const std::string frame =
        blockLayout ? bytes({2, 0, 1, 0, 0, 0, 2}) + body + bytes({0, 0}) : bytes({19, 0, 1, 0, 0, 0, 13, 0}) + body;
    EXPECT_EQ(message.getBuffer(), frame);
    // The frame starts at the array's first byte.
    EXPECT_EQ(message.getWritePos(), frame.size());
}

TEST_P(OutputMessageTest, TheSettersRefuseValuesThatLeaveTheArray)
{
    struct Case
    {
        const char* name;
        std::function<void(OutputMessage&)> set;
        bool refused;
    };
    const auto lastSize = static_cast<uint16_t>(kMessageBufferSize - header());
    const auto headerPos = static_cast<uint16_t>(header());
    // A size is counted from the end of the header space, a write position from the array's first
    // byte. So 65535 is accepted as a position, the last index, but refused as a size, since 7 +
    // 65535 already passes 65,536.
    const std::vector<Case> cases = {
        {"setMessageSize to the array's end", [=](OutputMessage& m) { m.setMessageSize(lastSize); }, false},
        {"setMessageSize past it", [=](OutputMessage& m) { m.setMessageSize(lastSize + 1); }, true},
        {"setMessageSize largest", [](OutputMessage& m) { m.setMessageSize(65535); }, true},
        {"setWritePos to the message start", [=](OutputMessage& m) { m.setWritePos(headerPos); }, false},
        {"setWritePos to the array's last byte", [](OutputMessage& m) { m.setWritePos(65535); }, false},
        {"setWritePos into the header space", [=](OutputMessage& m) { m.setWritePos(headerPos - 1); }, true},
        {"setWritePos 0", [](OutputMessage& m) { m.setWritePos(0); }, true},
    };
    for (const auto& [name, set, refused] : cases) {
        OutputMessage message;
        // Two bytes of content make a refused setter visible: size and position must still stand
        // at 2 and header() + 2.
        message.addU16(7);
        EXPECT_EQ(errorOf([&] { set(message); }), refused ? "OutputMessage max buffer size reached" : "no error")
            << name;
        if (refused) {
            EXPECT_EQ(message.getMessageSize(), 2) << name;
            EXPECT_EQ(message.getWritePos(), header() + 2) << name;
        }
    }
}

// The setters move size and write position independently of each other, so an append has to check
// both: the position it writes at and the end that the grown size would give.
TEST_P(OutputMessageTest, AnAppendAfterTheSettersKeepsTheMessageInTheArray)
{
    OutputMessage message;
    message.addBytes(std::string(kMessageBufferSize - header(), 'f'));
    // The write position moved back to the start: the next byte would still carry the message's end past the
    // array, where getBuffer would read it.
    message.setWritePos(static_cast<uint16_t>(header()));
    EXPECT_EQ(errorOf([&] { message.addU8(1); }), "OutputMessage max buffer size reached");
    EXPECT_EQ(message.getBuffer().size(), kMessageBufferSize - header());
    // With the size cut to match, the append overwrites the first byte.
    message.setMessageSize(0);
    message.addU8(1);
    EXPECT_EQ(message.getBuffer(), bytes({1}));
}

TEST_P(OutputMessageTest, ResetEmptiesTheMessage)
{
    OutputMessage message;
    message.addU32(1);
    // The prepend moves the message's start into the header space and brings the size to 6. The
    // reset must therefore restore the start too, not just the size and the write position.
    message.writeMessageSize();
    message.reset();
    EXPECT_EQ(message.getMessageSize(), 0);
    EXPECT_EQ(message.getWritePos(), header());
    EXPECT_EQ(message.getBuffer(), "");
}

} // namespace
