/*
 * Runs Lua snippets against g_crypt to check that the bindings reach the C++ object and pass
 * values and errors through. Scripts append their results to the trail table, which the test then
 * compares as one line of words separated by spaces. The RSA test goes on in C++ with the same
 * global object, using the key the script has set.
 */
#include "framework/net/crypt.h"
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

class CryptScript : public ScriptTest
{
};

TEST_F(CryptScript, ScriptsReachTheEightFunctions)
{
    // A name that is not bound would give "nil" here.
    for (const char* name : {"genUUID", "setMachineUUID", "getMachineUUID", "encrypt", "decrypt", "rsaSetPublicKey",
                             "rsaSetPrivateKey", "rsaGetSize"})
        EXPECT_EQ(eval(std::string("type(g_crypt.") + name + ")"), "function") << name;
}

TEST_F(CryptScript, ScriptsObfuscateAndTakeBackTheirSettings)
{
    run(R"(
        local uuid = g_crypt.getMachineUUID()
        table.insert(trail, tostring(g_crypt.setMachineUUID(uuid)))
        table.insert(trail, tostring(g_crypt.getMachineUUID() == uuid))
        for _, flag in ipairs({false, true}) do
            local stored = g_crypt.encrypt('secret', flag)
            table.insert(trail, g_crypt.decrypt(stored, flag))
            table.insert(trail, '[' .. g_crypt.decrypt(stored, not flag) .. ']')
        end
        table.insert(trail, tostring(#g_crypt.genUUID()))
        local ok, message = pcall(g_crypt.setMachineUUID, g_crypt.encrypt(string.rep('z', 36), false))
        table.insert(trail, tostring(ok))
        invalidMessage = message
    )");
    // The loop adds "secret []" once per flag: the same flag restores the text, the other one
    // gives an empty string. The 36 is the length of a UUID in text form.
    EXPECT_EQ(trail(), "true true secret [] secret [] 36 false");
    // The 36 z's have a UUID's length but not its form, and the C++ failure must reach pcall as a
    // message.
    EXPECT_NE(eval("invalidMessage").find("not a UUID"), std::string::npos) << eval("invalidMessage");
}

TEST_F(CryptScript, ScriptsSetTheRsaKey)
{
    // 3233 = 61 * 53; the key's parts as decimal text, as a login module gives them.
    run(R"(
        table.insert(trail, g_crypt.rsaGetSize())
        g_crypt.rsaSetPrivateKey('61', '53', '2753')
        table.insert(trail, g_crypt.rsaGetSize())
        g_crypt.rsaSetPublicKey('3233', '17')
        table.insert(trail, g_crypt.rsaGetSize())
        g_crypt.rsaSetPublicKey('not a number', '17')
        table.insert(trail, g_crypt.rsaGetSize())
    )");
    // The private part alone brings no modulus, so the size stays 0. 3233 needs 12 bits, hence 2
    // bytes, and the rejected text leaves that as it was.
    EXPECT_EQ(trail(), "0 0 2 2");
    unsigned char block[2] = {0x00, 0x41}; // 65
    ASSERT_TRUE(g_crypt.rsaEncrypt(block, 2));
    // 2790 is 0x0AE6, so the block now holds 0x0A and 0xE6, high byte first.
    EXPECT_EQ(block[0] << 8 | block[1], 2790); // 65^17 mod 3233
    ASSERT_TRUE(g_crypt.rsaDecrypt(block, 2));
    EXPECT_EQ(block[0] << 8 | block[1], 65);
}

} // namespace
