/*
 * Checks how the text of a login answer becomes either three pieces of JSON text or one error
 * message, and how a JSON number or boolean becomes an int error code. Both tests run a table of
 * cases through the parser without a server.
 */
#include "framework/http/loginresponse.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(LoginResponse, TheAnswerCheck)
{
    struct Case
    {
        std::string body;
        bool accepted;
        std::string error;  // when refused
        LoginAnswer answer; // when accepted
    };
    const std::string invalid = "Invalid response received from server (expected JSON).";
    // Brackets that match but nest 5000 deep: refused with the same text as malformed input, so
    // depth has a limit.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The error code is judged after conversion to an integer: 0.5 becomes 0 and the login is
    // accepted, while true becomes 1 and is refused. Accepted parts are written out again as
    // compact JSON, so {"k": 1} comes back as {"k":1}.
    const std::vector<Case> cases = {
        {R"({"session":"abc","playdata":{"characters":[],"worlds":[]}})", true, "", {"\"abc\"", "[]", "[]"}},
        {R"({"errorCode":0,"session":{"k": 1},"playdata":{"characters":[{"n":"A"}],"worlds":[1, 2]},"x":1})",
         true,
         "",
         {R"({"k":1})", R"([{"n":"A"}])", "[1,2]"}},
        {R"({"errorCode":3})", false, "Authenticator token required.", {}},
        {R"({"errorCode":3,"errorMessage":"Wrong password."})", false, "Wrong password.", {}},
        {R"({"errorCode":true,"errorMessage":"a boolean counts as 1"})", false, "a boolean counts as 1", {}},
        {R"({"errorCode":0.5,"session":1,"playdata":{"characters":1,"worlds":2}})", true, "", {"1", "1", "2"}},
        {R"({"errorCode":1e300,"errorMessage":"huge"})", false, "huge", {}},
        {R"({"errorCode":"3"})", false, invalid, {}},
        {R"({"errorCode":3,"errorMessage":5})", false, invalid, {}},
        {R"([1,2])", false, "Missing session or playdata.", {}},
        {R"({"session":"abc"})", false, "Missing session or playdata.", {}},
        {R"({"session":"abc","playdata":5})", false, "Missing characters or worlds.", {}},
        {R"({"session":"abc","playdata":{"worlds":[]}})", false, "Missing characters or worlds.", {}},
        {"not json", false, invalid, {}},
        {R"({"session":"abc",/* no comments */"playdata":{"characters":[],"worlds":[]}})", false, invalid, {}},
        {"{\"session\":\"\xff\",\"playdata\":{\"characters\":[],\"worlds\":[]}}", false, invalid, {}},
        {"{\"session\":" + deep + ",\"playdata\":{\"characters\":[],\"worlds\":[]}}", false, invalid, {}},
    };
    for (const auto& c : cases) {
        LoginAnswer answer;
        std::string error;
        // The message is cut to 80 characters because the deeply nested body is over 10000 long.
        EXPECT_EQ(parseLoginResponse(c.body, answer, error), c.accepted) << c.body.substr(0, 80);
        if (c.accepted) {
            EXPECT_EQ(answer.session, c.answer.session) << c.body;
            EXPECT_EQ(answer.characters, c.answer.characters) << c.body;
            EXPECT_EQ(answer.worlds, c.answer.worlds) << c.body;
        } else {
            EXPECT_EQ(error, c.error) << c.body.substr(0, 80);
        }
    }
}

TEST(LoginResponse, ErrorCodesBecomeIntegersWithinRange)
{
    struct Case
    {
        std::string json;
        int code;
    };
    // Fractions are cut towards zero and values outside the int range stop at its ends. A bare
    // cast would typically keep the low 32 bits, turning 18446744073709551615 into -1 and
    // -9223372036854775808 into 0, which means no error.
    const std::vector<Case> cases = {
        {"7", 7},
        {"-2", -2},
        {"2.9", 2},
        {"-2.9", -2},
        {"true", 1},
        {"false", 0},
        {"1e300", 2147483647},
        {"-1e300", -2147483648},
        {"18446744073709551615", 2147483647},
        {"-9223372036854775808", -2147483648},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorCodeOf(parseLoginJson(c.json)), c.code) << c.json;
}

} // namespace
