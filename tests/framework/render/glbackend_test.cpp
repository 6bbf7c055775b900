/*
 * Runs hand-built frames through the GL backend on a real context and checks the pixels it leaves
 * behind. The fixture starts the backend and offers builders for passes and packets, which draw
 * from one shared square. A test renders a frame to the screen, handle 0, or to a framebuffer
 * bound in the render registry, then reads single pixels or regions back through the same backend.
 * The registry outlives a test, so a framebuffer bound there is unbound again before it goes out
 * of scope. The last test renders while another thread creates and destroys textures.
 */
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/frame/renderframe.h"
#include "framework/render/glbackend.h"
#include "framework/render/renderregistry.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

const Color kGreen(0, 255, 0, 255);

// Frames built by hand and executed on the test window's context; pixels are read back through the backend.
class GLBackendTest : public GLTest
{
protected:
    // The base fixture goes first and the backend starts after it; TearDown runs the other way
    // round, so the backend ends before the base fixture is taken down.
    void SetUp() override
    {
        GLTest::SetUp();
        g_graphics.resize(g_window.getSize());
        ASSERT_TRUE(m_backend.init());
        m_backend.resize(g_graphics.getViewportSize());
        // Covers pixels 2 to 5 on both axes, so 3,3 lies inside the square and 8,8 outside.
        m_coords.addRect(Rect(2, 2, 4, 4));
    }
    void TearDown() override
    {
        m_backend.terminate();
        GLTest::TearDown();
    }

    // The pass points at the fixture's coordinates instead of owning any, so it must not outlive
    // the fixture.
    RenderPass pass(uint32_t target, const Size& size, LoadOp loadOp, const Color& clear) const
    {
        RenderPass pass;
        pass.target = target;
        pass.loadOp = loadOp;
        pass.clearColor = clear;
        pass.viewport = Rect(0, 0, size.width(), size.height());
        pass.coords = &m_coords;
        return pass;
    }
    // Six vertices from the default first one: the whole shared square, in a single colour.
    static RenderPacket square(const Color& color, uint16_t materialId = 0)
    {
        RenderPacket packet;
        packet.vertexCount = 6;
        packet.color = color;
        packet.materialId = materialId;
        return packet;
    }
    // RGBA of one pixel of the source.
    uint32_t pixel(uint32_t source, int x, int y)
    {
        // A failed readback is recorded as a test failure and yields 0, since a GoogleTest ASSERT
        // cannot be used in a function that returns a value.
        ReadbackResult result;
        EXPECT_TRUE(m_backend.readback({source, Rect(x, y, 1, 1)}, result));
        uint32_t rgba = 0;
        if (result.pixels.size() == 4) std::memcpy(&rgba, result.pixels.data(), 4);
        return rgba;
    }

    GLBackend m_backend;
    CoordsBuffer m_coords;
};

TEST_F(GLBackendTest, APassDrawsItsPacketsOverItsClearColour)
{
    RenderFrame frame;
    frame.passes.push_back(pass(0, g_graphics.getViewportSize(), LoadOp::Clear, kGreen));
    frame.passes.back().packets.push_back(square(Color(255, 0, 0, 255)));
    ASSERT_TRUE(m_backend.render(frame));
    // The screen's alpha is not written.
    EXPECT_EQ(rgbaText(pixel(0, 3, 3) & 0xFFFFFF), "255,0,0,0");
    EXPECT_EQ(rgbaText(pixel(0, 8, 8) & 0xFFFFFF), "0,255,0,0");
}

// A frame with faults still renders and returns true: the pass without a target is skipped, and
// the unknown material is replaced by the default. The same frame rendered again logs nothing, so
// a lasting fault does not flood the log.
TEST_F(GLBackendTest, MissingTargetsAndProgramsAreReportedOnce)
{
    RenderFrame frame;
    RenderPass unbound = pass(90, Size(8, 8), LoadOp::Clear, kGreen);
    unbound.label = "transient";
    frame.passes.push_back(unbound);
    RenderPass screen = pass(0, g_graphics.getViewportSize(), LoadOp::Clear, Color::black);
    screen.packets.push_back(square(Color(0, 0, 255, 255), 5));
    screen.packets.push_back(square(Color(0, 0, 255, 255), 0));
    frame.passes.push_back(screen);

    const std::string first = logOf([&] { EXPECT_TRUE(m_backend.render(frame)); });
    EXPECT_EQ(first, "WARNING: [render] pass 'transient' targets unbound handle 90; skipped\n"
                     "WARNING: [render] material 5 has no GL program; drawing with the default\n");
    EXPECT_EQ(logOf([&] { m_backend.render(frame); }), "");
    // Drawn with the default program all the same.
    EXPECT_EQ(rgbaText(pixel(0, 3, 3) & 0xFFFFFF), "0,0,255,0");
}

