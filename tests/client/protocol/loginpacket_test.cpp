/*
 * Logs in against a test peer and compares the login packet byte by byte: clear fields first, then
 * a 128-byte block, decrypted with the suite's own key pair when encryption is on. A table runs
 * the packet through versions and feature sets, and a ping after each login checks the framing
 * that follows it. Two further tests cover a block too long to send and a login that waits for the
 * server's challenge. Version and features have to be set before login(), since they decide the
 * layout.
 */
#include "client/game/gamefeature.h"
#include "framework/net/crypt.h"
#include "loginkeypair.h"
#include "sessiontesting.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <array>
#include <chrono>

#include <memory>

namespace {

using Mwk::GameFeature;

using wire::str;
using wire::u16;
using wire::u32;
using wire::u8;

class LoginPacket : public SessionTest
{
protected:
    static void SetUpTestSuite()
    {
        // One pair serves the whole suite. It is installed before the first login, as a block
        // encrypted with another key would not decrypt with s_keys.
        s_keys = std::make_unique<LoginKeyPair>();
        s_keys->install();
    }
    static void TearDownTestSuite() { s_keys.reset(); }

    // The fields before the block: opcode, operating system and protocol version.
    static std::string head() { return u8(0x0A) + u16(g_game.getOs()) + u16(g_game.getProtocolVersion()); }

