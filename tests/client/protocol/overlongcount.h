#pragma once

#include "client/protocol/protocolgame.h"
#include "sentinelmessage.h"
#include "support/largestallocation.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <string>

// A frame whose list counts more entries than the frame holds: the parser must end in a reader's error after
// the entries that are there (the sentinel's bytes read as an entry, or the frame's end), with a report, and
// allocate nothing sized by the count. The smallest entry of the lists takes 8 bytes, so a list reserved for a
// count of 65,535 takes half a megabyte, far above what the report itself needs.
inline void expectOverlongCountRefused(SentinelMessage& sentinel, ProtocolGame& protocol, const std::string& frame)
{
    bool whole = true;
    size_t largest = 0;
    const std::string log = capturingLogLines([&] {
        const LargestAllocationWatch watch;
        whole = sentinel.dispatchWhole(protocol, frame);
        largest = watch.largest();
    });
    EXPECT_FALSE(whole) << "the message was read as if whole";
    EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
    if (LargestAllocationWatch::available()) {
        EXPECT_LT(largest, 256u * 1024u) << "an allocation sized by the count";
    }
}
