/*
 * Checks the raw RSA of Crypt, without padding, against results computed separately with OpenSSL's
 * big numbers. Fresh keys are generated once for the suite and handed to Crypt as decimal text,
 * the way scripts do it. Encryption and decryption work in place, so the tests keep a copy of the
 * input and compare the block with modPow or with that copy. Besides correct results they cover
 * refused blocks, setters called in different orders, and setters given text that is not a number.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/net/crypt.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// A key made by OpenSSL for the test, with its parts as the decimal text scripts give.
struct TestKey
{
    // The order is that of the initializer list in makeKey; swapping fields here would silently
    // mix up the parts, as they share one type.
    std::string n, e, d, p, q;
    int size = 0;
};

// Reads one number of the key by its OpenSSL parameter name and returns it as decimal text.
std::string decimalPart(const EVP_PKEY* key, const char* name)
{
    // Starting from null makes OpenSSL allocate the number, which the caller must then free.
    BIGNUM* number = nullptr;
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &number), 1) << name;
    // The text is allocated by OpenSSL and has to go back through OPENSSL_free; that is a macro,
    // hence the lambda around it.
    const std::unique_ptr<char, void (*)(char*)> text(BN_bn2dec(number), [](char* t) { OPENSSL_free(t); });
    BN_free(number);
    return text.get();
}

TestKey makeKey(unsigned bits)
{
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    EXPECT_EQ(EVP_PKEY_keygen_init(context.get()), 1);
    EXPECT_EQ(EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), static_cast<int>(bits)), 1);
    EXPECT_EQ(EVP_PKEY_keygen(context.get(), &made), 1);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(made, EVP_PKEY_free);
    // The size is in bytes: 1024 bits give 128, the length of a block.
    return {decimalPart(made, OSSL_PKEY_PARAM_RSA_N),       decimalPart(made, OSSL_PKEY_PARAM_RSA_E),
            decimalPart(made, OSSL_PKEY_PARAM_RSA_D),       decimalPart(made, OSSL_PKEY_PARAM_RSA_FACTOR1),
            decimalPart(made, OSSL_PKEY_PARAM_RSA_FACTOR2), static_cast<int>(bits / 8)};
}

Number number(const std::string& decimal)
{
    // With a null pointer BN_dec2bn allocates the number, and the returned Number takes ownership
    // of it.
    BIGNUM* value = nullptr;
    BN_dec2bn(&value, decimal.c_str());
    return Number(value, BN_free);
}

// base^exponent mod modulus as a block of the modulus' size, computed apart from the key.
Bytes modPow(const Bytes& base, const std::string& exponent, const std::string& modulus)
{
    // Scratch space that BN_mod_exp needs for its temporaries.
    const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    const Number m(BN_bin2bn(base.data(), static_cast<int>(base.size()), nullptr), BN_free);
    const Number result(BN_new(), BN_free);
    EXPECT_EQ(BN_mod_exp(result.get(), m.get(), number(exponent).get(), number(modulus).get(), context.get()), 1);
    Bytes block(base.size());
    // Pads with leading zeros up to the block's length and returns that length, or -1 if the
    // number does not fit. The base must therefore be as long as the modulus.
    EXPECT_EQ(BN_bn2binpad(result.get(), block.data(), static_cast<int>(block.size())), static_cast<int>(block.size()));
    return block;
}

// A block below every modulus of its size: the first byte is zero.
Bytes sampleBlock(int size, unsigned char seed)
{
    Bytes block(static_cast<size_t>(size));
    // The cast wraps modulo 256: seed 200 gives 237 at index 1 and 274 - 256 = 18 at index 2.
    // Different seeds give different blocks, and a run can be repeated.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(seed + i * 37);
    block[0] = 0;
    return block;
}

class CryptRsa : public ::testing::Test
{
protected:
    // Key generation is slow, so both keys are made once and shared; the tests only read them.
    static void SetUpTestSuite()
    {
        s_key = makeKey(1024);
        // As long as the first key, so the size alone cannot tell which of the two a Crypt holds.
        s_otherKey = makeKey(1024);
    }

    static void setWholeKey(Crypt& crypt, const TestKey& key)
    {
        crypt.rsaSetPublicKey(key.n, key.e);
        crypt.rsaSetPrivateKey(key.p, key.q, key.d);
    }

    // The error lines logged while the action runs.
    static std::vector<std::string> errorsDuring(const std::function<void()>& action)
    {
        std::vector<std::string> lines;
        // The dispatcher is started before the action and polled after it, while the log callback
        // is still set, so lines that arrive through the dispatcher are counted too.
        g_dispatcher.init();
        g_logger.setOnLog([&lines](Fw::LogLevel level, std::string_view line, int64_t) {
            if (level == Fw::LogError) lines.emplace_back(line);
        });
        action();
        g_dispatcher.poll();
        // The callback refers to the local vector and must be gone before the function returns.
        g_logger.setOnLog(nullptr);
        g_dispatcher.shutdown();
        return lines;
    }

    static inline TestKey s_key;
    static inline TestKey s_otherKey;
};

TEST_F(CryptRsa, EncryptionIsThePublicExponentsPowerModuloN)
{
    Crypt crypt;
    crypt.rsaSetPublicKey(s_key.n, s_key.e);
    ASSERT_EQ(crypt.rsaGetSize(), s_key.size);

    Bytes one(static_cast<size_t>(s_key.size));
    one.back() = 1;
    // Zero and one are their own powers, so those two blocks must come out unchanged; the two
    // samples exercise real arithmetic.
    for (const Bytes& plain :
         {Bytes(static_cast<size_t>(s_key.size)), one, sampleBlock(s_key.size, 1), sampleBlock(s_key.size, 200)}) {
        Bytes block = plain;
        ASSERT_TRUE(crypt.rsaEncrypt(block.data(), static_cast<int>(block.size())));
        EXPECT_EQ(block, modPow(plain, s_key.e, s_key.n));
    }
}

TEST_F(CryptRsa, DecryptionUndoesEncryptionWithLeadingZeroBytesKept)
{
    Crypt crypt;
    setWholeKey(crypt, s_key);

    // A login block starts with a zero byte that the reader checks after decryption; more leading zeros
    // than one must come back too, not be dropped from a shorter number.
    for (const size_t zeros : {1u, 2u, 9u}) {
        Bytes plain = sampleBlock(s_key.size, static_cast<unsigned char>(zeros));
        // With nine zeros the number fills only 119 of the 128 bytes, so decryption must pad it
        // back to the full block.
        std::fill_n(plain.begin(), zeros, 0);
        Bytes block = plain;
        ASSERT_TRUE(crypt.rsaEncrypt(block.data(), s_key.size));
        // Without this check, an encryption and a decryption that both did nothing would pass.
        EXPECT_NE(block, plain);
        ASSERT_TRUE(crypt.rsaDecrypt(block.data(), s_key.size));
        EXPECT_EQ(block, plain) << zeros << " leading zero bytes";
    }

    // A block encrypted elsewhere, with the public exponent alone, decrypts to what was encrypted.
    const Bytes plain = sampleBlock(s_key.size, 77);
    // Encrypting with modPow instead of Crypt rules out two errors in Crypt that cancel each other
    // out.
    Bytes block = modPow(plain, s_key.e, s_key.n);
    ASSERT_TRUE(crypt.rsaDecrypt(block.data(), s_key.size));
    EXPECT_EQ(block, plain);
}

TEST_F(CryptRsa, RefusedBlocksAnswerFalseAndStayUntouched)
{
    Crypt crypt;
    setWholeKey(crypt, s_key);

    struct Case
    {
        const char* what;
        Bytes block;
    };
    const std::vector<Case> cases = {
        {"one byte short", sampleBlock(s_key.size - 1, 3)},
        {"one byte long", sampleBlock(s_key.size + 1, 4)},
        {"empty", Bytes()},
        // The right size, but a number that is not below the modulus.
        {"all ones", Bytes(static_cast<size_t>(s_key.size), 0xff)},
    };
    for (const auto& [what, original] : cases) {
        Bytes block = original;
        // The length is passed as it is, so the first three cases fail on size alone. As a refused
        // call leaves the block unchanged, the same block can serve for the decryption below.
        EXPECT_FALSE(crypt.rsaEncrypt(block.data(), static_cast<int>(block.size()))) << what;
        EXPECT_EQ(block, original) << what;
        EXPECT_FALSE(crypt.rsaDecrypt(block.data(), static_cast<int>(block.size()))) << what;
        EXPECT_EQ(block, original) << what;
    }
}

TEST_F(CryptRsa, TheKeyIsBuiltFromItsPartsInAnyOrder)
{
    // One step is one setter call. OtherPublic brings a modulus that does not belong to the
    // private part used here.
    enum Step
    {
        Public,
        Private,
        OtherPublic
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        // What rsaGetSize must answer once the steps are done, with 0 meaning that no modulus is
        // known.
        int size;
        bool encrypts;
        bool decrypts;
    };
    // Setting p and q does not supply the modulus: it comes from the public part. The last case
    // has a mismatched pair for a while and must still work once the right public part is back.
    const std::vector<Case> cases = {
        {"nothing set", {}, 0, false, false},
        {"public part only", {Public}, s_key.size, true, false},
        {"private part only: no modulus", {Private}, 0, false, false},
        {"public, then private", {Public, Private}, s_key.size, true, true},
        {"private, then public", {Private, Public}, s_key.size, true, true},
        {"public replaced, then set back", {OtherPublic, Private, Public}, s_key.size, true, true},
    };
    for (const auto& c : cases) {
        // A new object per case, so that no key part is carried over from the one before.
        Crypt crypt;
        for (const Step step : c.steps) {
            if (step == Public) crypt.rsaSetPublicKey(s_key.n, s_key.e);
            if (step == Private) crypt.rsaSetPrivateKey(s_key.p, s_key.q, s_key.d);
            if (step == OtherPublic) crypt.rsaSetPublicKey(s_otherKey.n, s_otherKey.e);
        }
        EXPECT_EQ(crypt.rsaGetSize(), c.size) << c.what;

        const Bytes plain = sampleBlock(s_key.size, 11);
        Bytes block = plain;
        EXPECT_EQ(crypt.rsaEncrypt(block.data(), s_key.size), c.encrypts) << c.what;
        if (c.encrypts) {
            EXPECT_EQ(block, modPow(plain, s_key.e, s_key.n)) << c.what;
        }

        // Made without Crypt, so decryption can be tried even in cases where the key cannot
        // encrypt.
        Bytes cipher = modPow(plain, s_key.e, s_key.n);
        EXPECT_EQ(crypt.rsaDecrypt(cipher.data(), s_key.size), c.decrypts) << c.what;
        // A refused decryption must leave the cipher as it was, which is why it is computed again
        // for the comparison.
        EXPECT_EQ(cipher, c.decrypts ? plain : modPow(plain, s_key.e, s_key.n)) << c.what;
    }
}

TEST_F(CryptRsa, APartThatIsNotDecimalLeavesTheKeyAsItWas)
{
    // Several of these would get past a bare BN_dec2bn, which accepts a minus sign and stops at
    // the first character that is not a digit: "12a" would be read as 12.
    const std::vector<std::string> notDecimal = {"", "12a", "-65537", " 65537", "0x10001", "1.5", "65537\n"};
    // Which argument of which setter gets the bad text.
    const std::vector<std::string> places = {"n", "e", "p", "q", "d"};
    for (const auto& bad : notDecimal) {
        for (const auto& place : places) {
            Crypt crypt;
            setWholeKey(crypt, s_key);
            // Just one setter runs per round, chosen by place. Its other arguments are valid parts
            // of the other key, so a setter that stored them before noticing the bad one would
            // change the results below.
            const auto errors = errorsDuring([&] {
                if (place == "n") crypt.rsaSetPublicKey(bad, s_otherKey.e);
                if (place == "e") crypt.rsaSetPublicKey(s_otherKey.n, bad);
                if (place == "p") crypt.rsaSetPrivateKey(bad, s_otherKey.q, s_otherKey.d);
                if (place == "q") crypt.rsaSetPrivateKey(s_otherKey.p, bad, s_otherKey.d);
                if (place == "d") crypt.rsaSetPrivateKey(s_otherKey.p, s_otherKey.q, bad);
            });
            const std::string label = "'" + bad + "' as " + place;
            // One log line per refused call, whichever argument was bad.
            EXPECT_EQ(errors.size(), 1u) << label;

            const Bytes plain = sampleBlock(s_key.size, 5);
            Bytes block = plain;
            // Encryption shows that n and e are still the first key's, and the decryption after it
            // shows the same for the private part.
            ASSERT_TRUE(crypt.rsaEncrypt(block.data(), s_key.size)) << label;
            EXPECT_EQ(block, modPow(plain, s_key.e, s_key.n)) << label;
            ASSERT_TRUE(crypt.rsaDecrypt(block.data(), s_key.size)) << label;
            EXPECT_EQ(block, plain) << label;
        }
    }
}

} // namespace
