#include "cryptmachinetraits.h"
#include "framework/net/crypt.h"
#include "framework/net/uuid.h"
#include "framework/stdext/exception.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The lower-case text form of a random UUID with RFC 4122's variant bits.
bool isVersion4(const std::string& text)
{
    // The literal 4 is the version digit and [89ab] holds the variant bits 10xx. FullMatch anchors
    // both ends, so a longer text around a UUID fails too.
    static const RE2 form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return RE2::FullMatch(text, form);
}

Uuid uuidOf(const std::string& text)
{
    const auto uuid = Uuid::parse(text);
    EXPECT_TRUE(uuid) << text;
    // EXPECT_TRUE does not stop the test, so a failed parse goes on with a default Uuid instead of
    // reading an empty optional.
    return uuid.value_or(Uuid{});
}

TEST(CryptUuid, RandomUuidsAreVersion4OfTheRfcVariant)
{
    // The set drops duplicates, so its size reaches 64 only when all generated texts differ.
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string uuid = g_crypt.genUUID();
        EXPECT_TRUE(isVersion4(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(CryptUuid, NameBasedUuidsFollowVersion5)
{
    // Computed with Python's uuid.uuid5 (RFC 4122's own printed example for DNS is wrong, see its errata).
    struct Case
    {
        std::string ns, name, expected;
    };
    const std::string dns = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    const std::string url = "6ba7b811-9dad-11d1-80b4-00c04fd430c8";
    for (const auto& [ns, name, expected] : std::vector<Case>{
             {dns, "python.org", "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
             {dns, "www.widgets.com", "21f7f8de-8051-5b89-8680-0195ef798b6a"},
             {url, "http://velmo.example/", "7b7049e3-0f63-5f81-a734-6c309e123201"},
         }) {
        EXPECT_EQ(Uuid::nameBased(uuidOf(ns), name).toString(), expected) << name;
    }
}

TEST(CryptUuid, ParsingTakesTheHyphenatedFormOnly)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    // Several bad rows keep the right length of 36, so a length check alone cannot reject them:
    // one has its first hyphen a place late, one has a plus for a hyphen, and one ends in a NUL,
    // which needs the explicit length to stay in the string.
    for (const auto& [text, valid] : std::vector<Case>{
             {"886313e1-3b8a-5372-9b90-0c9aee199e5d", true},
             {"886313E1-3B8A-5372-9B90-0C9AEE199E5D", true},
             {"886313e1-3b8a-5372-9b90-0c9aee199e5", false},
             {"886313e1-3b8a-5372-9b90-0c9aee199e5d0", false},
             {"886313e13-b8a-5372-9b90-0c9aee199e5d", false},
             {"886313e1-3b8a-5372-9b90-0c9aee199e5g", false},
             {"886313e1+3b8a-5372-9b90-0c9aee199e5d", false},
             {std::string("886313e1-3b8a-5372-9b90-0c9aee199e5\0", 36), false},
             {std::string(36, 'z'), false},
             {"", false},
         }) {
        EXPECT_EQ(Uuid::parse(text).has_value(), valid) << text;
    }
    EXPECT_EQ(uuidOf("886313E1-3B8A-5372-9B90-0C9AEE199E5D").toString(), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

TEST(CryptUuid, TheMachineUuidIsMadeOnceAndTakenBack)
{
    Crypt crypt;
    crypt.setMachineTraitsSource([] { return kTestMachineTraits; });
    const std::string obfuscated = crypt.getMachineUUID();
    EXPECT_EQ(crypt.getMachineUUID(), obfuscated);
    EXPECT_TRUE(isVersion4(crypt.decrypt(obfuscated, false)));
    EXPECT_TRUE(crypt.setMachineUUID(obfuscated));
    EXPECT_EQ(crypt.getMachineUUID(), obfuscated);

    // The next run of the program on this installation takes the stored text back as its own UUID.
    Crypt nextRun;
    nextRun.setMachineTraitsSource([] { return kTestMachineTraits; });
    EXPECT_TRUE(nextRun.setMachineUUID(obfuscated));
    EXPECT_EQ(nextRun.getMachineUUID(), obfuscated);
}

TEST(CryptUuid, SettingTheMachineUuidRefusesOtherTexts)
{
    Crypt crypt;
    crypt.setMachineTraitsSource([] { return kTestMachineTraits; });
    const std::string before = crypt.getMachineUUID();

    struct Case
    {
        const char* what;
        std::string text;
    };
    // These texts are refused by returning false. The 35 and 37 character rows are properly
    // encrypted and differ from a UUID's 36 characters by one each way.
    for (const auto& [what, text] : std::vector<Case>{
             {"empty", ""},
             {"not Base64", "not obfuscated at all"},
             {"35 characters", crypt.encrypt(std::string(35, 'a'), false)},
             {"37 characters", crypt.encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5d0", false)},
             {"a UUID obfuscated with the machine UUID", crypt.encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5d", true)},
         }) {
        EXPECT_FALSE(crypt.setMachineUUID(text)) << what;
    }
    // With exactly 36 characters the length is right but the content does not parse, and that
    // throws instead of returning false.
    EXPECT_THROW(crypt.setMachineUUID(crypt.encrypt(std::string(36, 'z'), false)), stdext::exception);
    EXPECT_THROW(crypt.setMachineUUID(crypt.encrypt("886313e1-3b8a-5372-9b90+0c9aee199e5d", false)), stdext::exception);
    // Neither the refusals nor the exceptions may have replaced the UUID made at the start.
    EXPECT_EQ(crypt.getMachineUUID(), before);
}

} // namespace
