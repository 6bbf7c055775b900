// The login's answer as the demo's scripts take it (data/startscreen/entergame.lua): a login server may send
// anything, so a character enters the list only with a name and a world of the answer that has a name, an
// address and a port; what cannot be read gives a message instead.
#include "support/scriptfixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Each test begins with login number 1 under way, since the setup loads the demo's own script and
// logs in once. The tests then play the server, handing answers to the script under that number,
// and read from the trail what the player would have been shown.
class DemoEnterGame : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        const char* source = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        const std::filesystem::path data = std::filesystem::path(source ? source : ".") / "data";
        // What the login talks to, recorded instead of shown: the server's settings, the HTTP login, the
        // message window and the character list.
        run(R"(
            Demo = { log = function() end }
            DemoServer = { loginPath = "/login", get = function() return { host = "127.0.0.1", port = 7171 } end }
            LoginHttp = { create = function() return { httpLogin = function() end } end }
            StartScreen = { showMessage = function(title, text) trail[#trail + 1] = title .. ": " .. text end }
            CharacterList = { show = function(entries)
              for _, e in ipairs(entries) do
                trail[#trail + 1] = string.format("%s@%s/%s:%d", e.name, e.worldName, e.host, e.port)
              end
            end }
        )");
        // The recorded tables and the JSON library come before the script that uses them.
        run(readWholeFile(data / "corelib/json.lua"));
        run(readWholeFile(data / "startscreen/entergame.lua"));
        // The recorded httpLogin does nothing, so the only answers are those the tests give.
        run("EnterGame.login('demo', 'demo')");
    }
};

// The port differs from the 7171 of the recorded server settings, so a listed 7172 can only have
// come from the answer.
constexpr const char* kWorld = R"([{"id":0,"name":"demo","externaladdress":"127.0.0.1","externalport":7172}])";

TEST_F(DemoEnterGame, OnlyCharactersWithANameAndAWholeWorldOfTheAnswerAreListed)
{
    // In the second case the five characters are, in order, one of an unknown world, one whose
    // name is a number, one without a name, a bare text and a good one. Only the last is listed,
    // so a bad entry is dropped without spoiling the rest. When none is left, a message takes the
    // list's place.
    const struct
    {
        const char* name;
        std::string worlds;
        std::string characters;
        const char* listed;
    } cases[] = {
        {"a whole answer", kWorld, R"([{"worldid":0,"name":"Demo"}])", "Demo@demo/127.0.0.1:7172"},
        {"the good beside the bad", kWorld,
         R"([{"worldid":1,"name":"Elsewhere"},{"worldid":0,"name":7},{"worldid":0},"Demo",{"worldid":0,"name":"Ok"}])",
         "Ok@demo/127.0.0.1:7172"},
        {"a port beyond 65535", R"([{"id":0,"name":"w","externaladdress":"h","externalport":70000}])",
         R"([{"worldid":0,"name":"Demo"}])", "No characters: This account has no character that can enter a world."},
        {"a port with a fraction", R"([{"id":0,"name":"w","externaladdress":"h","externalport":7172.5}])",
         R"([{"worldid":0,"name":"Demo"}])", "No characters: This account has no character that can enter a world."},
        {"an address that is no text", R"([{"id":0,"name":"w","externaladdress":1,"externalport":7172}])",
         R"([{"worldid":0,"name":"Demo"}])", "No characters: This account has no character that can enter a world."},
        {"worlds that are no list", R"("worlds")", R"([{"worldid":0,"name":"Demo"}])",
         "Login failed: The login server's answer cannot be read: the worlds and characters are not lists"},
        {"characters that are not JSON", kWorld, "this is not JSON",
         "Login failed: The login server's answer cannot be read: bad number at byte 1"},
    };
    for (const auto& c : cases) {
        clearTrail();
        // The level-two brackets let the JSON hold its own: with plain [[ ]], a list's closing
        // bracket would join the end mark and be cut off. All cases answer login 1, so a number is
        // not used up by its first answer.
        run("EnterGame.loginSuccess(1, '{}', [==[" + c.worlds + "]==], [==[" + c.characters + "]==])");
        EXPECT_EQ(trail(), c.listed) << c.name;
    }
}

TEST_F(DemoEnterGame, AHugeListIsCutToWhatTheWindowHolds)
{
    // Lua builds the list, 100,001 characters long; the last one stands apart so that no comma is
    // left at the end.
    run(std::string("EnterGame.loginSuccess(1, '{}', [==[") + kWorld +
        "]==], '[' .. string.rep('{\"worldid\":0,\"name\":\"Alt\"},', 100000) .. '{\"worldid\":0,\"name\":\"Last\"}]')");
    EXPECT_EQ(eval("#trail"), "50");
    // The first 50 are kept in their order, so the fiftieth is still an Alt and Last is cut.
    EXPECT_EQ(eval("trail[50]"), "Alt@demo/127.0.0.1:7172");
}

TEST_F(DemoEnterGame, AnAnswerToAnEarlierLoginIsIgnoredAndALongRefusalIsShortened)
{
    // The setup's login was number 1, so this one is number 2 and answers to 1 are now out of
    // date.
    run("EnterGame.login('demo', 'demo')");
    run(std::string("EnterGame.loginSuccess(1, '{}', [==[") + kWorld + "]==], [==[[{\"worldid\":0,\"name\":\"Old\"}]]==])");
    run("EnterGame.loginFailed(1, 'stale', 3)");
    // Neither the list nor the refusal for login 1 may show anything.
    EXPECT_EQ(trail(), "");
    run("EnterGame.loginFailed(2, string.rep('x', 5000), 3)");
    // The title takes 14 characters, so the 5000 come down to 14 + 200 + 3 = 217.
    EXPECT_EQ(eval("#trail[1]"), std::to_string(std::string("Login failed: ").size() + 200 + 3));
}

TEST_F(DemoEnterGame, TheGameServersRefusalAndWaitingListOpenAMessage)
{
    // These two calls carry no login number, unlike the answers of the HTTP login. The 5 given
    // with the waiting list does not appear in the message.
    const struct
    {
        const char* call;
        const char* shown;
    } cases[] = {
        {"EnterGame.onLoginError('Account name or password is not correct.')",
         "Login failed: Account name or password is not correct."},
        {"EnterGame.onLoginWait('Too many players online.', 5)", "Waiting list: Too many players online."},
    };
    for (const auto& c : cases) {
        clearTrail();
        run(c.call);
        EXPECT_EQ(trail(), c.shown) << c.call;
    }
}

} // namespace
