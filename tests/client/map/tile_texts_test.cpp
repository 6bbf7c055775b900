#include "client/game-objects/statictext.h"
#include "client/game/gamescripttest.h"
#include "client/map/tile.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/glfixture.h"
#include "support/manualclock.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

const Point kTextsDest(200, 200);

// The tile's text and timer drawn into the map pool with the demo's font, measured by where their glyphs land.
class TileTextsDrawing : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
        const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        m_dataDir = std::string(sourceDir ? sourceDir : ".") + "/data";
        ASSERT_TRUE(g_resources.addSearchPath(m_dataDir));
        ASSERT_TRUE(g_fonts.importFont("/fonts/sans-11.mwfont"));
    }
    void TearDown() override
    {
        g_fonts.clearFonts();
        g_resources.removeSearchPath(m_dataDir);
        g_drawPool.terminate();
        stopTestGraphics();
        GameScriptTest::TearDown();
    }

    // The highest pixel row of the glyphs drawn in that colour when the tile draws its texts at kTextsDest; none
    // when nothing is drawn in it.
    static std::optional<int> topOf(const TilePtr& tile, const Color& color)
    {
        g_drawPool.preDraw(DrawPoolType::MAP, [&] { tile->drawTexts(kTextsDest); });
        DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
        pool.takeNewFrame();
        std::optional<float> top;
        for (const DrawObject& object : pool.getDrawingObjects()) {
            if (object.action || !object.coords || object.state.color != color) continue;
            const VertexArray& vertices = object.coords->getVertexArray();
            for (size_t i = 1; i < vertices.size(); i += 2)
                top = std::min(top.value_or(vertices.data()[i]), vertices.data()[i]);
        }
        if (!top) return std::nullopt;
        return static_cast<int>(*top);
    }

    ManualClock clock;

private:
    std::string m_dataDir;
};

TEST_F(TileTextsDrawing, TheTimerGoesEightPixelsUpOverATextThatGoesSixteenBelowIt)
{
    const auto tile = std::make_shared<Tile>(Position{100, 100, 7});
    tile->setTimer(5000, Color::red)->setFont("sans-11");
    const std::optional<int> timerAlone = topOf(tile, Color::red);
    ASSERT_TRUE(timerAlone.has_value());
    ASSERT_LT(*timerAlone, kTextsDest.y);

    const auto textOnly = std::make_shared<Tile>(Position{101, 100, 7});
    textOnly->setText("over here", Color::blue)->setFont("sans-11");
    const std::optional<int> textAlone = topOf(textOnly, Color::blue);
    ASSERT_TRUE(textAlone.has_value());

    tile->setText("over here", Color::blue)->setFont("sans-11");
    EXPECT_EQ(topOf(tile, Color::red), *timerAlone - 8);
    EXPECT_EQ(topOf(tile, Color::blue), *textAlone + 8);

    // A timer that has run out is not drawn, and the text stays at the destination.
    clock.advance(5000);
    EXPECT_EQ(topOf(tile, Color::blue), textAlone);
    EXPECT_EQ(topOf(tile, Color::red), std::nullopt);
}

} // namespace
