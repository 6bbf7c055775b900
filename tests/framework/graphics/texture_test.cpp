/*
 * Checks a texture from construction to the deletion of its GL name: ids and registry, uploads and
 * storage reuse, filters, mipmaps, atlas regions and reloading. A texture made from a size has its
 * name at once, while one made from an image or a file waits until create uploads the pixels.
 * Destruction only queues the name, on the main thread too, and flushPendingDeletes later deletes
 * the whole queue in one call. The helpers read results back from the driver and leave the texture
 * bound.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/render/renderregistry.h"
#include "glcallrecorder.h"
#include "gltesting.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using TextureTest = GLTest;

// The expected hash, worked out here apart from the class. The multiplication wraps modulo 2^64
// and the shift folds the top 31 bits into the lowest 31; an odd factor and this fold can both be
// undone, so different inputs never share a hash.
uint64_t textureHashOf(uint64_t x)
{
    const uint64_t y = x * 0xff51afd7ed558ccdULL;
    return y ^ (y >> 33);
}

// glGetTexParameteriv asks the texture bound to the target, hence the bind; should the query fail,
// value stays 0, which matches none of the expected constants.
GLint textureParameter(const Texture& texture, GLenum name)
{
    texture.bind();
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Takes the size of the level from the driver and not from the texture object, so a mipmap level
// gets its own size. One RGBA pixel fills one uint32_t, so rows are multiples of 4 bytes and the
// default pack alignment adds no gaps.
std::vector<uint32_t> texturePixels(const Texture& texture, int level = 0)
{
    texture.bind();
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// An atlas region as the texture sees it: an address it keeps; the atlases are not involved here.
AtlasRegion* fakeRegion()
{
    // Static, so each call returns the same address and tests can compare regions by pointer; it
    // must not be read through, as no AtlasRegion lives there.
    static int region;
    return reinterpret_cast<AtlasRegion*>(&region);
}

TEST_F(TextureTest, UniqueIdsCountUpAndAreRegistered)
{
    const auto first = std::make_shared<Texture>();
    const auto second = std::make_shared<Texture>();
    EXPECT_GE(first->getUniqueId(), Texture::kFirstUniqueId);
    EXPECT_EQ(second->getUniqueId(), first->getUniqueId() + 1);
    EXPECT_EQ(RenderRegistry::instance().resolveTexture(second->getUniqueId()), second.get());
    EXPECT_FALSE(RenderRegistry::instance().resolveTexture(Texture::kFirstUniqueId - 1)) << "a render target";

    uint32_t id = 0;
    {
        const auto dead = std::make_shared<Texture>();
        id = dead->getUniqueId();
    }
    EXPECT_FALSE(RenderRegistry::instance().resolveTexture(id)) << "a dead texture leaves the registry";
}

TEST_F(TextureTest, HashFollowsTheUniqueIdUntilTheTextureHasAName)
{
    const auto texture = std::make_shared<Texture>(filledImage(Size(2, 2), rgba(1, 2, 3, 255)));
    EXPECT_EQ(texture->getId(), 0u) << "no OpenGL work before the first use";
    EXPECT_EQ(texture->getHash(), textureHashOf(texture->getUniqueId()));

    texture->create();
    ASSERT_NE(texture->getId(), 0u);
    // Once create has made a GL name the hash is taken from that name, so a hash stored before the
    // first use no longer matches.
    EXPECT_EQ(texture->getHash(), textureHashOf(texture->getId()));
    EXPECT_FALSE(texture->getPendingImage()) << "the pixels are released once uploaded";
    EXPECT_EQ(texturePixels(*texture), std::vector<uint32_t>(4, rgba(1, 2, 3, 255)));
}

TEST_F(TextureTest, SizesUpToTheMaximumAreAccepted)
{
    const int maximum = g_graphics.getMaxTextureSize();
    // A strip one pixel high reaches the limit on one axis without needing a full square of
    // pixels; the refused one below passes it on the other axis.
    const auto largest = std::make_shared<Texture>(filledImage(Size(maximum, 1), 0));
    EXPECT_EQ(largest->getSize(), Size(maximum, 1));

    std::shared_ptr<Texture> tooLarge;
    const std::string log = logOf([&] { tooLarge = std::make_shared<Texture>(filledImage(Size(1, maximum + 1), 0)); });
    EXPECT_NE(log.find(fmt::format("ERROR: loading texture with size 1x{} failed, the maximum size allowed by the "
                                   "graphics card is {}x{}",
                                   maximum + 1, maximum, maximum)),
              std::string::npos)
        << log;
    EXPECT_EQ(tooLarge->getSize(), Size()) << "the size stays as it was";
}

TEST_F(TextureTest, UploadingPixelsReusesTheStorageUntilTheFormatChanges)
{
    Texture texture(Size(2, 2));
    const std::vector<uint32_t> red(4, rgba(255, 0, 0, 255));
    const std::vector<uint32_t> blue(4, rgba(0, 0, 255, 255));
    const auto bytes = [](const std::vector<uint32_t>& pixels) {
        return reinterpret_cast<const uint8_t*>(pixels.data());
    };

    GLCallRecorder recorder;
    texture.uploadPixels(bytes(red));
    texture.uploadPixels(bytes(blue));
    EXPECT_EQ(recorder.count("glTexImage2D"), 0u) << "the storage made with the texture is reused";
    EXPECT_EQ(recorder.count("glTexSubImage2D"), 2u);
    EXPECT_EQ(texturePixels(texture), blue);

    // The compressed upload defines the storage, and so does the plain one after it, since the
    // format has changed back; only the third fits what is there and goes through glTexSubImage2D.
    recorder.clear();
    texture.uploadPixels(bytes(red), 0, 4, true);
    texture.uploadPixels(bytes(red));
    texture.uploadPixels(bytes(blue));
    EXPECT_EQ(recorder.count("glTexImage2D"), 2u) << "after a compressed upload the next one defines the storage";
    EXPECT_EQ(recorder.count("glTexSubImage2D"), 1u);
    // Two uploads before the clear and three after it; clearing the recorder does not touch the
    // texture's own count.
    EXPECT_EQ(texture.getUpdateCount(), 5u);
    EXPECT_EQ(texturePixels(texture), blue);
}

TEST_F(TextureTest, FiltersAndWrapFollowTheFlags)
{
    Texture texture(Size(4, 4));
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    {
        GLCallRecorder recorder;
        texture.setSmooth(false);
        texture.setRepeat(false);
        EXPECT_EQ(recorder.text(), "") << "unchanged values make no call";
    }
    texture.setSmooth(true);
    texture.setRepeat(true);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);

    texture.buildHardwareMipmaps();
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(TextureTest, BuiltMipmapsMakeAWholeChainThatMinificationUses)
{
    const auto texture = std::make_shared<Texture>(filledImage(Size(4, 2), rgba(10, 20, 30, 255)), true);
    texture->create();
    // 4x2 halves to 2x1 and then to 1x1, so level 1 holds two pixels and level 2 one; a single
    // colour stays the same however the levels are averaged.
    EXPECT_EQ(texturePixels(*texture, 1), std::vector<uint32_t>(2, rgba(10, 20, 30, 255)));
    EXPECT_EQ(texturePixels(*texture, 2), std::vector<uint32_t>(1, rgba(10, 20, 30, 255)));
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
}

TEST_F(TextureTest, AtlasCacheOfASharpTextureOnlySetsTheFlag)
{
    const auto texture = std::make_shared<Texture>(Size(2, 2));
    texture->setAtlasRegion(1, fakeRegion());
    GLCallRecorder recorder;
    texture->allowAtlasCache();
    EXPECT_TRUE(texture->isAtlasManaged());
    EXPECT_EQ(texture->getAtlasRegion(1), fakeRegion());
    EXPECT_EQ(recorder.text(), "");
}

TEST_F(TextureTest, ChangingTheFilterOfAnAtlasTextureFreesItsRegionOnTheMainThread)
{
    const auto texture = std::make_shared<Texture>(Size(2, 2));
    texture->allowAtlasCache();
    texture->setAtlasRegion(0, fakeRegion());
    texture->setAtlasRegion(1, fakeRegion());

    // The worker changes only the flag; freeing the regions is left to the main dispatcher, so
    // both stay set until the poll.
    std::thread([texture] { texture->setSmooth(true); }).join();
    EXPECT_TRUE(texture->isSmooth());
    EXPECT_EQ(texture->getAtlasRegion(0), fakeRegion()) << "the worker leaves the atlas bookkeeping alone";
    g_mainDispatcher.poll();
    EXPECT_FALSE(texture->getAtlasRegion(0));
    EXPECT_FALSE(texture->getAtlasRegion(1));
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST) << "an atlas texture's own filter stays";

    texture->setAtlasRegion(0, fakeRegion());
    texture->setSmooth(false); // on the main thread at once
    EXPECT_FALSE(texture->getAtlasRegion(0));
}

TEST_F(TextureTest, ADeadTexturesNameWaitsForTheMainThreadsBatch)
{
    auto texture = std::make_shared<Texture>(Size(2, 2));
    const GLuint name = texture->getId();
    std::thread([texture = std::move(texture)]() mutable { texture.reset(); }).join();
    EXPECT_TRUE(glIsTexture(name)) << "no OpenGL call off the main thread";
    // Texture names wait in the manager's queue, so this flush deletes them without a poll of the
    // dispatcher.
    g_textures.flushPendingDeletes();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureTest, OneFlushDeletesEveryQueuedNameInOneCall)
{
    auto first = std::make_shared<Texture>(Size(2, 2));
    auto second = std::make_shared<Texture>(Size(2, 2));
    // Never created, so it has a region but no name: it adds nothing to the deleted count, which
    // rises by 2 for first and second.
    auto atlasOnly = std::make_shared<Texture>(filledImage(Size(2, 2), 0));
    atlasOnly->setAtlasRegion(0, fakeRegion());
    auto nothing = std::make_shared<Texture>(filledImage(Size(2, 2), 0));
    // Both counters are running totals, so the test compares differences; the exact +2 needs a
    // queue that is empty up to here.
    const uint64_t deleted = g_textures.getDeletedGLTextureCount();
    const uint64_t batches = g_textures.getGLTextureDeleteBatchCount();

    first.reset();
    second.reset();
    atlasOnly.reset();
    nothing.reset(); // had neither a name nor a region: nothing to queue
    GLCallRecorder recorder;
    g_textures.flushPendingDeletes();
    EXPECT_EQ(recorder.count("glDeleteTextures"), 1u);
    EXPECT_EQ(g_textures.getDeletedGLTextureCount(), deleted + 2);
    EXPECT_EQ(g_textures.getGLTextureDeleteBatchCount(), batches + 1);

    recorder.clear();
    g_textures.flushPendingDeletes();
    EXPECT_EQ(recorder.text(), "") << "an empty queue makes no batch";
    EXPECT_EQ(g_textures.getGLTextureDeleteBatchCount(), batches + 1);
}

// A texture loaded from a file whose waiting pixels garbage collection dropped.
class TextureReloadTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        work("images/dot.png", pngOf(Size(2, 2), rgba(0, 200, 0, 255)));
        m_texture = g_textures.getTexture("/images/dot.png");
        ASSERT_TRUE(m_texture);
        // Leaves a texture with neither waiting pixels nor a GL name, so its next create has to go
        // back to the file.
        m_texture->releasePendingImage();
    }
    void TearDown() override
    {
        // Dropped before the base class tears down, because the member would otherwise outlive
        // that call and keep the texture with it.
        m_texture.reset();
        TextureFileTest::TearDown();
    }

    TexturePtr m_texture;
};

TEST_F(TextureReloadTest, DroppedPixelsComeBackFromTheFileAtTheNextUse)
{
    m_texture->create();
    ASSERT_NE(m_texture->getId(), 0u);
    EXPECT_EQ(texturePixels(*m_texture), std::vector<uint32_t>(4, rgba(0, 200, 0, 255)));
}

TEST_F(TextureReloadTest, AFileGoneSinceIsReportedOnceAndNotTriedAtEveryDraw)
{
    std::filesystem::remove(m_temp / "work/images/dot.png");
    const std::string first = logOf([&] { m_texture->create(); });
    EXPECT_NE(first.find("ERROR: Unable to reload texture '/images/dot.png'"), std::string::npos) << first;
    EXPECT_TRUE(m_texture->hasFailedToLoad());
    EXPECT_EQ(m_texture->getId(), 0u);

    // The file is back, yet the failure noted by the first create keeps the later ones from
    // reading it, so the id stays 0.
    work("images/dot.png", pngOf(Size(2, 2), rgba(0, 200, 0, 255)));
    const std::string later = logOf([&] {
        for (int frame = 0; frame < 100; ++frame)
            m_texture->create();
    });
    EXPECT_EQ(later, "") << "no file access at every frame";
    EXPECT_EQ(m_texture->getId(), 0u);
}

} // namespace
