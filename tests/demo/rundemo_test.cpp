// scripts/run-demo.sh, which `make run` plays the demo through: the game server runs beside the client and
// never outlives it, and the demo's keys stay the user's own.
#include "demosession.h"
#include "support/contains.h"
#include "support/processchildren.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using std::filesystem::perms;

// Mode 0600 passes and 0640 fails, as one group bit is enough. A missing path fails too: its
// permissions are perms::unknown, which has all these bits set.
bool ownerOnly(const std::filesystem::path& path)
{
    const perms mode = std::filesystem::status(path).permissions();
    return (mode & (perms::group_all | perms::others_all)) == perms::none;
}

TEST(DemoScript, TheServerRunsBesideTheClientAndStopsWhenTheClientExits)
{
    DemoSession session(DemoSession::Server::Demo);
    bool serverRanWithTheClient = false;
    const ChildResult run = session.run([&](DesktopUser& user) {
        // Sampled while the client is still up, since the server is expected to be gone once run()
        // returns; the flag carries the answer out to the check below.
        serverRanWithTheClient = processRuns(session.serverPid());
        user.closeWindow();
    });
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(serverRanWithTheClient) << run.output;
    EXPECT_FALSE(processRuns(session.serverPid())) << "the server outlived the client";
    EXPECT_TRUE(contains(run.output, "run-demo: game server")) << run.output;

    const auto keys = session.userDir() / "server";
    EXPECT_TRUE(ownerOnly(keys));
    // The directory's own mode was checked above; each file is checked as well, so that a key
    // stays private even if the directory is opened later.
    for (const char* file : {"rsa.pem", "pki/ca.pem", "pki/good.key"}) {
        EXPECT_TRUE(std::filesystem::exists(keys / file)) << file;
        EXPECT_TRUE(ownerOnly(keys / file)) << file;
    }
    EXPECT_TRUE(std::filesystem::exists(session.userDir() / "server-packets.jsonl"));
}

TEST(DemoScript, SigtermToTheScriptEndsClientAndServerAndTheScriptExitsZero)
{
    DemoSession session(DemoSession::Server::Demo);
    // The window is never closed here, so the signal to the script is what has to end the run. The
    // script must turn it into an ordinary exit with status 0.
    const ChildResult run = session.run([&](DesktopUser&) { session.terminateScript(); });
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(processRuns(session.clientPid())) << "the client outlived the script";
    EXPECT_FALSE(processRuns(session.serverPid())) << "the server outlived the script";
    EXPECT_TRUE(contains(run.output, "run-demo: stopped")) << run.output;
}

} // namespace
