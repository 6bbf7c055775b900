// 100,000 textured quads drawn through the painter, 8 quads per draw with a change of texture and colour
// between draws (as the draw pools hand over batches of one state), against a raw loop of the same
// glBindTexture, glUniform4f, glVertexAttribPointer and glDrawArrays calls with the painter's own program.
// The "vs_raw" counter of the painter's row is its fastest run over the anchor's fastest.
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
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
        for (int i = 0; i < 2; ++i) {
            const std::vector<uint8_t> pixels(8 * 8 * 4, static_cast<uint8_t>(100 + 100 * i));
            textures.push_back(std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4, pixels.data())));
            textures.back()->create();
        }
        // Each batch of 8 small quads in a row; the batches cover the window in a grid.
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

    std::vector<TexturePtr> textures;
    std::vector<CoordsBuffer> batches;
    std::vector<Color> colors;
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

double g_rawFastest = 0;

void BM_RawGLQuads(benchmark::State& state)
{
    if (!startBenchGraphics()) return state.SkipWithError("no display");
    Scene& s = scene();
    PainterShaderProgram& program = *g_painter->getTexturedProgram();
    g_painter->setTexture(s.textures[0]);
    g_painter->drawCoords(s.batches[0]); // the program bound and its other uniforms set, as the painter leaves them
    const GLint colorLocation = program.getUniformLocation(PainterShaderProgram::COLOR_UNIFORM);
    g_rawFastest = fastestGLRun(state, kQuads, [&] {
        for (int b = 0; b < kBatches; ++b) {
            const Color& color = s.colors[b % 2];
            glBindTexture(GL_TEXTURE_2D, s.textures[b % 2]->getId());
            glUniform4f(colorLocation, color.r(), color.g(), color.b(), color.a());
            const CoordsBuffer& coords = s.batches[b];
            glVertexAttribPointer(PainterShaderProgram::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0,
                                  coords.getTextureCoordArray().data());
            glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0,
                                  coords.getVertexArray().data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(coords.getVertexCount()));
        }
    });
    g_painter->refreshState();
}

void BM_PainterQuads(benchmark::State& state)
{
    if (!startBenchGraphics()) return state.SkipWithError("no display");
    Scene& s = scene();
    const double fastest = fastestGLRun(state, kQuads, [&] {
        for (int b = 0; b < kBatches; ++b) {
            g_painter->setTexture(s.textures[b % 2]);
            g_painter->setColor(s.colors[b % 2]);
            g_painter->drawCoords(s.batches[b]);
        }
    });
    if (g_rawFastest > 0) state.counters["vs_raw"] = fastest / g_rawFastest;
}

} // namespace

BENCHMARK(BM_RawGLQuads)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PainterQuads)->Unit(benchmark::kMillisecond)->Iterations(20);
