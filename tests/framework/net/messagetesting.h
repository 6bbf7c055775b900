#pragma once

#include "framework/net/messageheader.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>

// A client version and the header space a message buffer must keep under it.
struct MessageLayout
{
    uint16_t clientVersion;
    uint32_t headerSize;
};

inline void PrintTo(const MessageLayout& layout, std::ostream* out)
{
    *out << "client version " << layout.clientVersion;
}

// Each test runs once per layout, with the client version installed through the reader the client installs.
class MessageLayoutTest : public testing::TestWithParam<MessageLayout>
{
protected:
    void SetUp() override
    {
        s_clientVersion = GetParam().clientVersion;
        setMessageClientVersionReader([] { return s_clientVersion; });
    }
    void TearDown() override { setMessageClientVersionReader(nullptr); }

    static uint32_t header() { return GetParam().headerSize; }

private:
    inline static uint16_t s_clientVersion = 0;
};

// The last version of the older layout and the first of the block layout.
inline const auto kMessageLayouts = testing::Values(MessageLayout{1404, 8}, MessageLayout{1405, 7});

// A byte string written as numbers, so that zero bytes and high bytes read plainly.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values)
        out += static_cast<char>(value);
    return out;
}
