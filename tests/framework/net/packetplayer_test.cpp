/*
 * Checks how recorded packets are read from text and replayed in time. The first two tests
 * exercise packetrecords::parse and formatLine on strings alone. The others write a record file,
 * start a PacketPlayer on it, either directly with noting callbacks or through a protocol, and
 * compare what arrived. Time is the test clock's: a test advances it and then pumps the dispatcher
 * to run what fell due. The end of a replay arrives as an error with the value 2.
 */
#include "framework/net/packetplayer.h"
#include "framework/net/packetrecorderlines.h"
#include "packetrecordtesting.h"
#include "support/dispatcherpump.h"
#include "support/logmark.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Two lower-case digits per byte, so that 0x0a reads "0a" as in the record files.
std::string hexOf(const std::vector<uint8_t>& bytes)
{
    std::string hex;
    for (const uint8_t byte : bytes)
        hex += fmt::format("{:02x}", byte);
    return hex;
}

// Each packet as "time:hex".
std::vector<std::string> described(const std::vector<packetrecords::Packet>& packets)
{
    std::vector<std::string> texts;
    for (const auto& packet : packets)
        texts.push_back(std::to_string(packet.time) + ":" + hexOf(*packet.bytes));
    return texts;
}

// A group is three words: direction, time and hex. '<' goes to received and '>' to sent, while a
// group with another direction is dropped and parsing goes on. A bad time or a missing word ends
// the parsing but keeps what came before: with "zz" as the second time, the valid third line is
// lost too. Hex is taken in pairs, so "abc" gives ab and 0c, and "zz1g" gives 00 and 01.
TEST(PacketRecordText, ParsesGroupsOfDirectionTimeAndHexUpToTheFirstBadOne)
{
    const struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> received;
        std::vector<std::string> sent;
    } cases[] = {
        {"both directions, another skipped", "< 0 0a\n> 5 14\nx 7 ff\n< 500 0b\n", {"0:0a", "500:0b"}, {"5:14"}},
        {"an odd digit stands alone", "< 1 abc\n", {"1:ab0c"}, {}},
        {"upper case and words split by any space", "<\t2   AbCd\n\n", {"2:abcd"}, {}},
        {"a pair that is not hex gives 0, a half-hex pair its digit", "< 3 zz1g\n", {"3:0001"}, {}},
        {"stops at a time that is no number", "< 1 0a\n< zz 0b\n< 3 0c\n", {"1:0a"}, {}},
        {"stops at an incomplete group", "< 1 0a\n< 2\n", {"1:0a"}, {}},
        {"a time beyond 64 bits stops", "< 99999999999999999999 0a\n", {}, {}},
        {"negative times are kept", "< -5 0a\n", {"-5:0a"}, {}},
        {"empty", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto packets = packetrecords::parse(c.text);
        EXPECT_EQ(described(packets.received), c.received);
        EXPECT_EQ(described(packets.sent), c.sent);
    }
}

TEST(PacketRecordText, ALineIsWrittenInTheFormTheParserReads)
{
    // The length of 4 is explicit because the third byte is zero, where the literal alone would
    // end.
    const std::string line = packetrecords::formatLine('<', 1234, std::string("\x0a\x0b\x00\xff", 4));
    EXPECT_EQ(line, "< 1234 0a0b00ff\n");
    EXPECT_EQ(described(packetrecords::parse(line).received), std::vector<std::string>{"1234:0a0b00ff"});
}

class PlayerTest : public PacketRecordTest
{
protected:
    // Starts the player with callbacks that note each message with the milliseconds since the start.
    void start(const std::shared_ptr<PacketPlayer>& player)
    {
        // Events are stamped relative to this moment, so "50:0a" means the byte 0x0a came 50 ms
        // after the start, whatever the clock showed then.
        const int64_t started = clock->millis();
        player->start(
            [this, started](const std::shared_ptr<std::vector<uint8_t>>& bytes) {
                events.push_back(std::to_string(clock->millis() - started) + ":" + hexOf(*bytes));
            },
            [this](const std::error_code& error) { events.push_back("error " + std::to_string(error.value())); });
    }
    // Moves the clock on and runs what fell due.
    void step(int64_t millis)
    {
        // The clock has to move first: pumping before it would look for due work at the old time.
        clock->advance(millis);
        pump.pump();
    }

    DispatcherPump pump;
    // Messages and the end share one list, so a comparison also checks their order.
    std::vector<std::string> events;
};

