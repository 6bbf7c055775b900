// 10,000 packets (one textured quad each, texture and colour changing from one packet to the next) executed
// by the OpenGL backend as one frame, against a raw loop of the glBindTexture, glUniform4f,
// glVertexAttribPointer and glDrawArrays calls that draw the same quads with the painter's textured program.
// Before measuring, both draw the frame once onto a cleared screen and their pixels are compared: a
// benchmark whose two sides draw different work is skipped with the number of pixels that differ.
// "gl_calls_per_packet" counts every OpenGL call of one frame; "vs_raw" on the backend's row is its fastest
// run over the raw loop's fastest.
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/frame/renderframe.h"
#include "framework/render/glbackend.h"
#include "glcallcount.h"
#include "graphicsbench.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

constexpr int kPackets = 10'000;
constexpr int kColumns = 100;

struct Scene
{
    Scene()
    {
        backend.init();
        g_graphics.resize(g_window.getSize());
        backend.resize(g_graphics.getViewportSize());
        const Size screen = g_graphics.getViewportSize();

        const uint8_t shades[2][4] = {{200, 60, 40, 255}, {40, 180, 220, 255}};
        for (const auto& shade : shades) {
            std::vector<uint8_t> pixels(8 * 8 * 4);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = shade[i % 4];
            textures.push_back(std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4, pixels.data())));
            textures.back()->create();
        }
        colors = {Color::white, Color(255, 128, 128, 255)};

        // A grid over the screen whose quads overlap their right and lower neighbours, so the order counts.
        const int cellWidth = screen.width() / kColumns;
        const int cellHeight = screen.height() / (kPackets / kColumns);
        RenderPass pass;
        pass.target = RenderTarget::kBackbuffer;
        pass.loadOp = LoadOp::Keep;
        pass.viewport = Rect(0, 0, screen.width(), screen.height());
        pass.coords = &coords;
        pass.label = "pool-direct";
        for (int i = 0; i < kPackets; ++i) {
            const int x = i % kColumns * cellWidth;
            const int y = i / kColumns * cellHeight;
            coords.addRect(Rect(x, y, cellWidth + 2, cellHeight + 2), Rect(0, 0, 8, 8));
            RenderPacket packet;
            packet.firstVertex = static_cast<uint32_t>(i * 6);
            packet.vertexCount = 6;
            packet.textured = true;
            packet.texture = textures[i % 2]->getUniqueId();
            packet.textureMatrixId = textures[i % 2]->getTextureMatrixId();
            packet.color = colors[i % 2];
            // As a pool drawing on the screen records them: the screen's alpha is not written.
            packet.alphaWrite = false;
            pass.packets.push_back(packet);
        }
        frame.viewportSize = screen;
        frame.passes.push_back(std::move(pass));
    }

    void drawThroughBackend() { backend.render(frame); }

    // The program, projection, transform, opacity and texture matrix are those the backend's frame left set:
    // the same for every packet, so the loop sets only what changes.
    void drawRaw()
    {
        PainterShaderProgram& program = *g_painter->getTexturedProgram();
        glUseProgram(program.getProgramId());
        const GLint colorLocation = program.getUniformLocation(PainterShaderProgram::COLOR_UNIFORM);
        const float* const vertices = coords.getVertexArray().data();
        const float* const texels = coords.getTextureCoordArray().data();
        for (int i = 0; i < kPackets; ++i) {
            const Color& color = colors[i % 2];
            glBindTexture(GL_TEXTURE_2D, textures[i % 2]->getId());
            glUniform4f(colorLocation, color.r(), color.g(), color.b(), color.a());
            glVertexAttribPointer(PainterShaderProgram::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0, texels + i * 12);
            glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0, vertices + i * 12);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }

    // The backend first, so that the raw loop finds its state.
    size_t differingPixels()
    {
        return ::differingPixels([this] { drawThroughBackend(); }, [this] { drawRaw(); });
    }

    GLBackend backend;
    std::vector<TexturePtr> textures;
    std::vector<Color> colors;
    CoordsBuffer coords;
    RenderFrame frame;
};

Scene* sceneOrSkip(benchmark::State& state)
{
    return comparedSceneOrSkip<Scene>(state, "the backend and the raw loop");
}

double g_rawFastest = 0;

void BM_RawGLDrawArrays(benchmark::State& state)
{
    Scene* const scene = sceneOrSkip(state);
    if (!scene) return;
    scene->drawThroughBackend();
    g_rawFastest = fastestGLRun(state, kPackets, [&] { scene->drawRaw(); });
    countGLCalls(state, "packet", kPackets, [&] { scene->drawRaw(); });
    g_painter->refreshState();
}

void BM_GLBackendFrame(benchmark::State& state)
{
    Scene* const scene = sceneOrSkip(state);
    if (!scene) return;
    const double fastest = fastestGLRun(state, kPackets, [&] { scene->drawThroughBackend(); });
    countGLCalls(state, "packet", kPackets, [&] { scene->drawThroughBackend(); });
    if (g_rawFastest > 0) state.counters["vs_raw"] = fastest / g_rawFastest;
}

} // namespace

BENCHMARK(BM_RawGLDrawArrays)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GLBackendFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
