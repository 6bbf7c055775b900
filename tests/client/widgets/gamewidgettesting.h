#pragma once

#include "client/game-objects/outfit.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uitesting.h"
#include "support/drawrecorder.h"
#include "support/fonts/squarefonts.h"
#include "support/gamestatescope.h"
#include "support/thingtypepeer.h"

#include <cstdint>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The looks of the widget tests, by category and id. Each draws one frame cut from a texture of one colour.
namespace widgetlooks {
constexpr uint16_t kBox = 100;       // item of 32 × 32, orange
constexpr uint16_t kBigBox = 101;    // item of 64 × 64, green
constexpr uint16_t kCoins = 102;     // stackable item, yellow
constexpr uint16_t kQuiver = 103;    // not stackable
constexpr uint16_t kItemCount = 104; // the first item id without a type (the target marker aside)
constexpr uint16_t kFigure = 2;      // creature of 32 × 32, blue
constexpr uint16_t kOtherFigure = 3; // creature of 32 × 32, red
constexpr uint16_t kSpark = 1;       // effect of 32 × 32, cyan, three phases
constexpr uint16_t kBigSpark = 2;    // effect of 64 × 64
constexpr uint16_t kArrow = 1;       // missile of 3 × 3 direction patterns, white

constexpr uint32_t kOrange = 0xff3080e0, kGreen = 0xff40c040, kYellow = 0xff20e0f0, kBlue = 0xffe04030,
                   kRed = 0xff3030d0, kCyan = 0xfff0e040, kWhite = 0xffffffff, kMagenta = 0xffc040c0;

inline Outfit figure(uint16_t id = kFigure)
{
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(id);
    return outfit;
}
} // namespace widgetlooks

// One geometry object of a pool's recording: the rectangle its quads cover together, their number, the
// colour and whether a texture fills it.
struct PaintedObject
{
    Rect bounds;
    size_t quads;
    Color color;
    bool textured;
    uint32_t textureUniqueId;
};

// A framebuffer bind or release of a pool's recording.
struct FrameBufferStep
{
    bool bind;
    Size size;
    Rect dest;
    uint8_t flip;
};

// A recording that drew one thing through one framebuffer: the framebuffer's size, where it was released
// and how mirrored, and where in it the thing was drawn.
struct FramedPicture
{
    Size buffer;
    Rect dest;
    uint8_t flip;
    Point drawnAt;
};

// The game widgets over the real draw pools of the test window: a work directory with the square font
// ("squares_10"), the game's script API, the looks above in g_things watched by a draw recorder, a map and
// the game state, all put back after each test.
class GameWidgetTest : public UITestOn<TextureFileTest>
{
protected:
    explicit GameWidgetTest(const Size& screen = {128, 128}) : m_screen(screen) {}

    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        copySquareFont(dir("work"), "squares.ttf", "fonts/squares.ttf");
        ASSERT_TRUE(g_fonts.importFontWithSize("/fonts/squares.ttf", 10));
        g_drawPool.init();
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(m_screen);
        g_ui.resize(m_screen);
        Client::registerLuaFunctions();
        m_game.emplace();
        g_things.init();
        g_map.init();
        fillLooks();
    }
    void TearDown() override
    {
        g_map.clean();
        g_things.terminate();
        m_game.reset();
        g_fonts.clearFonts();
        g_drawPool.terminate();
        UITestOn<TextureFileTest>::TearDown();
    }

    GameStateScope& game() { return *m_game; }

    static BitmapFontPtr squareFont() { return g_fonts.getFont("squares_10"); }

    // A widget of the class under the root, at the rect.
    template <class W> std::shared_ptr<W> place(const Rect& rect)
    {
        auto widget = make<W>(root());
        widget->setRect(rect);
        return widget;
    }

    // Records the interface pool with the drawing as the UI manager's task would.
    static void recordInterface(const std::function<void()>& draw)
    {
        g_drawPool.repaint(DrawPoolType::FOREGROUND);
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
        g_drawPool.get(DrawPoolType::FOREGROUND)->takeNewFrame();
    }
    static void recordWidget(const UIWidgetPtr& widget)
    {
        recordInterface([&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
    }
    // The geometry of the last recording, in drawing order.
    static std::vector<PaintedObject> painted();
    // Its framebuffer binds and releases, in order.
    static std::vector<FrameBufferStep> frameBufferSteps();
    // The one framed thing of the last recording; a failure and nothing when there was not exactly one.
    std::optional<FramedPicture> framedPicture();
    // The glyph runs of the last recording: painted objects drawn with the square font's texture.
    static std::vector<PaintedObject> glyphRuns();

    // A style node holding the attributes, one "key: value" to a line.
    static MWMLNodePtr style(std::string_view attributes)
    {
        std::istringstream in("Style\n" + std::string(attributes));
        return MWMLDocument::parse(in, "/styles/test.mwui")->children().front();
    }

    DrawRecorder recorder;

private:
    void fillLooks();

    Size m_screen;
    std::optional<GameStateScope> m_game;
};
