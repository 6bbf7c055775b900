#include "framework/net/crypt.h"
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"
#include "messagetesting.h"
#include "support/errorof.h"

#include <memory>
#include <openssl/bn.h>

namespace {

using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using NumberContext = std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)>;

Number freshNumber()
{
    return Number(BN_new(), BN_free);
}

std::string decimalText(const BIGNUM* number)
{
    char* text = BN_bn2dec(number);
    std::string out(text);
    OPENSSL_free(text);
    return out;
}

// A 1024-bit key from two fresh 512-bit primes: n = pq, e = 65537, d = e^-1 mod (p-1)(q-1).
struct LoginKey
{
    Number n = freshNumber(), e = freshNumber(), d = freshNumber();
    std::string decimalN, decimalE, decimalD, decimalP, decimalQ;

    LoginKey()
    {
        const NumberContext context(BN_CTX_new(), BN_CTX_free);
        const Number p = freshNumber(), q = freshNumber(), phi = freshNumber(), p1 = freshNumber(), q1 = freshNumber();
        BN_set_word(e.get(), 65537);
        do {
            BN_generate_prime_ex(p.get(), 512, 0, nullptr, nullptr, nullptr);
            BN_generate_prime_ex(q.get(), 512, 0, nullptr, nullptr, nullptr);
            BN_mul(n.get(), p.get(), q.get(), context.get());
            BN_sub(p1.get(), p.get(), BN_value_one());
            BN_sub(q1.get(), q.get(), BN_value_one());
            BN_mul(phi.get(), p1.get(), q1.get(), context.get());
        } while (BN_num_bytes(n.get()) != 128 || !BN_mod_inverse(d.get(), e.get(), phi.get(), context.get()));
        decimalN = decimalText(n.get()), decimalE = decimalText(e.get()), decimalD = decimalText(d.get());
        decimalP = decimalText(p.get()), decimalQ = decimalText(q.get());
    }

    // block^exponent mod n, as many bytes as n has.
    std::string power(const std::string& block, const BIGNUM* exponent) const
    {
        const NumberContext context(BN_CTX_new(), BN_CTX_free);
        const Number base(
            BN_bin2bn(reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()), nullptr),
            BN_free);
        const Number result = freshNumber();
        BN_mod_exp(result.get(), base.get(), exponent, n.get(), context.get());
        std::string out(static_cast<size_t>(BN_num_bytes(n.get())), '\0');
        BN_bn2binpad(result.get(), reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
        return out;
    }
};

constexpr size_t kBlockSize = 128;

// A block below the modulus, whose top byte is at least 0x80: it starts with the given byte, below that.
std::string loginBlock(char first)
{
    std::string out(kBlockSize, '\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(i * 37 + 11);
    out[0] = first;
    return out;
}

// g_crypt holds the test's key; ctest runs each test in a process of its own, so no other test sees it.
class MessageRsa : public MessageLayoutTest
{
protected:
    static void SetUpTestSuite()
    {
        s_key = std::make_unique<LoginKey>();
        g_crypt.rsaSetPublicKey(s_key->decimalN, s_key->decimalE);
        g_crypt.rsaSetPrivateKey(s_key->decimalP, s_key->decimalQ, s_key->decimalD);
    }
    static void TearDownTestSuite() { s_key.reset(); }

    static std::shared_ptr<InputMessage> holding(const std::string& content)
    {
        auto message = std::make_shared<InputMessage>();
        message->fillBuffer(reinterpret_cast<const uint8_t*>(content.data()), static_cast<uint16_t>(content.size()));
        return message;
    }

    inline static std::unique_ptr<LoginKey> s_key;
};

INSTANTIATE_TEST_SUITE_P(Layouts, MessageRsa, kMessageLayouts);

TEST_P(MessageRsa, EncryptionReplacesTheLastBlockWithItsPowerOfE)
{
    ASSERT_EQ(g_crypt.rsaGetSize(), static_cast<int>(kBlockSize));
    OutputMessage message;
    message.addU8(0x0A);
    message.addString("account");
    const std::string plain = loginBlock(0);
    message.addBytes(plain);
    message.encryptRsa();
    EXPECT_EQ(message.getBuffer(), bytes({0x0A, 7, 0}) + "account" + s_key->power(plain, s_key->e.get()));
    EXPECT_EQ(message.getWritePos(), header() + 10 + kBlockSize);
}

TEST_P(MessageRsa, EncryptionRefusesABlockOutsideTheMessage)
{
    struct Case
    {
        const char* name;
        std::function<void(OutputMessage&)> prepare;
        std::string error;
    };
    const std::string insufficient = "insufficient bytes in buffer to encrypt";
    const std::vector<Case> cases = {
        {"one byte short", [](OutputMessage& m) { m.addBytes(loginBlock(0).substr(1)); }, insufficient},
        // The size says the block is there, but the write position, where it ends, is the message's start:
        // the block would begin in front of the array.
        {"size without bytes", [](OutputMessage& m) { m.setMessageSize(kBlockSize); }, insufficient},
        {"write position moved back",
         [](OutputMessage& m) {
             m.addBytes(loginBlock(0));
             m.setWritePos(static_cast<uint16_t>(m.getWritePos() - 1));
         },
         insufficient},
        // Not below the modulus: the key refuses it.
        {"refused by the key", [](OutputMessage& m) { m.addBytes(std::string(kBlockSize, '\xFF')); },
         "rsa encryption failed"},
    };
    for (const auto& [name, prepare, error] : cases) {
        OutputMessage message;
        prepare(message);
        const std::string before = message.getBuffer();
        EXPECT_EQ(errorOf([&] { message.encryptRsa(); }), error) << name;
        EXPECT_EQ(message.getBuffer(), before) << name;
    }
}

TEST_P(MessageRsa, DecryptionRestoresTheBlockAndTakesItsLeadingZero)
{
    struct Case
    {
        char first;
        bool accepted;
    };
    for (const auto& [first, accepted] : std::vector<Case>{{0, true}, {1, false}, {0x7F, false}}) {
        const std::string plain = loginBlock(first);
        const auto message = holding(bytes({0x0F}) + s_key->power(plain, s_key->e.get()) + "tail");
        message->getU8();
        EXPECT_EQ(message->decryptRsa(kBlockSize), accepted) << int{first};
        // The first byte was read either way; the rest is the plain block, then what followed it.
        EXPECT_EQ(message->getReadSize(), 2) << int{first};
        EXPECT_EQ(message->getBuffer(), bytes({0x0F}) + plain + "tail") << int{first};
    }
}

TEST_P(MessageRsa, DecryptionOfAnotherSizeIsRefusedAndLeavesTheBytes)
{
    const std::string cipher = s_key->power(loginBlock(0), s_key->e.get());
    const auto message = holding(cipher);
    EXPECT_FALSE(message->decryptRsa(kBlockSize - 1));
    EXPECT_EQ(message->getReadSize(), 0);
    EXPECT_EQ(message->getBuffer(), cipher);
    // Past the message's end it is the read error.
    const auto shorter = holding(cipher.substr(1));
    EXPECT_TRUE(
        errorOf([&] { shorter->decryptRsa(kBlockSize); }).starts_with("InputMessage eof reached (zadano 128 B"));
}

} // namespace
