/*
 * Checks when a particle's texture gets its OpenGL side. An import on the main thread must leave
 * it uploaded, smooth and mipmapped at once, while an import on another thread yields a texture
 * with id 0 that is completed when the main dispatcher is polled. Both tests use the same
 * one-particle document.
 */
#include "../gltesting.h"
#include "../texturetesting.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "particletesting.h"
#include "support/glfixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class ParticleTextureTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        startTestGraphics();
        work("spark.png", pngOf(Size(8, 8), rgba(255, 200, 0, 255)));
    }
    void TearDown() override
    {
        // The particle types hold textures, so they go first, then the cache, and only then the
        // graphics those textures were uploaded to.
        g_particles.terminate();
        g_textures.clearCache();
        stopTestGraphics();
        ParticleTest::TearDown();
    }

    static TexturePtr textureOf(const std::string& particle) { return g_particles.getParticleType(particle)->texture; }

    static constexpr std::string_view kDocument = "Particle\n  name: spark\n  texture: /spark.png\n";
};

TEST_F(ParticleTextureTest, AnImportOnTheMainThreadPreparesTheTextureAtOnce)
{
    ASSERT_TRUE(import(kDocument));
    const TexturePtr texture = textureOf("spark");
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->getId(), 0u);
    EXPECT_TRUE(texture->isSmooth());
    EXPECT_TRUE(texture->hasMipmaps());
}

TEST_F(ParticleTextureTest, AnImportOnAnotherThreadLeavesTheOpenGLWorkToTheMainThread)
{
    work("test.mwps", kDocument);
    std::thread logic([] { EXPECT_TRUE(g_particles.importParticle("/test")); });
    // Joined before the main dispatcher is polled, so the checks that follow see a finished import
    // whose OpenGL work is still pending.
    logic.join();

    const TexturePtr texture = textureOf("spark");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getId(), 0u) << "no OpenGL call off the main thread";
    EXPECT_FALSE(texture->hasMipmaps());

    g_mainDispatcher.poll();
    EXPECT_NE(texture->getId(), 0u);
    EXPECT_TRUE(texture->isSmooth());
    EXPECT_TRUE(texture->hasMipmaps());
}

} // namespace
