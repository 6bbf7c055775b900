// 100,000 textured quads drawn through the painter, 8 quads per draw with a change of texture and colour
// between draws (as the draw pools hand over batches of one state) in one frame, against a raw loop of the
// OpenGL calls the painter makes for them: glBindTexture, glUniform4f, glVertexAttribPointer and glDrawArrays with the
// painter's own program. Before measuring, both draw the quads once onto a cleared screen and their pixels are
// compared: a benchmark whose two sides draw different work is skipped with the number of pixels that differ.
// "gl_calls_per_draw" counts every OpenGL call of one run per draw; "vs_raw" on the painter's row is its
// fastest run over the raw loop's fastest.
#include "framework/core/clock.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "glcallcount.h"
#include "graphicsbench.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kQuads = 100'000;
constexpr int kQuadsPerState = 8;
constexpr int kBatches = kQuads / kQuadsPerState;

struct Scene
{
    Scene()
    {
        // The frame clock stands still within a frame of the program, so the shaders' time is set once, not
        // at every draw.
        g_clock.set(1'000'000);
        const uint8_t shades[2][4] = {{200, 60, 40, 255}, {40, 180, 220, 255}};
        for (const auto& shade : shades) {
            std::vector<uint8_t> pixels(8 * 8 * 4);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = shade[i % 4];
            textures.push_back(std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4, pixels.data())));
            textures.back()->create();
        }
        // Each batch of 8 small quads in a row; the batches cover the window in a grid, the later ones over
        // the earlier, so the order of the draws counts.
        for (int b = 0; b < kBatches; ++b) {
            CoordsBuffer coords;
            const int x = (b % 64) * 9;
            const int y = (b / 64) % 48 * 9;
            for (int q = 0; q < kQuadsPerState; ++q)
                coords.addRect(Rect(x + q, y, 2, 2), Rect(0, 0, 8, 8));
            batches.push_back(std::move(coords));
        }
        colors = {Color(255, 255, 255, 255), Color(200, 220, 255, 255)};
    }

    void drawThroughPainter()
    {
        for (int b = 0; b < kBatches; ++b) {
            g_painter->setTexture(textures[b % 2]);
            g_painter->setColor(colors[b % 2]);
            g_painter->drawCoords(batches[b]);
        }
    }

    // The program, projection, transform, opacity and texture matrix are those the painter left set: the same
    // for every draw, so the loop makes only the calls the painter makes for each.
    void drawRaw()
    {
        PainterShaderProgram& program = *g_painter->getTexturedProgram();
        const GLint colorLocation = program.getUniformLocation(PainterShaderProgram::COLOR_UNIFORM);
        for (int b = 0; b < kBatches; ++b) {
            const Color& color = colors[b % 2];
            glBindTexture(GL_TEXTURE_2D, textures[b % 2]->getId());
            glUniform4f(colorLocation, color.r(), color.g(), color.b(), color.a());
            const CoordsBuffer& coords = batches[b];
            glVertexAttribPointer(PainterShaderProgram::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0,
                                  coords.getTextureCoordArray().data());
            glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0,
                                  coords.getVertexArray().data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(coords.getVertexCount()));
        }
    }

    // The painter first, so that the raw loop finds its state.
    size_t differingPixels()
    {
        return ::differingPixels([this] { drawThroughPainter(); }, [this] { drawRaw(); });
    }

    std::vector<TexturePtr> textures;
    std::vector<CoordsBuffer> batches;
    std::vector<Color> colors;
};

Scene* sceneOrSkip(benchmark::State& state)
{
    return comparedSceneOrSkip<Scene>(state, "the painter and the raw loop");
}

double g_rawFastest = 0;

void BM_RawGLQuads(benchmark::State& state)
{
    Scene* const scene = sceneOrSkip(state);
    if (!scene) return;
    scene->drawThroughPainter();
    g_rawFastest = fastestGLRun(state, kQuads, [&] { scene->drawRaw(); });
    countGLCalls(state, "draw", kBatches, [&] { scene->drawRaw(); });
    g_painter->refreshState();
}

void BM_PainterQuads(benchmark::State& state)
{
    Scene* const scene = sceneOrSkip(state);
    if (!scene) return;
    const double fastest = fastestGLRun(state, kQuads, [&] { scene->drawThroughPainter(); });
    countGLCalls(state, "draw", kBatches, [&] { scene->drawThroughPainter(); });
    if (g_rawFastest > 0) state.counters["vs_raw"] = fastest / g_rawFastest;
}

} // namespace

BENCHMARK(BM_RawGLQuads)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PainterQuads)->Unit(benchmark::kMillisecond)->Iterations(20);
