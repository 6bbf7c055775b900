#pragma once

#include "demosession.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// How long a test waits for the server to log what it expects.
constexpr auto kServerWait = std::chrono::seconds(30);

// What moves by itself on the start screen (the busy indicator, the frame rate, the sparks, the cursor in the
// focused edit) and on the game screen (the status line's ping, the cursor of the console's empty edit).
extern const std::vector<Rect> kStartScreenAnimated;
extern const std::vector<Rect> kGameScreenAnimated;
// llvmpipe draws the same picture every time; the tolerance covers rounding in the glyph sampling.
constexpr int kPictureTolerance = 2;

// The centre of a map square on the screen, counted in squares from the player's (the map widget shows 15 x 11
// squares of 48 pixels, the player in the middle one).
Point squareOnScreen(int right, int down);

// The run ended with status 0 and logged no error and no warning.
void expectAQuietCleanEnd(const ChildResult& run);

// The demo played as `make run` starts it, against our own game server, and the server's packet log read back.
class DemoGame : public testing::Test
{
protected:
    // The sound, the program and the environment as DemoSession takes them.
    explicit DemoGame(DemoSession::Sound sound = DemoSession::Sound::Silent, std::filesystem::path program = {},
                      std::vector<std::string> environment = {});

    // The entries of the server's packet log of that direction and name, in order.
    std::vector<nlohmann::json> logged(const std::string& direction, const std::string& name) const;
    // Waits until the log holds more than `seen` such entries; the newest, or null after the wait.
    nlohmann::json awaitLogged(const std::string& direction, const std::string& name, size_t seen = 0) const;
    // From the start screen through the character list to the game screen, with Enter at each window.
    ImagePtr logIn(DesktopUser& user);
    // logIn, then a right click on the bag of ten coins that the world file puts at (98, 101, 7), two squares
    // left of the player and one down; the screen once its window shows, or empty.
    ImagePtr logInAndOpenTheWorldsBag(DesktopUser& user);

    DemoSession m_session;
};
