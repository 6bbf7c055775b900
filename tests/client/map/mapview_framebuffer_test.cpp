#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uiwidget.h"
#include "mapviewtesting.h"
#include "support/glfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

const Position kCamera{100, 100, 7};
const Rect kScreen(0, 0, 480, 352);

Size extentOf(const DrawPool& pool)
{
    const auto extent = pool.getFrameBufferExtent();
    return extent ? extent->size : Size(-1, -1);
}

// The view's own thread is the logic thread; what it posts to the main thread waits there for the poll.
void onLogicThread(const std::function<void()>& work)
{
    std::thread thread(work);
    thread.join();
}

} // namespace

// The map view over the real draw pools of the test window: what it posts to the main thread runs when the
// test polls the main dispatcher, as the render loop would.
class MapViewFramebuffer : public MapViewTest
{
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
        pool = g_drawPool.get(DrawPoolType::MAP);
        onLogicThread([this] {
            view = makeView();
            view->setCameraPosition(kCamera);
        });
    }
    void TearDown() override
    {
        view.reset();
        g_mainDispatcher.poll();
        g_drawPool.terminate();
        stopTestGraphics();
        MapViewTest::TearDown();
    }

    // What the main thread does with the view's posts; whether the map pool was asked to repaint since.
    bool runMainThread()
    {
        pool->takeRepaintRequest();
        g_mainDispatcher.poll();
        return pool->takeRepaintRequest();
    }

    DrawPool* pool = nullptr;
    std::shared_ptr<MapView> view;
};

TEST_F(MapViewFramebuffer, TheFramebufferIsResizedOnTheMainThreadAndRepaintedOnlyWhenItChanged)
{
    EXPECT_EQ(extentOf(*pool), Size(-1, -1)) << "nothing before the main thread ran";
    EXPECT_TRUE(runMainThread());
    EXPECT_EQ(extentOf(*pool), Size(576, 448));

    onLogicThread([this] { view->updateGeometry({15, 11}); });
    EXPECT_FALSE(runMainThread()) << "the same size again";

    onLogicThread([this] { view->setVisibleDimension({13, 9}); });
    EXPECT_EQ(extentOf(*pool), Size(576, 448));
    EXPECT_TRUE(runMainThread());
    EXPECT_EQ(extentOf(*pool), Size(512, 384));
    EXPECT_EQ(pool->getScaleFactor(), 1.0f);
}

TEST_F(MapViewFramebuffer, TheRectangleFollowsTheFramebufferTheMainThreadMade)
{
    view->updateRect(kScreen);
    EXPECT_FALSE(view->isRectDirty());

    // The framebuffer appears: the rectangle is mapped again and the pool repainted.
    g_mainDispatcher.poll();
    pool->takeRepaintRequest();
    view->updateRect(kScreen);
    EXPECT_TRUE(pool->takeRepaintRequest());
    view->updateRect(kScreen);
    EXPECT_FALSE(pool->takeRepaintRequest()) << "nothing changed";

    // A new geometry whose framebuffer the main thread has not made yet: repainted until it has.
    onLogicThread([this] { view->setVisibleDimension({13, 9}); });
    view->updateRect(kScreen);
    EXPECT_TRUE(pool->takeRepaintRequest());
    view->updateRect(kScreen);
    EXPECT_TRUE(pool->takeRepaintRequest());
    g_mainDispatcher.poll();
    view->updateRect(kScreen);
    pool->takeRepaintRequest();
    view->updateRect(kScreen);
    EXPECT_FALSE(pool->takeRepaintRequest());
}

TEST_F(MapViewFramebuffer, TheSourceIsClippedToTheFramebuffer)
{
    g_mainDispatcher.poll();
    const auto creature = std::make_shared<PosedCreature>();
    creature->placeAt(kCamera);
    view->followCreature(creature);
    const struct
    {
        const char* name;
        Point walkOffset;
        bool valid;
        Rect source;
        float scaleX;
    } cases[] = {
        {"inside", {}, true, Rect(32, 32, 480, 352), 1.0f},
        // 40 pixels left of the shown part: the framebuffer's first 472 columns.
        {"partly outside", {-40, 0}, true, Rect(0, 32, 472, 352), 480.0f / 472.0f},
        // Far outside: no source, and the scales of the last frame.
        {"wholly outside", {-10000, 0}, false, Rect(), 480.0f / 472.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        creature->pose(c.walkOffset, true, Mwk::West);
        view->onCameraMove(c.walkOffset);
        view->updateRect(kScreen);
        const MapViewDrawingState& state = view->getDrawingState();
        EXPECT_EQ(state.framebufferSource.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(state.framebufferSource, c.source);
        }
        EXPECT_FLOAT_EQ(state.scaleX, c.scaleX);
    }
}

TEST_F(MapViewFramebuffer, AntiAliasingSetsTheFramebuffersSmoothing)
{
    g_mainDispatcher.poll();
    const FrameBufferPtr& frameBuffer = pool->getFrameBuffer();
    ASSERT_TRUE(frameBuffer && frameBuffer->getTexture());
    const struct
    {
        Mwk::AntialiasingMode mode;
        bool smooth;
        int tileSize;
    } cases[] = {
        {Mwk::AntialiasingDisabled, false, 32},
        {Mwk::AntialiasingEnabled, true, 32},
        {Mwk::AntialiasingDoubledScale, true, 64},
        {Mwk::AntialiasingDisabled, false, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        view->setAntiAliasingMode(c.mode);
        g_mainDispatcher.poll();
        EXPECT_EQ(frameBuffer->isSmooth(), c.smooth);
        ASSERT_TRUE(pool->getFrameBuffer()->getTexture());
        EXPECT_EQ(pool->getFrameBuffer()->getTexture()->isSmooth(), c.smooth);
        EXPECT_EQ(view->getTileSize(), c.tileSize);
        EXPECT_EQ(pool->getScaleFactor(), c.tileSize / 32.0f);
    }
}

TEST_F(MapViewFramebuffer, AttachedWidgetsAreUnscaledByTheHudScaleAndScaledByThePool)
{
    view->updateRect(kScreen);
    const auto tile = g_map.getOrCreateTile(kCamera);
    const auto widget = std::make_shared<UIWidget>();
    g_map.addAttachedWidgetToObject(widget, tile);
    const auto creature = std::make_shared<PosedCreature>();
    creature->placeAt(kCamera);
    creature->pose({-12, 0}, true, Mwk::West);
    const auto carried = std::make_shared<UIWidget>();
    g_map.addAttachedWidgetToObject(carried, creature);

    g_app.setHUDScale(2.0f);
    g_map.updateAttachedWidgets(view);
    g_app.setHUDScale(1.0f);
    EXPECT_EQ(widget->getRect().topLeft(), Point(112, 80));

    // At twice the sprites the creature's shift in the square doubles too: (-12 + 16) x 2 at 448, (-2) x 2. The
    // first frame maps onto the framebuffer as it was, the next onto the one made for the new scale.
    view->updateRect(Rect(0, 0, 960, 704));
    view->updateRect(Rect(0, 0, 960, 704));
    ASSERT_EQ(pool->getScaleFactor(), 2.0f);
    g_map.updateAttachedWidgets(view);
    EXPECT_EQ(carried->getRect().topLeft(), Point(448 + 8, 320 - 4));

    g_map.removeAttachedWidgetFromObject(widget);
    g_map.removeAttachedWidgetFromObject(carried);
}
