/*
 * Feeds small made-up pictures to SettledPicture and checks which shot, counted from 0, it accepts
 * as settled. Each case lists its shots as pairs of byte values, which are turned into images and
 * offered in order to a fresh object until one is accepted.
 */
#include "framework/graphics/image.h"
#include "settledpicture.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A 4 x 2 picture: its top-left pixel is the animation that changes every frame, the rest the screen.
const Rect kTicking(0, 0, 1, 1);

struct Frame
{
    uint8_t tick;
    uint8_t screen;
};

ImagePtr picture(const Frame& frame)
{
    // Eight pixels of four bytes each; the first four bytes, the top-left pixel, are then
    // overwritten with the tick.
    std::vector<uint8_t> pixels(4 * 2 * 4, frame.screen);
    std::fill_n(pixels.begin(), 4, frame.tick);
    return std::make_shared<Image>(Size(4, 2), 4, std::move(pixels));
}

// The shot that settles, -1 for none.
int settlingShot(const std::vector<Frame>& shots, std::optional<Rect> ticking)
{
    // The animated pixel is ignored in each case, even without a ticking area, so a changing tick
    // alone never keeps two shots from agreeing.
    SettledPicture settled({kTicking}, ticking);
    for (size_t shot = 0; shot < shots.size(); ++shot)
        if (settled.offer(picture(shots[shot]))) return static_cast<int>(shot);
    return -1;
}

struct SettleCase
{
    std::string name;
    std::vector<Frame> shots;
    std::optional<Rect> ticking;
    int expected;
};

TEST(SettledPicture, CountsAPictureOnlyOnceNewFramesWereDrawnAfterTheInput)
{
    // In the last case shot 1 is the first new frame, shot 2 repeats its tick and counts for
    // nothing, and shot 3 is the second new frame with an unchanged screen, so 3 settles.
    const std::vector<SettleCase> cases{
        {"without an animation two agreeing shots settle", {{0, 1}, {0, 1}}, std::nullopt, 1},
        {"without an animation a changing screen waits", {{0, 1}, {0, 2}, {0, 2}}, std::nullopt, 2},
        // The slow machine: the renderer drew nothing new between the reads, the typed text is not there yet.
        {"one stale frame read again and again never settles", {{5, 1}, {5, 1}, {5, 1}, {5, 1}}, kTicking, -1},
        {"the first new frame may predate the input", {{5, 1}, {6, 1}, {7, 1}}, kTicking, 2},
        {"the input shows in the second new frame", {{5, 1}, {6, 1}, {7, 2}, {8, 2}}, kTicking, 3},
        {"a frame read twice is not new", {{5, 1}, {6, 2}, {6, 2}, {7, 2}}, kTicking, 3},
    };
    for (const SettleCase& test : cases)
        EXPECT_EQ(settlingShot(test.shots, test.ticking), test.expected) << test.name;
}

TEST(SettledPicture, APictureOfAnotherSizeStartsOver)
{
    SettledPicture settled({}, kTicking);
    EXPECT_FALSE(settled.offer(picture({5, 1})));
    EXPECT_FALSE(settled.offer(picture({6, 1})));
    // The second shot had brought the count to one; the change of size sets it back to zero. The
    // last shot matches this one exactly, but its ticking pixel has not changed, so it is no new
    // frame.
    EXPECT_FALSE(settled.offer(std::make_shared<Image>(Size(2, 2), 4, std::vector<uint8_t>(16, 1))));
    EXPECT_FALSE(settled.offer(std::make_shared<Image>(Size(2, 2), 4, std::vector<uint8_t>(16, 1))));
}

} // namespace
