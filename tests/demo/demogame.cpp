/*
 * Plays the demo as a person would and checks it from both ends: keys and clicks go to the window,
 * and the steps are confirmed by the server's packet log and by changed screenshots. The login
 * helpers need the live window and log, so they belong inside the function given to the session's
 * run. A failed expectation is recorded and the play goes on, while a picture that never comes
 * ends the helper with an empty result.
 */
#include "demogame.h"

#include "framework/graphics/image.h"
#include "support/contains.h"
#include "support/referenceimage.h"

#include <X11/keysym.h>
#include <chrono>
#include <sstream>
#include <thread>
#include <utility>

// Pixel positions in the 1280 x 720 window, as x, y, width and height: the second ends at 1200 +
// 80 = 1280, the right edge. If the layout moves one of these parts, its rectangle must follow.
const std::vector<Rect> kStartScreenAnimated{Rect(8, 694, 24, 24), Rect(1200, 696, 80, 20), Rect(140, 484, 120, 160),
                                             Rect(460, 290, 360, 40)};
const std::vector<Rect> kGameScreenAnimated{Rect(498, 696, 160, 24), Rect(10, 664, 16, 24)};

void expectAQuietCleanEnd(const ChildResult& run)
{
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "ERROR")) << run.output;
    EXPECT_FALSE(contains(run.output, "WARNING")) << run.output;
}

Point squareOnScreen(int right, int down)
{
    // The map starts at (279, 7) and the 24 is half a square. The player's square gives (639,
    // 271); two left and one down gives (279 + 5 * 48 + 24, 7 + 6 * 48 + 24) = (543, 319).
    return {279 + (7 + right) * 48 + 24, 7 + (5 + down) * 48 + 24};
}

DemoGame::DemoGame(DemoSession::Sound sound, std::filesystem::path program, std::vector<std::string> environment)
    : m_session(DemoSession::Server::Demo, sound, std::move(program), std::move(environment))
{}

std::vector<nlohmann::json> DemoGame::logged(const std::string& direction, const std::string& name) const
{
    std::vector<nlohmann::json> entries;
    std::istringstream lines(m_session.packetLog());
    for (std::string line; std::getline(lines, line);) {
        // Parses without exceptions: a line that the server has only half written is no object, so
        // it is skipped and read again on the next call.
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry["direction"] == direction && entry["name"] == name)
            entries.push_back(entry["fields"]);
    }
    return entries;
}

nlohmann::json DemoGame::awaitLogged(const std::string& direction, const std::string& name, size_t seen) const
{
    const auto deadline = std::chrono::steady_clock::now() + kServerWait;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto entries = logged(direction, name);
        // A caller that repeats an action passes the count from before it, so that an old entry is
        // not taken for the new answer.
        if (entries.size() > seen) return entries.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the server never logged " << direction << " " << name << " after " << seen;
    return nullptr;
}

ImagePtr DemoGame::logIn(DesktopUser& user)
{
    const ImagePtr loginWindow = m_session.screenshot(user, kStartScreenAnimated);
    if (!loginWindow) return nullptr;
    user.tap(XK_Return);
    const nlohmann::json login = awaitLogged("in", "http login");
    EXPECT_EQ(login.value("email", ""), "demo");
    const ImagePtr characterList = m_session.awaitChangeFrom(user, *loginWindow, kStartScreenAnimated);
    if (!characterList) return nullptr;
    EXPECT_EQ(compareWithReference(*characterList, "demo", "characterlist", kPictureTolerance, kStartScreenAnimated), "");
    user.tap(XK_Return);
    // The log is awaited before the picture, so a login that the server never let in is reported
    // as such.
    awaitLogged("out", "login success");
    return m_session.awaitChangeFrom(user, *characterList, kGameScreenAnimated);
}

ImagePtr DemoGame::logInAndOpenTheWorldsBag(DesktopUser& user)
{
    const ImagePtr gameScreen = logIn(user);
    if (!gameScreen) {
        ADD_FAILURE() << "the game screen never showed";
        return nullptr;
    }
    constexpr unsigned int kRightButton = 3;
    const Point bag = squareOnScreen(-2, 1);
    user.click(bag.x, bag.y, kRightButton);
    nlohmann::json use = awaitLogged("in", "use");
    EXPECT_EQ(use["position"], nlohmann::json({98, 101, 7}));
    EXPECT_EQ(awaitLogged("out", "container opened")["items"], 1);
    return m_session.awaitChangeFrom(user, *gameScreen, kGameScreenAnimated);
}
