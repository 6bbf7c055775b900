/*
 * Checks the numbering that makes several unreliable relays look like one ordered stream. Incoming
 * packets go in with their id and acknowledgement, and frames come out once each and in order;
 * outgoing packets are numbered from 1 and kept until the other side acknowledges them. The tests
 * call the sequence directly, without a network or threads.
 */
#include "framework/net/proxysequence.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// The third byte tells frames apart; receive below sets it to the packet id, so the delivered list
// reads as a list of ids.
proxypackets::Packet frameOf(uint8_t marker)
{
    return std::make_shared<Bytes>(Bytes{0x01, 0x00, marker});
}

// A session's sequence and the markers of the frames it passed on, in order.
struct Receiver
{
    ProxySequence sequence;
    std::vector<int> delivered;

    // Gives back onPacket's answer: true when the packet counts as activity, false for a copy of
    // one already delivered. A single call may deliver no frame, or several when it fills a gap.
    bool receive(uint32_t packetId, uint32_t acknowledged = 0)
    {
        return sequence.onPacket(packetId, acknowledged, frameOf(static_cast<uint8_t>(packetId)),
                                 [this](const proxypackets::Packet& frame) { delivered.push_back(frame->at(2)); });
    }
};

TEST(ProxySequence, FramesArriveOnceAndInOrderWhateverTheRelaysDeliver)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> arrivals;
        std::vector<int> delivered;
    };
    // In "the gap filled", 3, 2 and 5 are held; 1 then releases 1, 2 and 3, and 4 releases 4 and
    // 5. Without packet 1 nothing is delivered at all.
    for (const auto& [name, arrivals, delivered] :
         std::vector<Case>{{"in order", {1, 2, 3}, {1, 2, 3}},
                           {"2 then 1", {2, 1}, {1, 2}},
                           {"a gap holds the rest back", {2, 3, 5}, {}},
                           {"the gap filled", {3, 2, 5, 1, 4}, {1, 2, 3, 4, 5}},
                           {"a duplicate before delivery", {2, 2, 1}, {1, 2}},
                           {"a copy after delivery", {1, 1, 2, 1, 2}, {1, 2}},
                           {"two relays, reordered", {2, 1, 1, 3, 2, 4, 3, 4}, {1, 2, 3, 4}}}) {
        Receiver receiver;
        for (const uint32_t packetId : arrivals)
            receiver.receive(packetId);
        EXPECT_EQ(receiver.delivered, delivered) << name;
    }
}

TEST(ProxySequence, SentPacketsCarryTheNumberingAndTheAcknowledgement)
{
    Receiver receiver;
    const Bytes frame{0x01, 0x00, 0x7F};
    const auto first = receiver.sequence.send(5, frame);
    receiver.receive(1);
    receiver.receive(2);
    const auto second = receiver.sequence.send(5, frame);
    // Packet id at offset 6, acknowledgement at offset 10.
    EXPECT_EQ(Bytes(first->begin() + 6, first->begin() + 14), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    // Offset 6 is past two length bytes and the 4-byte session id. The first packet was built
    // before anything arrived and acknowledges 0; the second follows packets 1 and 2 and
    // acknowledges 2.
    EXPECT_EQ(Bytes(second->begin() + 6, second->begin() + 14), (Bytes{2, 0, 0, 0, 2, 0, 0, 0}));
    // The packets received above acknowledged 0, which covers nothing, so both sent packets are
    // still kept.
    ASSERT_EQ(receiver.sequence.unacknowledged().size(), 2u);
    EXPECT_EQ(receiver.sequence.unacknowledged().at(1), first) << "the very packet, shared, not a copy";
}

TEST(ProxySequence, AnAcknowledgementPrunesWhatItCoversAndALateCopyPrunesNothing)
{
    Receiver receiver;
    for (int i = 0; i < 6; ++i)
        receiver.sequence.send(5, Bytes{0x00, 0x00});
    // The six sent packets have ids 1 to 6. An acknowledgement covers every id up to its own, so 5
    // removes 1 to 5 in one step.
    EXPECT_TRUE(receiver.receive(1, 5));
    std::vector<uint32_t> left;
    for (const auto& [packetId, packet] : receiver.sequence.unacknowledged())
        left.push_back(packetId);
    EXPECT_EQ(left, (std::vector<uint32_t>{6}));

    // A copy of packet 1 arriving after delivery is ignored whole, its acknowledgement of 6 included.
    EXPECT_FALSE(receiver.receive(1, 6));
    EXPECT_EQ(receiver.sequence.unacknowledged().size(), 1u);
    // A duplicate still due counts as activity and its acknowledgement applies.
    EXPECT_TRUE(receiver.receive(3, 0));
    EXPECT_TRUE(receiver.receive(3, 6));
    EXPECT_TRUE(receiver.sequence.unacknowledged().empty());
}

} // namespace