TEST_F(GLBackendTest, TransientTargetsTakeTheirPassSizeAndColouredClearsFill)
{
    FrameBuffer target;
    // Deliberately smaller than the pass below, which has to enlarge it to 16x12.
    ASSERT_TRUE(target.resize(Size(4, 4)));
    RenderRegistry::instance().bindTarget(64, &target);

    RenderFrame frame;
    frame.passes.push_back(pass(64, Size(16, 12), LoadOp::Clear, kGreen));
    ASSERT_TRUE(m_backend.render(frame));
    EXPECT_EQ(target.getSize(), Size(16, 12));
    // The last pixel of the new size: it exists and is filled only if the resize came before the
    // clear.
    EXPECT_EQ(rgbaText(pixel(64, 15, 11)), "0,255,0,255");

    // An empty or inverted viewport keeps the size; a transparent clear empties the target.
    frame.passes[0].viewport = Rect(0, 0, 0, 0);
    frame.passes[0].clearColor = Color::alpha;
    ASSERT_TRUE(m_backend.render(frame));
    EXPECT_EQ(target.getSize(), Size(16, 12));
    EXPECT_EQ(rgbaText(pixel(64, 0, 0)), "0,0,0,0");
    // The registry was given the address of a local framebuffer, so the binding has to go before
    // that framebuffer does.
    RenderRegistry::instance().bindTarget(64, nullptr);
}

// An empty region means the whole target, one that overlaps is cut to it, and one wholly outside
// fails. Rect(-2, -3, 6, 6) spans -2 to 3 by -3 to 2, of which 4x3 pixels remain.
TEST_F(GLBackendTest, ReadbackClampsTheRegionToItsTargetAndReturnsRowsTopDown)
{
    FrameBuffer target;
    ASSERT_TRUE(target.resize(Size(16, 12)));
    RenderRegistry::instance().bindTarget(64, &target);
    RenderFrame frame;
    frame.passes.push_back(pass(64, Size(16, 12), LoadOp::Clear, kGreen));
    // The square covers 2..5 on both axes.
    frame.passes.back().packets.push_back(square(Color(255, 0, 0, 255)));
    ASSERT_TRUE(m_backend.render(frame));

    struct Case
    {
        Rect region;
        bool ok;
        Size size;
        // In the result: a pixel of the square and one beside it.
        Point red;
        // Also proves the row order: read bottom up, the full target would show the square in rows
        // 6 to 9, and the first case would find its two colours exchanged.
        Point green;
    };
    const Case cases[] = {
        {Rect(), true, Size(16, 12), Point(2, 2), Point(2, 6)},
        {Rect(-2, -3, 6, 6), true, Size(4, 3), Point(2, 2), Point(2, 1)},
        {Rect(4, 4, 20, 20), true, Size(12, 8), Point(1, 1), Point(2, 2)},
        {Rect(16, 0, 2, 2), false, Size(), Point(), Point()},
        {Rect(-5, -5, 5, 5), false, Size(), Point(), Point()},
    };
    const auto rgbaAt = [](const ReadbackResult& result, const Point& at) {
        uint32_t rgba = 0;
        // Rows are packed without padding, at four bytes per pixel; the check below keeps a result
        // that is too short from being read past its end.
        const size_t offset = (static_cast<size_t>(at.y) * result.width + static_cast<size_t>(at.x)) * 4;
        if (offset + 4 <= result.pixels.size()) std::memcpy(&rgba, result.pixels.data() + offset, 4);
        return rgbaText(rgba);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.x1 << "," << c.region.y1 << " " << c.region.width() << "x"
                                        << c.region.height());
        ReadbackResult result;
        EXPECT_EQ(m_backend.readback({64, c.region}, result), c.ok);
        EXPECT_EQ(result.ok, c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(Size(static_cast<int>(result.width), static_cast<int>(result.height)), c.size);
        EXPECT_EQ(result.pixels.size(), static_cast<size_t>(c.size.width() * c.size.height()) * 4);
        EXPECT_EQ(rgbaAt(result, c.red), "255,0,0,255");
        EXPECT_EQ(rgbaAt(result, c.green), "0,255,0,255");
    }
    RenderRegistry::instance().bindTarget(64, nullptr);
}

// Textures die on a worker while the frames drawn on the main thread name them: what a packet draws with is
// read while the registry still holds its texture, never after the worker has freed it.
TEST_F(GLBackendTest, APacketsTextureDyingOnAnotherThreadIsNotReadAfterItsDeath)
{
    constexpr int kTextures = 20'000;
    // Shared between the two threads, hence atomic. Until the first texture exists the packet
    // names id 0.
    std::atomic<uint32_t> latest{0};
    std::atomic<bool> dying{true};
    std::thread worker([&] {
        const auto image = std::make_shared<Image>(Size(2, 2));
        for (int i = 0; i < kTextures; ++i) {
            // Dies at the end of the same iteration, while its id stays in latest, so the main
            // thread can name a texture that is about to go or already gone.
            const auto texture = std::make_shared<Texture>(image);
            latest = texture->getUniqueId();
        }
        dying = false;
    });

    RenderFrame frame;
    frame.passes.push_back(pass(0, g_graphics.getViewportSize(), LoadOp::Keep, Color::alpha));
    RenderPacket& packet = frame.passes.back().packets.emplace_back(square(Color::white));
    packet.textured = true;
    // Renders at least once, even if the worker is done before the loop starts.
    do {
        packet.texture = latest;
        EXPECT_TRUE(m_backend.render(frame));
    } while (dying);
    // Joined before the atomics that the worker uses go out of scope; destroying a thread that is
    // still joinable would also end the process.
    worker.join();
}

} // namespace
