#include "framework/luaengine/regexmatch.h"
#include "support/regexwholerests.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Texts of a few hundred bytes, far below the work budget, drawn from bytes that the patterns below consume or
// not: letters of both cases (Latin-1 ones too), digits, separators, a line feed, a control byte.
std::vector<std::string> sampleTexts()
{
    const std::string alphabet = "aAbBcxyz01_ ,;=.\n\t\x01\xe9\xc9";
    std::mt19937 random(14);
    std::vector<std::string> texts = {"", "key=value; k2=v2", std::string(37, 'a') + "b", "a.b;a.b\\Q"};
    for (int n = 0; n < 40; ++n) {
        std::string text(random() % 300, ' ');
        // Runs of one byte now and then, so that windows meet long stretches without a separator.
        for (size_t i = 0; i < text.size();) {
            const char c = alphabet[random() % alphabet.size()];
            for (size_t run = random() % 4 == 0 ? random() % 60 : 1; run > 0 && i < text.size(); --run)
                text[i++] = c;
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(RegexMatch, SearchesThatReadWindowsFindWhatSearchesOfTheWholeRestFind)
{
    const std::vector<std::string> patterns = {
        "(\\w+)=(\\w+)", "a(?:.*b)?",    "(.+?),",         "[^;]+",     "(?i)ab",  "(?i)\xe9+", "(?i:b)C",
        "\\bx\\w*",      "\\w+\\b",      "(?:aa|a)b",      "a?b",       "x*",      "^a",        "b$",
        "a$|b",          "\\Qa.b\\E",    "[a-c]{2}",       "[a-c]{2,}", "(?s).b",  ".b",        "[[:alpha:]]+",
        "\\pL",          "\\x41\\x{62}", "[\\x00-\\x1f]+", "(a)|b",     "\\d+",    "\\S+",      "\\s",
        "[]a]+",         "[^]a]",        "(?U)a+",         "(?P<n>a)b", "[\\d;]+", "a{,2}",     "\\.",
        "[a\\-z]+",      "y\\B.",        "\\A.",           "\\C",
    };
    for (const std::string& text : sampleTexts())
        for (const std::string& pattern : patterns)
            EXPECT_EQ(regexMatch(text, pattern), regexMatchOverWholeRests(text, pattern))
                << pattern << " over '" << text << "'";
}

} // namespace
