#include <gtest/gtest.h>

#include "framework/net/crypt.h"

namespace {

TEST(Crypt, Crc32IsHexWithoutLeadingZeros)
{
    struct Case { std::string data; bool upper; std::string expected; };
    for (const auto& [data, upper, expected] : std::vector<Case>{
             {"abc", false, "352441c2"}, {"abc", true, "352441C2"}, {"", false, "0"},
             // CRC-32 of "a" is e8b7be43; of "12345" 0xcbf53a1c; "hello" 0x3610a686
             {"a", false, "e8b7be43"}, {"hello", false, "3610a686"}, {"The quick brown fox jumps over the lazy dog", false, "414fa339"},
             // 0x0b... : leading zero dropped
             {"message digest", false, "20159d7f"}}) {
        EXPECT_EQ(g_crypt.crc32(data, upper), expected) << data;
    }
}

TEST(Crypt, Sha256)
{
    EXPECT_EQ(g_crypt.sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(g_crypt.sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(g_crypt.sha256(std::string("\0\xff", 2)).size(), 64u);
}

TEST(Crypt, Base64DecodesPaddedTextAndRejectsTheRest)
{
    struct Case { std::string text; std::string bytes; };
    for (const auto& [text, bytes] : std::vector<Case>{
             {"", ""}, {"aGVsbG8=", "hello"}, {"aGVsbA==", "hell"}, {"aGVs", "hel"},
             {std::string("AP8A"), std::string("\0\xff\0", 3)},
             // Line breaks as files wrap long data.
             {"aGVs\nbG8=", "hello"},
             // Not Base64: a foreign character, a missing padding, a cut quantum.
             {"aGV$bG8=", ""}, {"aGVsbG8", ""}, {"aGVsb", ""}}) {
        EXPECT_EQ(g_crypt.base64Decode(text), bytes) << text;
    }
    // Longer than the context's one line: nothing is held back or lost.
    const std::string longText(4000, 'A');
    EXPECT_EQ(g_crypt.base64Decode(longText), std::string(3000, '\0'));
}

TEST(Crypt, Base64EncodesAsRfc4648Says)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    for (const auto& [bytes, text] : std::vector<Case>{{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\0\xff\xfe", 3), "AP/+"}}) {
        EXPECT_EQ(g_crypt.base64Encode(bytes), text) << text;
    }
    // Longer than one pass of the encoder: padding only at the very end, on one line.
    std::string bytes(3 * 1024 * 1024 + 1, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string text = g_crypt.base64Encode(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_of("=\n"), text.size() - 2);
    EXPECT_EQ(g_crypt.base64Decode(text), bytes);
}

} // namespace
