#include "framework/core/assets/assetcontainer.h"
#include "framework/core/assets/obfuscatedtext.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/hex.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// One message serves for changed bytes and for a wrong passphrase, because a tag that does not
// match cannot tell the two apart.
const std::string kAuthFailure = "asset decryption failed: authentication tag mismatch or wrong key";

std::string hex(const AssetContainer::Key& key)
{
    return stdext::to_hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// Turns the outcome of a decryption into text that a test can compare: the message of the
// exception, or "no error" when decrypt returns. Only stdext::exception is caught, so an exception
// of an unrelated type fails the test.
std::string decryptError(std::string_view container, std::string_view passphrase)
{
    try {
        AssetContainer::decrypt(container, passphrase);
    } catch (const stdext::exception& e) {
        return e.what();
    }
    return "no error";
}

// The key depends on the passphrase alone, with no salt, so it is the same for each container. The
// fixed digests pin the derivation, because a change to it would leave existing containers
// unreadable.
TEST(AssetContainer, KeyIsBlake2b256OfThePassphrase)
{
    // Digests of `b2sum -l 256`.
    struct Case
    {
        const char* passphrase;
        const char* digest;
    };
    for (const auto& [passphrase, digest] :
         std::vector<Case>{{"", "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
                           {"abc", "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
                           {"The quick brown fox jumps over the lazy dog",
                            "01718cec35cd3d796dd00020e0bfecb473ad23457d063b75eff29c0ffa2e58a9"}})
        EXPECT_EQ(hex(AssetContainer::deriveAssetKey(passphrase)), digest) << passphrase;
}

TEST(AssetContainer, HChaCha20MatchesTheXChaChaDraftAndLibsodium)
{
    // draft-irtf-cfrg-xchacha, section 2.2.1.
    std::array<uint8_t, 32> key;
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i);
    const std::array<uint8_t, 16> input{0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x4a,
                                        0x00, 0x00, 0x00, 0x00, 0x31, 0x41, 0x59, 0x27};
    std::array<uint8_t, 32> output;
    AssetContainer::hchacha20(key, input, output);
    EXPECT_EQ(hex(output), "82413b4227b27bfed30e42508a877d73a0f9e4d58a74a853c12ec41326d3ecdc");

    // sodium_init gives 0 on the first call, 1 when the library is already initialised and -1 on
    // failure, so 1 has to pass as well.
    ASSERT_GE(sodium_init(), 0);
    // One published vector could match by luck in a faulty rotation or word order, so random keys
    // and inputs are compared with libsodium's result too.
    for (int round = 0; round < 64; ++round) {
        std::array<uint8_t, 16> randomInput;
        randombytes_buf(key.data(), key.size());
        randombytes_buf(randomInput.data(), randomInput.size());
        std::array<uint8_t, 32> expected;
        // The null pointer selects the standard ChaCha constants.
        crypto_core_hchacha20(expected.data(), randomInput.data(), key.data(), nullptr);
        AssetContainer::hchacha20(key, randomInput, output);
        ASSERT_EQ(hex(output), hex(expected)) << round;
    }
}

TEST(AssetContainer, ContainersAreXChaCha20Poly1305AsLibsodiumMakesThem)
{
    const std::string plaintext = "sprite sheet bytes \x01\x02\x03";
    const std::string container = AssetContainer::encrypt(plaintext, "pass");
    // The 40 extra bytes are the nonce of 24 and the tag of 16.
    ASSERT_EQ(container.size(), plaintext.size() + 40);

    const auto key = AssetContainer::deriveAssetKey("pass");
    const auto* bytes = reinterpret_cast<const unsigned char*>(container.data());
    std::string opened(plaintext.size(), '\0');
    unsigned long long openedSize = 0;
    // libsodium expects the ciphertext with the tag right behind it, so it gets all that follows
    // the nonce, and the nonce itself from the container's start. No additional data is
    // authenticated.
    ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(opened.data()), &openedSize,
                                                         nullptr, bytes + 24, container.size() - 24, nullptr, 0, bytes,
                                                         key.data()),
              0);
    EXPECT_EQ(opened, plaintext);

    // And the other way round: a container made by libsodium opens here.
    std::string sealed(24 + plaintext.size() + 16, '\0');
    // Filled in the same layout as encrypt uses: the random nonce in the first 24 bytes, then the
    // ciphertext and tag that libsodium writes from offset 24.
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, 24);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + 24, &sealedSize,
                                               reinterpret_cast<const unsigned char*>(plaintext.data()),
                                               plaintext.size(), nullptr, 0, nullptr, out, key.data());
    EXPECT_EQ(AssetContainer::decrypt(sealed, "pass"), plaintext);
}

