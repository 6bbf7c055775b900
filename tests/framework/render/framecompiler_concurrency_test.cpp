/*
 * Runs compileProgram on one thread while the main thread adds extra textures to the shader being
 * compiled, and checks that every result is a consistent prefix of the additions. The texture ids
 * are fetched once through the shared texture cache, so the packets can be compared with known
 * values. Each round uses a new shader, because a filled one would leave nothing to race with.
 */
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/framecompiler.h"

#include <array>
#include <atomic>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using FrameCompilerConcurrencyTest = ContextlessTextureTest;

// A recording thread compiles draws through a shader while the main thread gives the shader its extra
// textures: every compile sees the textures added so far, in the order they were added.
TEST_F(FrameCompilerConcurrencyTest, ACompileReadsTheShadersTexturesAsAddedSoFar)
{
    constexpr int kShaders = 40;
    std::array<uint32_t, 3> added{};
    for (size_t i = 0; i < added.size(); ++i) {
        m_temp.write(fmt::format("work/noise{}.png", i), pngOf(Size(2, 2), 0xff000000u + i));
        // The cache hands the shader these same textures.
        added[i] = g_textures.getTexture(fmt::format("/noise{}.png", i))->getUniqueId();
    }

    DrawPool pool(DrawPoolType::FOREGROUND);
    for (int round = 0; round < kShaders; ++round) {
        const auto shader = std::make_shared<PainterShaderProgram>();
        // Several draws share the shader, so one compile has the chance to read its textures more
        // than once while they change.
        std::vector<DrawObject> objects(8);
        for (DrawObject& object : objects) {
            object.coords = pool.getCoordsBuffer();
            object.coords->addRect(Rect(0, 0, 4, 4));
            object.state.shaderProgram = shader;
        }
        CompileSource source;
        source.objects = &objects;
        source.screenSize = Size(64, 64);

        std::atomic<bool> adding{true};
        std::thread compiler([&] {
            PoolProgram program;
            // The body runs at least once, even if the main thread has added all the textures
            // before this thread starts.
            do {
                compileProgram(source, program);
                for (const RenderPacket& packet : program.passes.front().packets) {
                    // Unused places are 0 and must be followed by zeros only: {a, 0, 0} passes
                    // after one addition, while {a, 0, c} fails at its middle entry.
                    const auto& ids = packet.materialTextures;
                    for (size_t i = 0; i < ids.size(); ++i)
                        ASSERT_TRUE(ids[i] == added[i] || (ids[i] == 0 && (i + 1 == ids.size() || ids[i + 1] == 0)))
                            << "not the first textures added: " << ids[0] << " " << ids[1] << " " << ids[2];
                }
            } while (adding);
        });
        for (size_t i = 0; i < added.size(); ++i)
            shader->addMultiTexture(fmt::format("/noise{}.png", i));
        adding = false;
        // The compiler thread uses source, objects and adding by reference, so it has to finish
        // before they leave scope.
        compiler.join();
        ASSERT_EQ(shader->getMultiTextures().size(), 3u);
    }
}

} // namespace
