/*
 * Checks how the render path and backend are picked, in stages that each have a table of cases.
 * Resolving merges command line, environment and configuration into a name, without judging
 * whether the path exists. Choosing then settles the path from that name and the presence of a GL
 * context. The factory judges the backend name, and the log text is compared in full, so an extra
 * warning fails too.
 */
#include "framework/render/frame/renderselection.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(RenderSelectionTest, TheCommandLineWinsOverTheEnvironmentWhichWinsOverTheConfiguration)
{
    struct Case
    {
        std::string options;
        const char* pathVariable;
        const char* backendVariable;
        std::string configPath;
        // The configuration is read more strictly than the other two sources: `gl` and `vulkan`
        // there become `auto`, while `opengl` and `metal` pass unchanged.
        std::string configBackend;
        std::string path;
        std::string backend;
    };
    // A tab or a space ends an option's value. An option with nothing after its equals sign still
    // wins, so the fourth case gives an empty path although the environment says `frame`. An empty
    // environment variable counts as unset instead.
    const std::vector<Case> cases = {
        {"", nullptr, nullptr, "frame", "gl", "frame", "auto"},
        {" --render-path=legacy --render-backend=opengl", "frame", "vulkan", "frame", "gl", "legacy", "opengl"},
        {" --render-path=frame\t--x", nullptr, nullptr, "legacy", "gl", "frame", "auto"},
        {" --render-path= --other", "frame", nullptr, "frame", "gl", "", "auto"},
        {" --fullscreen", "legacy", "metal", "frame", "opengl", "legacy", "metal"},
        {"", "", "", "legacy", "opengl", "legacy", "opengl"},
        {"", nullptr, nullptr, "Frame", "auto", "Frame", "auto"},
        {"", nullptr, nullptr, "frame", "vulkan", "frame", "auto"},
        {"", nullptr, nullptr, "frame", "metal", "frame", "metal"},
        {" --render-backend=vulkan", nullptr, "opengl", "frame", "gl", "frame", "vulkan"},
    };
    for (const Case& c : cases) {
        const RenderSettingSources sources{c.options, c.pathVariable, c.backendVariable, c.configPath, c.configBackend};
        EXPECT_EQ(resolveRenderPath(sources), c.path) << "options '" << c.options << "'";
        EXPECT_EQ(resolveRenderBackendName(sources), c.backend) << "options '" << c.options << "'";
    }
}

TEST(RenderSelectionTest, UnknownPathsFallBackToLegacyAndNoContextAsksForTheFramePath)
{
    struct Case
    {
        std::string path;
        bool hasGLContext;
        std::string chosen;
        std::string logged;
    };
    // With a context, an empty path stays empty and draws no warning, while `Frame` shows that the
    // match is case-sensitive.
    const std::vector<Case> cases = {
        {"frame", true, "frame", ""},
        {"legacy", true, "legacy", ""},
        {"", true, "", ""},
        {"", false, "frame", ""},
        {"legacy", false, "frame", ""},
        {"Frame", true, "legacy", "WARNING: [render] unknown render path 'Frame' - using 'legacy'\n"},
    };
    for (const Case& c : cases) {
        std::string chosen;
        const std::string logged = logOf([&] { chosen = chooseRenderPath(c.path, c.hasGLContext); });
        EXPECT_EQ(chosen, c.chosen) << "'" << c.path << "' " << c.hasGLContext;
        EXPECT_EQ(logged, c.logged) << "'" << c.path << "' " << c.hasGLContext;
    }
}

TEST(RenderSelectionTest, TheFactoryAcceptsItsNamesAndWarnsOfOthers)
{
    EXPECT_EQ(availableRenderBackends(), (std::vector<std::string>{"auto", "opengl", "vulkan"}));
    // Without a context no backend initialises; the names are still judged.
    struct Case
    {
        std::string name;
        std::string logged;
    };
    // These expectations hold for a build without Metal. Asking for `metal` falls back to `auto`,
    // which then warns in its own right, hence two lines in this order.
    const std::vector<Case> cases = {
        {"opengl", ""},
        {"vulkan", ""},
        {"auto", "WARNING: [render] this build has no Metal backend\n"},
        {"metal", "WARNING: [render] backend 'metal' is not available in this build; using auto\n"
                  "WARNING: [render] this build has no Metal backend\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logOf([&] { createRenderBackend(c.name, false); }), c.logged) << c.name;
}

} // namespace
