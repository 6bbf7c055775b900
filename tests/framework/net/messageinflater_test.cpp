/*
 * Checks how MessageInflater settles on a mode from its first message and then handles good,
 * empty, broken and oversized input. A first message that is a finished deflate stream selects
 * whole messages, each inflated on its own; one cut at a sync flush selects a continuous stream
 * whose pieces share history. RawDeflater makes the matching input, and stream pieces have to be
 * inflated in the order they were deflated, because later ones may refer back to earlier text.
 */
#include "framework/net/messageinflater.h"
#include "support/logmark.h"
#include "support/rawdeflate.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Outcome = MessageInflater::Outcome;
using Mode = MessageInflater::Mode;

// The output limit handed to each inflate call here. The size test goes exactly to it and one byte
// past it.
constexpr size_t kLimit = 65528;

// The span does not own its bytes. Passing a temporary string works inside a single call
// expression, because the temporary lives until that expression ends; a span kept in a variable
// would dangle.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string text(const MessageInflater& inflater)
{
    const auto output = inflater.output();
    return {reinterpret_cast<const char*>(output.data()), output.size()};
}

// The fixed seed gives the same bytes on each run. Random bytes hardly compress, so the packed
// form is about as long as the output.
std::string noise(size_t size)
{
    std::mt19937 random(3);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TEST(MessageInflater, ACompleteFirstStreamChoosesWholeMessagesForGood)
{
    RawDeflater deflater;
    MessageInflater inflater;
    ASSERT_EQ(inflater.inflate(bytesOf(deflater.finish("first message")), kLimit), Outcome::Inflated);
    EXPECT_EQ(inflater.mode(), Mode::WholeMessage);
    EXPECT_EQ(text(inflater), "first message");

    // Each message is a stream of its own: no history is needed or kept.
    ASSERT_EQ(inflater.inflate(bytesOf(deflater.finish("first message")), kLimit), Outcome::Inflated);
    EXPECT_EQ(text(inflater), "first message");

    // A piece of a continuous stream is not a message of this mode: dropped, and the next one inflates.
    LogMark log;
    RawDeflater continuous;
    // A sync flush has no final block, so as a whole message it is incomplete. The result is
    // Dropped and not Failed because messages of this mode share nothing that could be lost.
    EXPECT_EQ(inflater.inflate(bytesOf(continuous.syncFlush("cut", false)), kLimit), Outcome::Dropped);
    EXPECT_EQ(log.count("failed to decompress message - "), 1u);
    EXPECT_EQ(inflater.mode(), Mode::WholeMessage);
    ASSERT_EQ(inflater.inflate(bytesOf(deflater.finish("after the drop")), kLimit), Outcome::Inflated);
    EXPECT_EQ(text(inflater), "after the drop");
}

// Runs once with the flush's tail left out and once with it kept, since the mode choice and the
// history have to work for both.
TEST(MessageInflater, AFirstMessageCutAtASyncFlushChoosesTheStreamWithItsHistory)
{
    struct Case
    {
        const char* name;
        bool keepTail;
    };
    for (const auto& [name, keepTail] : std::vector<Case>{{"tail left out", false}, {"tail kept", true}}) {
        SCOPED_TRACE(name);
        RawDeflater deflater;
        MessageInflater inflater;
        const std::string line = "the same line of a game message, again and again; ";
        ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush(line, keepTail)), kLimit), Outcome::Inflated);
        EXPECT_EQ(inflater.mode(), Mode::Stream);
        EXPECT_EQ(text(inflater), line);

        // The repeated text is sent as a reference into the earlier message: only the history makes it.
        const std::string second = deflater.syncFlush(line + line, keepTail);
        // Guards the test itself: two copies of the line packed into less than one show that the
        // piece leans on the earlier message, so inflating it without history could not succeed.
        EXPECT_LT(second.size(), line.size());
        ASSERT_EQ(inflater.inflate(bytesOf(second), kLimit), Outcome::Inflated);
        EXPECT_EQ(text(inflater), line + line);
        ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush("third", keepTail)), kLimit), Outcome::Inflated);
        EXPECT_EQ(text(inflater), "third");
    }
}

TEST(MessageInflater, AnEmptyPieceOfTheStreamIsDroppedAndABrokenOneEndsTheConversation)
{
    struct Case
    {
        const char* name;
        std::string piece;
        Outcome outcome;
        const char* logged;
    };
    for (const auto& [name, piece, outcome, logged] : std::vector<Case>{
             // An empty stored block on its own, as a server's flush with nothing new to send makes it.
             {"nothing inflated", std::string("\x00\x00\x00\xff\xff", 5), Outcome::Dropped,
              "invalid size of decompressed message - 0"},
             // Block type 3 does not exist: the shared history is lost.
             {"broken", std::string("\xff\xff\xff\xff", 4), Outcome::Failed,
              "failed to decompress message - invalid block type"},
         }) {
        SCOPED_TRACE(name);
        RawDeflater deflater;
        MessageInflater inflater;
        ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush("one", false)), kLimit), Outcome::Inflated);
        LogMark log;
        EXPECT_EQ(inflater.inflate(bytesOf(piece), kLimit), outcome);
        EXPECT_EQ(log.count(logged), 1u);
        // After Failed the history is gone and nothing more is sent. After Dropped the next piece
        // has to inflate, which shows that the empty one left the history of "one" untouched.
        if (outcome != Outcome::Dropped) continue;
        ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush("one two", false)), kLimit), Outcome::Inflated);
        EXPECT_EQ(text(inflater), "one two");
    }
}

TEST(MessageInflater, MoreThanTheBufferHoldsFailsInEitherMode)
{
    struct Case
    {
        const char* name;
        bool whole;
    };
    // A run of one letter packs very small, so it is the output and not the input that goes past
    // the limit.
    const std::string big(kLimit + 1, 'x');
    for (const auto& [name, whole] : std::vector<Case>{{"whole", true}, {"stream", false}}) {
        SCOPED_TRACE(name);
        RawDeflater deflater;
        MessageInflater inflater;
        const std::string packed = whole ? deflater.finish(big) : deflater.syncFlush(big, false);
        // Here whole messages fail too, although in that mode a message that does not inflate is
        // otherwise dropped.
        EXPECT_EQ(inflater.inflate(bytesOf(packed), kLimit), Outcome::Failed);
    }
    // Exactly the limit fits, and takes the whole input even where the output fills a round exactly.
    RawDeflater deflater;
    MessageInflater inflater;
    const std::string fits = noise(kLimit);
    ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush(fits, false)), kLimit), Outcome::Inflated);
    EXPECT_EQ(text(inflater), fits);
    // This second piece inflates only if the one before was read to its very end, even though its
    // output had filled the limit.
    ASSERT_EQ(inflater.inflate(bytesOf(deflater.syncFlush(fits.substr(0, 100), false)), kLimit), Outcome::Inflated);
    EXPECT_EQ(text(inflater), fits.substr(0, 100));
}

} // namespace