TEST(AssetContainer, RoundTripsWithFreshNonces)
{
    for (const std::string& plaintext : {std::string(), std::string("x"), std::string(100000, '\xAB')}) {
        const std::string first = AssetContainer::encrypt(plaintext, "secret");
        const std::string second = AssetContainer::encrypt(plaintext, "secret");
        // Equal text under an equal key must still get another nonce. ChaCha20 would otherwise
        // produce the same keystream twice, and two containers would reveal the XOR of their
        // plaintexts.
        EXPECT_NE(first.substr(0, 24), second.substr(0, 24));
        EXPECT_NE(first, second);
        EXPECT_EQ(AssetContainer::decrypt(first, "secret"), plaintext);
        EXPECT_EQ(AssetContainer::decrypt(second, "secret"), plaintext);
    }
}

TEST(AssetContainer, FortyBytesHoldAnEmptyPlaintextAndFewerAreRefused)
{
    const std::string empty = AssetContainer::encrypt("", "secret");
    ASSERT_EQ(empty.size(), 40u);
    EXPECT_EQ(AssetContainer::decrypt(empty, "secret"), "");
    // A container that is too short gets a message with its length instead of the authentication
    // error, since 39 bytes cannot even hold the nonce and the tag.
    EXPECT_EQ(decryptError(empty.substr(0, 39), "secret"),
              "asset decryption failed: the container has 39 bytes, fewer than the 40 of its nonce and tag");
    EXPECT_THAT(decryptError("", "secret"), HasSubstr("has 0 bytes"));
}

TEST(AssetContainer, AnyChangedByteOrWrongPassphraseFailsAuthentication)
{
    const std::string container = AssetContainer::encrypt("0123456789", "secret");
    // The ten digits give a container of 50 bytes, so the loop passes through nonce, ciphertext
    // and tag, flipping the lowest and then the highest bit of each byte.
    for (size_t i = 0; i < container.size(); ++i) {
        for (const uint8_t flip : {0x01, 0x80}) {
            std::string tampered = container;
            tampered[i] = static_cast<char>(tampered[i] ^ flip);
            ASSERT_EQ(decryptError(tampered, "secret"), kAuthFailure) << "byte " << i;
        }
    }
    EXPECT_EQ(decryptError(container, "Secret"), kAuthFailure);
    EXPECT_EQ(decryptError(container, ""), kAuthFailure);
    // An appended byte must not be ignored: the length of the container is covered by the
    // authentication as well.
    EXPECT_EQ(decryptError(container + "x", "secret"), kAuthFailure);
}

TEST(AssetContainer, MarkedFilesMustDecryptAndOthersAreReadAsTheyAre)
{
    const std::string marker(AssetContainer::marker());
    ASSERT_FALSE(marker.empty());
    const std::string marked = marker + AssetContainer::encrypt("plain asset", "secret");
    EXPECT_EQ(AssetContainer::readAsset(marked, "secret"), "plain asset");
    EXPECT_EQ(AssetContainer::readAsset(marker + AssetContainer::encrypt("", "secret"), "secret"), "");

    // Once the marker is there, the rest has to be a valid container, as returning the raw bytes
    // would pass damage off as an asset. The three cases leave nothing after the marker, 39 bytes
    // where 40 are the least, and a container without its last tag byte.
    for (const std::string& broken : {marker, marker + std::string(39, 'x'), marked.substr(0, marked.size() - 1)})
        EXPECT_THROW(AssetContainer::readAsset(broken, "secret"), stdext::exception) << broken.size();
    EXPECT_THROW(AssetContainer::readAsset(marked, "other"), stdext::exception);

    const std::string unmarked39(39, 'q');
    // Without the marker the bytes come back unchanged, the empty file included; being too short
    // for a container is no error here.
    for (const std::string& plain : {std::string(), unmarked39, std::string("PNG image data, long enough to pass 40")})
        EXPECT_EQ(AssetContainer::readAsset(plain, "secret"), plain);
}

