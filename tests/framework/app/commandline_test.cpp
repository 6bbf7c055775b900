/*
 * Checks the two command-line helpers without starting an application: hasHelpOption() answers for
 * a table of argument lists, and printUsage() writes into a string stream, whose text is then
 * searched.
 */
#include "framework/app/commandline.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CommandLine, OnlyTheExactHelpOptionsAskForHelp)
{
    using Args = std::vector<std::string>;
    struct Case
    {
        Args args;
        bool help;
    };
    // An option must match as a whole and in its case, so "--help=" and "-H" do not count. The
    // first argument is looked at like the others: "-h" alone asks for help, and an empty list
    // does not.
    for (const auto& [args, help] : std::vector<Case>{{{"marlwick", "--help"}, true},
                                                      {{"marlwick", "-h"}, true},
                                                      {{"marlwick", "/?"}, true},
                                                      {{"-h"}, true},
                                                      {{"marlwick", "-x", "-h"}, true},
                                                      {{"marlwick"}, false},
                                                      {{"marlwick", "-help"}, false},
                                                      {{"marlwick", "--HELP"}, false},
                                                      {{"marlwick", "-H"}, false},
                                                      {{"marlwick", "--help="}, false},
                                                      {{}, false}}) {
        EXPECT_EQ(hasHelpOption(args), help) << testing::PrintToString(args);
    }
}

TEST(CommandLine, UsageNamesTheProgramAndEveryOption)
{
    std::ostringstream out;
    printUsage(out, "/opt/marlwick");
    const std::string text = out.str();
    // rfind() from position 0 can only match at the start of the text, so this compares the
    // beginning alone.
    EXPECT_EQ(text.rfind("Usage: /opt/marlwick [options]\n\nGeneral options:\n", 0), 0u) << text;
    for (const char* option : {"--help, -h, /?", "--encrypt <password>", "--dump-dat-to-json=<path|ver>",
                               "--dump-dat-output=<path>", "--dump-dat-compact"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_EQ(text.back(), '\n');
}

} // namespace