    inline static std::unique_ptr<LoginKeyPair> s_keys;
};

struct LoginCase
{
    const char* name;
    uint16_t version;
    std::vector<GameFeature> features;
    std::string account;
    std::string extras; // character, token and session key, as Lua text
    std::string then;   // Lua run right after the login
    std::string fieldsAfterHead;
    std::string credentials; // the block after its key and its 0, before the padding
};

std::vector<GameFeature> features(std::initializer_list<int> numbers)
{
    std::vector<GameFeature> out;
    for (const int number : numbers) out.push_back(static_cast<GameFeature>(number));
    return out;
}

TEST_F(LoginPacket, EachVersionAndFeatureWritesItsFieldsAndTheBlockDecryptsWithTheKeyPair)
{
    const std::string knight = "'Knight', 'tok', 'sess'";
    const std::string extended = "g_game.getProtocolGame().getLoginExtendedData = function() return 'ext' end";
    const std::string emptyExtended = "g_game.getProtocolGame().getLoginExtendedData = function() return '' end";
    // Without feature 2 the account goes as a 32-bit number, so 12ab becomes 0; with it the
    // account goes as text. 1280 writes no version text and 1281 does; with feature 65, 1333
    // writes a 16-bit revision where 1334 writes a string.
    const std::vector<LoginCase> cases = {
        {"account number, plain", 1098, {}, "12345", knight, "", "", u32(12345) + str("Knight") + str("secret")},
        {"account text that is no number", 1098, {}, "12ab", knight, "", "", u32(0) + str("Knight") + str("secret")},
        {"checksum, names, encryption", 1098, features({1, 2, 63}), "acc", knight, "", "",
         str("acc") + str("Knight") + str("secret")},
        {"version, revision, zero byte, token", 1098, features({2, 62, 63, 64, 65, 67}), "acc", knight, "",
         u32(1098) + u16(0) + u8(0), str("acc") + str("Knight") + str("secret") + str("tok")},
        {"session key", 1280, features({2, 63, 69}), "acc", knight, "", "", str("sess") + str("Knight")},
        {"version text, sequenced", 1281, features({2, 63, 90}), "acc", knight, "", str("1281"),
         str("acc") + str("Knight") + str("secret")},
        {"revision below 1334", 1333, features({2, 63, 65}), "acc", knight, "", str("1333") + u16(0),
         str("acc") + str("Knight") + str("secret")},
        {"asset hash from 1334", 1334, features({2, 63, 65}), "acc", knight, "", str("1334") + str(""),
         str("acc") + str("Knight") + str("secret")},
        {"extended data", 1098, features({2, 63}), "acc", knight, extended, "",
         str("acc") + str("Knight") + str("secret") + str("ext")},
        {"empty extended data adds nothing", 1098, features({2, 63}), "acc", knight, emptyExtended, "",
         str("acc") + str("Knight") + str("secret")},
    };
    for (const LoginCase& test : cases) {
        SCOPED_TRACE(test.name);
        gameState().clientVersion(test.version).protocolVersion(test.version);
        // g_game outlives the row, so features left on by the row before are switched off before
        // this row's are set.
        for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
            g_game.disableFeature(static_cast<GameFeature>(feature));
        for (const GameFeature feature : test.features) g_game.enableFeature(feature);
        login(test.account, "secret", test.extras, test.then);
        ASSERT_TRUE(awaitFrames(1)) << testing::PrintToString(peer->received());
        const std::string packet = sentFrames().front().payload;
        const std::string fixed = head() + test.fieldsAfterHead;
        ASSERT_EQ(packet.size(), fixed.size() + kRsaSize);
        EXPECT_EQ(packet.substr(0, fixed.size()), fixed);

        const bool encrypted = g_game.getFeature(static_cast<GameFeature>(63));
        const std::string block =
            encrypted ? s_keys->decrypt(packet.substr(fixed.size())) : packet.substr(fixed.size());
        // An encrypted block begins with a 0, which keeps it below the modulus as unpadded RSA
        // demands, then four key words and another 0: 1 + 16 + 1 = 18 bytes before the
        // credentials. A plain block has just the one 0.
        std::string expected = encrypted ? u8(0) : "";
        std::array<uint32_t, 4> key{};
        if (encrypted) {
            const std::vector<uint32_t> words = g_game.getProtocolGame()->getXteaKey();
            std::copy(words.begin(), words.end(), key.begin());
            for (const uint32_t word : words) expected += u32(word);
        }
        expected += u8(0) + test.credentials;
        expected.resize(kRsaSize, '\0');
        EXPECT_EQ(block, expected);

        // The next message goes out in the framing the login switched on.
        const size_t loginFrame = 2 + sentFrames().front().lengthField;
        run("g_game.ping()");
        // The length field leaves out its own two bytes, hence the 2 in loginFrame; what follows
        // that offset belongs to the ping. The 1280 row has the third flag on by its version
        // alone, without feature 90.
        GameFraming after{test.version, g_game.getFeature(static_cast<GameFeature>(1)),
                          test.version >= 1200 || g_game.getFeature(static_cast<GameFeature>(90)), encrypted, key};
        ASSERT_TRUE(pollNetworkUntil([&] { return !after.read(sentBytes().substr(loginFrame)).empty(); }));
        EXPECT_EQ(after.read(sentBytes().substr(loginFrame)).front().payload, u8(0x1D));
        g_game.cancelLogin();
    }
}

TEST_F(LoginPacket, ABlockLongerThanTheKeyIsRefusedBeforeAnyByteLeaves)
{
    gameState().clientVersion(1098).protocolVersion(1098).features({static_cast<GameFeature>(2),
                                                                      static_cast<GameFeature>(63)});
    // 18 bytes of zeros and key, 102 for the account, at least 2 for the character and 8 for the
    // password make 130 or more, past the 128 the block holds.
    login(std::string(100, 'a'), "secret");
    ASSERT_TRUE(pollNetworkUntil([] { return g_game.getProtocolGame() == nullptr; }));
    EXPECT_EQ(trail(), "onLoginError:login data too long");
    drainNetwork();
    EXPECT_EQ(peer->received(), "");
}

TEST_F(LoginPacket, AChallengedLoginCarriesTheChallengeAndLeavesNoSecretsBehind)
{
    // Without encryption the credentials go as old servers expect them, with one warning per login.
    gameState().clientVersion(1098).protocolVersion(1098).features({static_cast<GameFeature>(3)});
    login("12345", "secret", "'Knight', 'tok', 'sess'");
    ASSERT_TRUE(connected());
    // The condition is never true, so this polls for the full 50 ms and gives a login sent too
    // early the time to show.
    pollNetworkUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(sentBytes(), "") << "nothing before the challenge";
    const std::string log = capturingLog([&] {
        // Two challenges in one frame, each an opcode, a 32-bit and an 8-bit value; each draws its
        // own login packet.
        serverSends(u8(0x1F) + u32(7) + u8(9) + u8(0x1F) + u32(8) + u8(10));
        ASSERT_TRUE(awaitFrames(2));
    });
    EXPECT_NE(log.find("travel unencrypted"), std::string::npos) << log;
    // First and last match at the same place mean one warning, although two packets went out.
    EXPECT_EQ(log.find("travel unencrypted"), log.rfind("travel unencrypted")) << log;
    const auto frames = sentFrames();
    std::string first = u8(0) + u32(12345) + str("Knight") + str("secret") + u32(7) + u8(9);
    // The second packet keeps account and character; the cleared password still takes its two
    // length bytes.
    std::string second = u8(0) + u32(12345) + str("Knight") + str("") + u32(8) + u8(10);
    first.resize(kRsaSize, '\0');
    second.resize(kRsaSize, '\0');
    EXPECT_EQ(frames[0].payload, head() + first);
    EXPECT_EQ(frames[1].payload, head() + second) << "the password is gone once the first packet left";
}

} // namespace