TEST(AssetContainer, BuiltInTextsAreNotStoredInThePlain)
{
    // On Linux this path leads to the running executable, so the search covers the constants as
    // they were built into it.
    const std::string executable = readWholeFile("/proc/self/exe");
    // An empty read would let both searches below pass without having looked at anything.
    ASSERT_GT(executable.size(), 0u);
    EXPECT_EQ(executable.find(AssetContainer::marker()), std::string::npos);
    EXPECT_EQ(executable.find(AssetContainer::builtInPassphrase()), std::string::npos);
    EXPECT_GE(AssetContainer::builtInPassphrase().size(), 32u);
}

TEST(AssetContainer, DeobfuscationXorsWithTheConstantLeastSignificantByteFirst)
{
    char buffer[11] = "abcdefghij";
    deobfuscateText(buffer, sizeof(buffer), 0x0102030405060708ULL);
    // The constant's bytes are used from 08 down to 01 and then start over, so index 8 is XORed
    // with 8 again. The terminating zero at index 10 takes part and becomes 6.
    const uint8_t expected[11] = {'a' ^ 8, 'b' ^ 7, 'c' ^ 6, 'd' ^ 5, 'e' ^ 4, 'f' ^ 3,
                                  'g' ^ 2, 'h' ^ 1, 'i' ^ 8, 'j' ^ 7, 0 ^ 6};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof(buffer)), 0);
    // XOR with the same constant undoes itself, so a second pass brings back the text and its
    // terminator.
    deobfuscateText(buffer, sizeof(buffer), 0x0102030405060708ULL);
    EXPECT_STREQ(buffer, "abcdefghij");
}

// Being constexpr, the object has its stored bytes made at compile time and can serve as a
// template argument of restoredText.
constexpr ObfuscatedText<16, 0x1122334455667788ULL> kSample("hidden text");

TEST(AssetContainer, ObfuscatedTextsRestoreOnEveryThread)
{
    EXPECT_NE(std::string_view(kSample.stored().data(), 11), "hidden text");
    EXPECT_EQ(restoredText<kSample>(), "hidden text");
    EXPECT_EQ(restoredText<kSample>(), "hidden text"); // restored once, not flipped back
    std::string seen;
    // The text has to be readable on a thread that has not asked for it before. It is assigned to
    // a std::string that outlives the thread, and join makes reading it afterwards free of a race.
    std::thread([&] { seen = restoredText<kSample>(); }).join();
    EXPECT_EQ(seen, "hidden text");
}

TEST(AssetContainer, ResourceManagerDecryptsWithTheConfiguredPassphrase)
{
    const std::string marker(AssetContainer::marker());
    // encryptAsset returns the bare container, so the marker is put in front of it here;
    // decryptAsset goes by that marker.
    const std::string builtIn = marker + g_resources.encryptAsset("built in", AssetContainer::builtInPassphrase());
    const std::string custom = marker + g_resources.encryptAsset("custom", "from config.ini");
    EXPECT_EQ(g_resources.decryptAsset(builtIn), "built in");
    EXPECT_THROW(g_resources.decryptAsset(custom), stdext::exception);

    // A configured passphrase replaces the built-in one and is not tried in addition to it, so the
    // asset that opened before now has to fail.
    g_resources.setAssetContainerSettings({"from config.ini"});
    EXPECT_EQ(g_resources.decryptAsset(custom), "custom");
    EXPECT_THROW(g_resources.decryptAsset(builtIn), stdext::exception);
    // The setting lives in a global object, so the default is put back; later tests in the same
    // process would otherwise run with the custom passphrase.
    g_resources.setAssetContainerSettings({});
    EXPECT_EQ(g_resources.decryptAsset("unmarked"), "unmarked");
}

