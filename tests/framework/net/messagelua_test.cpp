/*
 * Checks the message classes as Lua scripts see them: which functions are bound, what a new
 * message holds, how bytes pass from an OutputMessage to an InputMessage, and how native errors
 * arrive in a script. Each test runs Lua code through run(), which leaves its results in global
 * variables, and then reads them back as text through eval(). The positions expected here count 8
 * header bytes in front of the message.
 */
#include "support/scriptfixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using MessageScripts = ScriptTest;

TEST_F(MessageScripts, ReadingAnEmptyMessageRaisesTheEofError)
{
    // pcall turns the native error into values, and both are stored in globals so that the later
    // eval calls can see them.
    run("ok, err = pcall(function() return InputMessage.create():getU8() end)");
    EXPECT_EQ(eval("ok"), "false");
    // Only the text up to the first line break is compared; what follows it is left open.
    EXPECT_TRUE(eval("err").starts_with(
        "C++ call failed: InputMessage eof reached (zadano 1 B, readPos 8, headerPos 8, messageSize 0, unread 0)\n"))
        << eval("err");
}

TEST_F(MessageScripts, EachCreateMakesANewEmptyMessage)
{
    for (const char* type : {"InputMessage", "OutputMessage"}) {
        run(std::string("a, b = ") + type + ".create(), " + type + ".create()");
        // rawequal compares the objects themselves and ignores any __eq metamethod, so two equal
        // but separate messages still count as different.
        EXPECT_EQ(eval("rawequal(a, b)"), "false") << type;
        EXPECT_EQ(eval("a:getMessageSize()"), "0") << type;
        EXPECT_EQ(eval("a:getClassName()"), type);
    }
}

TEST_F(MessageScripts, TheBoundNames)
{
    struct Owner
    {
        const char* table;
        std::vector<const char*> names;
    };
    // A name that is missing from the binding evaluates to "nil" and fails with its table and
    // name. The list has to follow the binding when a function is renamed or removed.
    const std::vector<Owner> owners = {
        {"InputMessage",
         {"create", "setBuffer", "getBuffer", "skipBytes", "getU8", "getU16", "getU32", "getU64", "getString", "peekU8",
          "peekU16", "peekU32", "peekU64", "getReadSize", "getUnreadSize", "getMessageSize", "eof"}},
        {"OutputMessage",
         {"create", "setBuffer", "getBuffer", "reset", "addU8", "addU16", "addU32", "addU64", "addString", "addBytes",
          "addPaddingBytes", "getMessageSize", "setMessageSize", "getWritePos", "setWritePos"}},
    };
    for (const auto& [table, names] : owners)
        for (const char* name : names)
            EXPECT_EQ(eval(std::string("type(") + table + "." + name + ")"), "function") << table << "." << name;
    // The framing's own operations stay native.
    for (const char* hidden : {"InputMessage.getDouble", "InputMessage.readChecksum", "OutputMessage.writeChecksum",
                               "OutputMessage.addPaddingCount", "OutputMessage.canWrite"})
        EXPECT_EQ(eval(std::string("type(") + hidden + ")"), "nil") << hidden;
}

TEST_F(MessageScripts, AScriptBuildsAMessageAndHandsItsBytesOn)
{
    // In the raw literal the \0 reaches Lua as an escape, so the string added there has three
    // bytes with a NUL in the middle.
    run(R"(
        out = OutputMessage.create()
        out:addU8(0xFE)
        out:addU16(0x1234)
        out:addU32(0x12345678)
        out:addU64(2^40 + 1)
        out:addString('a\0c')
        out:addBytes('xy')
        out:addPaddingBytes(2, 0x41)
    )");
    // 1 + 2 + 4 + 8 bytes for the numbers, 2 + 3 for the string with its length, 2 raw bytes and 2
    // of padding make 24. The write position adds the 8 header bytes: 32.
    EXPECT_EQ(eval("out:getMessageSize()"), "24");
    EXPECT_EQ(eval("out:getWritePos()"), "32");
    // The explicit length keeps the NUL bytes in the string. The literal is split before "a"
    // because that letter is a hex digit and would otherwise be read as part of the \x00 escape.
    const std::string expected("\xFE\x34\x12\x78\x56\x34\x12\x01\x00\x00\x00\x00\x01\x00\x00\x03\x00"
                               "a\0cxyAA",
                               24);
    EXPECT_EQ(eval("out:getBuffer()"), expected);

    run(R"(
        msg = InputMessage.create()
        msg:setBuffer(out:getBuffer())
    )");
    // The read position stays behind the bytes that were set.
    EXPECT_EQ(eval("msg:getUnreadSize() .. ' ' .. msg:getReadSize() .. ' ' .. tostring(msg:eof())"), "0 24 true");
    EXPECT_EQ(eval("msg:getBuffer() == out:getBuffer()"), "true");
}

TEST_F(MessageScripts, TheSettersRaiseForValuesOutsideTheArray)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    // Position 7 lies inside the header, and size 65529 would end at 8 + 65529 = 65537, one past
    // the array. A string of 65534 bytes passes the length check, but with its 2 length bytes it
    // needs 65536 from position 8 and does not fit.
    for (const auto& [call, error] : std::vector<Case>{
             {"m:setWritePos(7)", "OutputMessage max buffer size reached"},
             {"m:setMessageSize(65529)", "OutputMessage max buffer size reached"},
             {"m:addString(string.rep('s', 65537))", "string length > 65536"},
             {"m:addString(string.rep('s', 65534))", "OutputMessage max buffer size reached"},
         }) {
        run(std::string("m = OutputMessage.create(); ok, err = pcall(function() ") + call + " end)");
        EXPECT_EQ(eval("ok"), "false") << call;
        EXPECT_TRUE(eval("err").starts_with(std::string("C++ call failed: ") + error + "\n"))
            << call << ": " << eval("err");
        // The failed call must leave the message as new. For addString this also means that no
        // length bytes stay behind without their text.
        EXPECT_EQ(eval("m:getWritePos() .. ' ' .. m:getMessageSize()"), "8 0") << call;
    }
    // The highest accepted values: 8 + 65528 is exactly 65536, and 65535 is the last index of the
    // array.
    run("m = OutputMessage.create(); m:setMessageSize(65528); m:setWritePos(65535)");
    EXPECT_EQ(eval("m:getWritePos() .. ' ' .. m:getMessageSize()"), "65535 65528");
}

} // namespace
