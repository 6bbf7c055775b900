/*
 * Checks what a PacketRecorder writes, where it writes it and who may read it. The first two tests
 * attach a recorder to a protocol connected to a GamePeer and read the record back as text; the
 * others call addOutputPacket directly and look at the directories below m_temp. Received messages
 * become '<' lines and sent ones '>' lines, stamped from the test clock. The first output packet
 * is left out of the record, so the direct tests pass two.
 */
#include "framework/net/packetrecorder.h"
#include "packetrecordtesting.h"
#include "support/gameframing.h"
#include "support/gamepeer.h"
#include "support/logmark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using RecorderTest = PacketRecordTest;

TEST_F(RecorderTest, AReceivedMessageIsWrittenWithTheMillisecondsSinceTheRecorderWasMade)
{
    FramingScope scope(1100);
    GamePeer peer;
    protocol->enableChecksum();
    protocol->setRecorder(std::make_shared<PacketRecorder>("received.rec"));
    protocol->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pollNetworkUntil([&] { return protocol->connects == 1; }));
    // The recorder already exists, so this whole step counts into the stamp, which becomes 1234.
    clock->advance(1234);
    GameFraming framing{1100, true, false, false, {}};
    peer.send(framing.frame("\x0a\x0b"));
    ASSERT_TRUE(pollNetworkUntil([&] { return protocol->received.size() == 1; }));
    // The checksum field is not part of the message.
    EXPECT_EQ(record("received.rec"), "< 1234 0a0b\n");
}

TEST_F(RecorderTest, TheWorldNameLineAndTheLoginPacketAreNeverWritten)
{
    FramingScope scope(1200);
    GamePeer peer;
    protocol->setRecorder(std::make_shared<PacketRecorder>("login.rec"));
    protocol->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pollNetworkUntil([&] { return protocol->connects == 1; }));
    // Left out because it is the first packet sent, not because of its first byte: the tests below
    // lose a first packet of 0x01 in the same way.
    protocol->send(message("\x0a"
                           "account and password"),
                   false);
    // Both later packets go out at this moment, so both lines carry 10.
    clock->advance(10);
    protocol->send(message("\x64\xff"), false);
    protocol->send(message("\x65"), false);
    EXPECT_EQ(record("login.rec"), "> 10 64ff\n> 10 65\n");
}

TEST_F(RecorderTest, ARecordNameMustBeAPlainNameInTheRecordsDirectory)
{
    const std::string outside = (m_temp / "outside").string();
    std::filesystem::create_directories(m_temp / "write" / "records");
    // The link's target does not exist, so following the link would create it, which the last
    // checks would notice. "link" is a valid plain name and is therefore not logged, but nothing
    // may be written through it.
    std::filesystem::create_symlink(m_temp / "target", recordPath("link"));
    const struct Case
    {
        std::string name;
        size_t errorLines;
    } cases[] = {
        {"../outside", 1}, {outside, 1}, {"a/b", 1}, {"", 1}, {".", 1}, {"..", 1}, {"a b", 1}, {"link", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogMark log;
        const auto recorder = std::make_shared<PacketRecorder>(c.name);
        recorder->addOutputPacket(*message("\x0a"));
        // The packet that would reach a file; with the first one alone, an empty result would
        // prove little.
        recorder->addOutputPacket(*message("\x0b"));
        EXPECT_EQ(log.count("is not a plain file name"), c.errorLines);
        EXPECT_EQ(log.lines().size(), c.errorLines);
    }
    // Nothing was written where a name or a link pointed.
    EXPECT_FALSE(std::filesystem::exists(m_temp / "outside"));
    // Where "../outside" leads when taken from the records directory.
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write" / "outside"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "target"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write" / "a"));
}

TEST_F(RecorderTest, TheRecordsDirectoryLiesInTheWriteDirectoryAndAFileIsTheUsersAlone)
{
    writeRecord("existing.rec", "old content that is replaced\n");
    // An existing file keeps its mode when it is opened again, so the recorder has to narrow 0644
    // to 0600 itself as well as drop the old content.
    std::filesystem::permissions(recordPath("existing.rec"), std::filesystem::perms(0644));
    for (const std::string name : {"fresh.rec", "existing.rec"}) {
        SCOPED_TRACE(name);
        const auto recorder = std::make_shared<PacketRecorder>(name);
        recorder->addOutputPacket(*message("\x01"));
        recorder->addOutputPacket(*message("\x02"));
        struct stat status
        {
        };
        ASSERT_EQ(::stat(recordPath(name).c_str(), &status), 0);
        // The mask removes the file type bits and leaves the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(record(name), "> 0 02\n");
    }
    // A relative path would have put the directory here, in the working directory.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "records"));
}

TEST_F(RecorderTest, ARecordsDirectoryThatIsALinkIsNotFollowed)
{
    std::filesystem::create_directories(m_temp / "elsewhere");
    std::filesystem::create_directories(m_temp / "write");
    // The link leads to a real, writable directory, so a recorder that followed it would succeed
    // and leave game.rec there.
    std::filesystem::create_directory_symlink(m_temp / "elsewhere", m_temp / "write" / "records");
    const auto recorder = std::make_shared<PacketRecorder>("game.rec");
    recorder->addOutputPacket(*message("\x01"));
    recorder->addOutputPacket(*message("\x02"));
    EXPECT_TRUE(std::filesystem::is_empty(m_temp / "elsewhere"));
}

} // namespace
