/*
 * Checks xtea::encrypt and xtea::decrypt, which both work in place on a byte buffer, against
 * vectors read from a data file and against each other. The vector test pins down the exact
 * output. The other two cover sizes that are not a multiple of eight and whether a block's result
 * depends on its neighbours.
 */
#include "framework/net/xtea.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two digits at a time, so "0aff" gives 0x0a and 0xff. The bound i + 1 < size drops an odd
// last digit, an empty string gives no bytes, and std::stoul throws on a pair such as "zz".
Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct Vector
{
    xtea::Key key;
    Bytes plain;
    Bytes cipher;
};

// Written by data/xtea_reference.py, which computes XTEA block by block from the published algorithm.
std::vector<Vector> referenceVectors()
{
    // Without the variable the path starts at the working directory. A file that cannot be opened
    // gives an empty list, which the caller's size check turns into a failure.
    const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
    const std::filesystem::path path =
        std::filesystem::path(sourceDir ? sourceDir : ".") / "tests/framework/net/data/xtea_vectors.txt";
    std::ifstream file(path);
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Vector vector;
        std::string plain, cipher;
        for (auto& word : vector.key)
            fields >> std::hex >> word;
        fields >> plain >> cipher;
        vector.plain = fromHex(plain);
        vector.cipher = fromHex(cipher);
        vectors.push_back(vector);
    }
    return vectors;
}

TEST(Xtea, MatchesTheReferenceVectorsBothWays)
{
    const auto vectors = referenceVectors();
    ASSERT_EQ(vectors.size(), 5u);
    for (const auto& [key, plain, cipher] : vectors) {
        SCOPED_TRACE(testing::Message() << plain.size() << " bytes, key " << std::hex << key[0]);
        Bytes data = plain;
        xtea::encrypt(data.data(), data.size(), key);
        EXPECT_EQ(data, cipher);
        xtea::decrypt(data.data(), data.size(), key);
        EXPECT_EQ(data, plain);
    }
}

TEST(Xtea, RoundTripsAnySizeAndLeavesAShortTail)
{
    std::mt19937 random(7);
    const auto word = [&random] { return static_cast<uint32_t>(random()); };
    for (const size_t size : {0u, 8u, 15u, 256u, 263u, 16384u}) {
        SCOPED_TRACE(size);
        const xtea::Key key{word(), word(), word(), word()};
        Bytes plain(size);
        for (auto& byte : plain)
            byte = static_cast<uint8_t>(random());
        Bytes data = plain;
        xtea::encrypt(data.data(), data.size(), key);
        // Only whole blocks of eight change: size 15 gives whole = 8 and a tail of 7 bytes that
        // must come out as it went in. Size 0 skips the inequality, since two empty ranges are
        // equal.
        const size_t whole = size / 8 * 8;
        if (whole > 0) {
            EXPECT_NE(Bytes(data.begin(), data.begin() + whole), Bytes(plain.begin(), plain.begin() + whole));
        }
        EXPECT_EQ(Bytes(data.begin() + whole, data.end()), Bytes(plain.begin() + whole, plain.end()));
        xtea::decrypt(data.data(), data.size(), key);
        EXPECT_EQ(data, plain);
    }
}

TEST(Xtea, BlocksAreIndependent)
{
    // Equal plain blocks must give equal cipher blocks, so neither the position nor the block
    // before enters into the result.
    const xtea::Key key{1, 2, 3, 4};
    Bytes one(8, 0x5A);
    Bytes three(24, 0x5A);
    xtea::encrypt(one.data(), one.size(), key);
    xtea::encrypt(three.data(), three.size(), key);
    for (size_t block = 0; block < 3; ++block)
        EXPECT_EQ(Bytes(three.begin() + block * 8, three.begin() + block * 8 + 8), one) << block;
}

} // namespace