TEST_F(PlayerTest, ReceivedMessagesArriveAtTheirRecordedTimesThenTheEndOfTheFile)
{
    writeRecord("game.rec", "< 0 0a\n> 100 14\n< 500 0b\n");
    const auto player = std::make_shared<PacketPlayer>("game.rec");
    start(player);
    step(0);
    // Stands at 49 ms, one short of the first delivery. The message recorded at 0 comes at 50,
    // while the one recorded at 500 comes at 500, so the 50 is not added to each time.
    step(49);
    EXPECT_TRUE(events.empty());
    step(1);
    EXPECT_EQ(events, std::vector<std::string>{"50:0a"});
    // 50 + 449 = 499 ms, one short of the second message.
    step(449);
    EXPECT_EQ(events.size(), 1u) << "the sent line is never replayed, the next one is not due";
    step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"50:0a", "500:0b", "error 2"}));
    // The end must be reported once and not again as time goes on.
    step(1000);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(PlayerTest, TheLogoutRequestEndsTheReplayAndOtherMessagesGoNowhere)
{
    writeRecord("game.rec", "< 0 0a\n< 500 0b\n");
    const auto player = std::make_shared<PacketPlayer>("game.rec");
    start(player);
    step(50);
    player->onOutputPacket(*message("\x15 not a logout"));
    EXPECT_EQ(events, std::vector<std::string>{"50:0a"});
    // The first byte decides: 0x15 had no effect, 0x14 ends the replay. No step lies between this
    // call and the check, so the error has to come from within the call, and the message due at
    // 500 ms must never follow.
    player->onOutputPacket(*message("\x14"));
    EXPECT_EQ(events, (std::vector<std::string>{"50:0a", "error 2"}));
    step(1000);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PlayerTest, ARefusedNameOrAMissingFileLeavesNothingToPlay)
{
    // A real record at the place the first two names point to: if such a name were followed,
    // "50:0a" would show up among the events.
    writeDirFile("outside.rec", "< 0 0a\n");
    const struct Case
    {
        std::string name;
        size_t errorLines;
    } cases[] = {
        {"../outside.rec", 1}, {(m_temp / "write" / "outside.rec").string(), 1}, {"a/b", 1}, {"missing.rec", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Taken before the player is made, because the refusal is logged during construction. A
        // missing file with a plain name logs nothing, yet it ends like the refused ones.
        const LogMark log;
        const auto player = std::make_shared<PacketPlayer>(c.name);
        EXPECT_EQ(log.lines().size(), c.errorLines);
        start(player);
        step(50);
        EXPECT_EQ(events, std::vector<std::string>{"error 2"});
    }
}

TEST_F(PlayerTest, AReplayedProtocolGetsTheMessagesWithoutFramingAndEndsWithAnError)
{
    // Switches that a live conversation would need to read these bytes: a replay ignores them.
    FramingScope scope(1100);
    protocol->enableChecksum();
    protocol->enableXteaEncryption();
    writeRecord("game.rec", "< 0 68656c6c6f\n< 60 776f726c64\n");
    protocol->playRecord(std::make_shared<PacketPlayer>("game.rec"));
    // The replay counts as connected as soon as playRecord returns, with no network peer involved.
    EXPECT_EQ(protocol->connects, 1);
    protocol->send(message("\x0a"
                           "ignored"),
                   false);
    EXPECT_EQ(protocol->sends, 0) << "nothing is framed during a replay";
    // Makes both messages due at once, the one recorded at 0 and the one at 60; they must still
    // arrive in the order of the file.
    clock->advance(60);
    // The dispatcher is pumped on each check, so that replay and network work both go forward
    // during the wait. The error comes last, so both messages are in by then.
    ASSERT_TRUE(pollNetworkUntil([&] {
        pump.pump();
        return !protocol->errors.empty();
    }));
    EXPECT_EQ(protocol->received, (std::vector<std::string>{"hello", "world"}));
    EXPECT_EQ(protocol->errors, std::vector<int>{2});
}

TEST_F(PlayerTest, ASentLogoutEndsAReplayedProtocol)
{
    FramingScope scope(1100);
    writeRecord("game.rec", "< 0 0a\n< 500 0b\n");
    protocol->playRecord(std::make_shared<PacketPlayer>("game.rec"));
    clock->advance(50);
    ASSERT_TRUE(pollNetworkUntil([&] {
        pump.pump();
        return protocol->received.size() == 1;
    }));
    protocol->send(message("\x14"), false);
    ASSERT_TRUE(pollNetworkUntil([&] { return !protocol->errors.empty(); }));
    EXPECT_EQ(protocol->errors, std::vector<int>{2});
    // Goes well past the 500 ms of the second message and runs all pending work, so that a message
    // still scheduled after the logout would be counted below.
    clock->advance(1000);
    pump.pump();
    drainNetwork();
    EXPECT_EQ(protocol->received.size(), 1u);
}

} // namespace
