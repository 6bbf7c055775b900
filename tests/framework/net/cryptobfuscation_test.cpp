#include "cryptmachinetraits.h"
#include "framework/net/crypt.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class CryptObfuscation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback reads the fixture's member when it is called, so a test can change the
        // machine under a living Crypt by assigning to traits.
        crypt.setMachineTraitsSource([this] { return traits; });
        crypt.getMachineUUID();
    }

    // A copy that tests may alter. It is declared before crypt so that it outlives the object
    // whose callback reads it.
    Crypt::MachineTraits traits = kTestMachineTraits;
    Crypt crypt;
};

TEST_F(CryptObfuscation, TextComesBackWithTheSameFlagOnly)
{
    // The explicit length of 23 keeps the zero bytes, at which a plain literal would end.
    const std::vector<std::string> texts = {"", "a", "account password",
                                            std::string("\0\xff\x01zero and high bytes\0", 23), std::string(1000, 'x')};
    for (const bool useMachineUUID : {false, true}) {
        for (const auto& text : texts) {
            const std::string obfuscated = crypt.encrypt(text, useMachineUUID);
            EXPECT_NE(obfuscated, text);
            EXPECT_EQ(crypt.decrypt(obfuscated, useMachineUUID), text) << useMachineUUID << " " << text;
            EXPECT_EQ(crypt.decrypt(obfuscated, !useMachineUUID), "") << useMachineUUID << " " << text;
        }
    }
}

TEST_F(CryptObfuscation, TextsThatHoldNoChecksumGiveNothing)
{
    // Base64 of 0, 1, 2 and 3 bytes, text that is not Base64, and a checksum that does not match.
    const std::string changed = [this] {
        std::string text = crypt.encrypt("hello", false);
        // Swaps the first character for a different one that is still valid Base64, so decoding
        // succeeds and only the checksum can refuse the text.
        text[0] = text[0] == 'A' ? 'B' : 'A';
        return text;
    }();
    for (const std::string& text : {std::string(), std::string("AA=="), std::string("AAA="), std::string("AAAA"),
                                    std::string("%%%%%%%%"), changed}) {
        for (const bool useMachineUUID : {false, true})
            EXPECT_EQ(crypt.decrypt(text, useMachineUUID), "") << text;
    }
}

TEST_F(CryptObfuscation, TheKeyComesFromTheMachineTraitsAndTheMachineUuid)
{
    // Worked out apart from the program (Python: uuid5, zlib.adler32, base64) for these traits.
    EXPECT_EQ(crypt.encrypt("hello", false), "OeWIzRVLfxlD");
    // Even an empty text gives 4 bytes, the checksum alone; "hello" gives 4 + 5 = 9 bytes, which
    // are 12 Base64 characters.
    EXPECT_EQ(crypt.encrypt("", false), "Leekyw==");
    ASSERT_TRUE(crypt.setMachineUUID("W+4mZU1IIhAeg5eoUBpxQE3KkPJKFj5NG96S5hwbcUFP1MD5GB91RQ=="));
    EXPECT_EQ(crypt.decrypt(crypt.getMachineUUID(), false), "0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");
    EXPECT_EQ(crypt.encrypt("hello", true), "Raeps5E5iyc/");

    // Each trait is part of the key.
    const std::string stored = crypt.encrypt("hello", false);
    // Every entry differs from the test traits in one field only, so a failure names the trait
    // that is missing from the key.
    for (Crypt::MachineTraits changed :
         {Crypt::MachineTraits{"/opt/velmo2/", kTestMachineTraits.cpuName, kTestMachineTraits.osName},
          Crypt::MachineTraits{kTestMachineTraits.workDir, "Other CPU", kTestMachineTraits.osName},
          Crypt::MachineTraits{kTestMachineTraits.workDir, kTestMachineTraits.cpuName, "Windows"}}) {
        traits = changed;
        EXPECT_EQ(crypt.decrypt(stored, false), "") << changed.workDir << changed.cpuName << changed.osName;
    }
}

} // namespace