// Gives each test a temporary directory of its own, as gtest makes a new fixture object for each
// test. marked checks that a file carries the marker and returns its decrypted text; it works only
// for files encrypted with "tool pass".
class AssetDirectory : public testing::Test
{
protected:
    std::string marked(const fs::path& file) const
    {
        const std::string content = readWholeFile(file);
        EXPECT_TRUE(AssetContainer::carriesMarker(content)) << file;
        return AssetContainer::readAsset(content, "tool pass");
    }

    TempDir dir;
};

TEST_F(AssetDirectory, EncryptsEveryFileButSkippedOnesInPlace)
{
    const auto sprites = dir.write("sprites.dat", "sprite data");
    const auto nested = dir.write("things/deep/items.otb", std::string(5000, 'i'));
    // Together with music.ogg this shows that the skipped extensions are matched by case: .OGG is
    // encrypted, .ogg is left alone.
    const auto upper = dir.write("x.OGG", "case matters");
    const auto empty = dir.write("empty.bin", "");
    const auto music = dir.write("music.ogg", "ogg data");
    const auto xml = dir.write("a.xml", "<xml/>");
    const auto log = dir.write("sub/x.log", "log");
    // Set to a definite mode because each file is replaced by a new one, which would not take over
    // the old permissions by itself.
    fs::permissions(sprites, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    AssetContainer::encryptAssetsInDirectory(dir.path(), "tool pass");

    EXPECT_EQ(marked(sprites), "sprite data");
    EXPECT_EQ(marked(nested), std::string(5000, 'i'));
    EXPECT_EQ(marked(upper), "case matters");
    EXPECT_EQ(marked(empty), "");
    EXPECT_EQ(readWholeFile(music), "ogg data");
    EXPECT_EQ(readWholeFile(xml), "<xml/>");
    EXPECT_EQ(readWholeFile(log), "log");
    EXPECT_EQ(fs::status(sprites).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A second run finds every file marked and changes nothing.
    const std::string before = readWholeFile(sprites);
    AssetContainer::encryptAssetsInDirectory(dir.path(), "tool pass");
    // Encrypting again would draw a new nonce and change the bytes, so equality proves that the
    // marked file was left alone.
    EXPECT_EQ(readWholeFile(sprites), before);
    EXPECT_EQ(marked(nested), std::string(5000, 'i'));

    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 7u); // no temporary file left behind
}

TEST_F(AssetDirectory, FailureLeavesEveryFileWholeOldOrNew)
{
    dir.write("a.dat", "first");
    dir.write("b.dat", "second");
    // The temporary name beside this file is longer than a file name may be, so its replacement fails.
    const std::string longName = std::string(250, 'l') + ".dat";
    // The name has 254 bytes, which fits the usual Linux limit of 255 and leaves room for only one
    // more character.
    dir.write(longName, "cannot be replaced");

    EXPECT_THROW(AssetContainer::encryptAssetsInDirectory(dir.path(), "tool pass"), stdext::exception);

    EXPECT_EQ(readWholeFile(dir / longName), "cannot be replaced");
    size_t files = 0;
    // Directory order is unspecified, so a.dat and b.dat may come before or after the failing
    // file. Either may therefore be encrypted or untouched, but each must be whole.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        ++files;
        const std::string content = readWholeFile(entry.path());
        if (AssetContainer::carriesMarker(content)) {
            const std::string plain = AssetContainer::readAsset(content, "tool pass");
            EXPECT_TRUE(plain == "first" || plain == "second") << plain;
        } else {
            EXPECT_TRUE(content == "first" || content == "second" || content == "cannot be replaced") << content;
        }
    }
    // Three files as before: the failed run leaves no temporary file and loses none.
    EXPECT_EQ(files, 3u);
}

TEST_F(AssetDirectory, RefusesWhatIsNotADirectory)
{
    const auto file = dir.write("file.txt", "x");
    EXPECT_THROW(AssetContainer::encryptAssetsInDirectory(file, "p"), stdext::exception);
    EXPECT_THROW(AssetContainer::encryptAssetsInDirectory(dir / "missing", "p"), stdext::exception);
    // A path to a single file is refused, not taken as one asset to encrypt, so the file keeps its
    // content.
    EXPECT_EQ(readWholeFile(file), "x");
}

} // namespace
