// About 10,000 live particles of one effect (100 born 60 times a second, each living 1 to 2.33 s, blending from
// red to blue and falling under a light gravity), stepped once and recorded into the interface pool per frame,
// against a plain struct-of-arrays loop that does the same arithmetic on a population born and dying the same
// way and appends the same quads and colours to flat arrays. The "vs_soa" counter is the particles' mean time
// per frame over the anchor's. Three rows each: the step alone; the step and its recording, with the pool's
// frame compiler taken out; and the step, the recording and the compile of the frame program at the pool's
// release, whose anchor also copies its quads and colours into one buffer and hashes the quads, as the compiler
// copies and hashes what it draws.
#include "framework/core/clock.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/frame/framecompiler.h"
#include "framework/stdext/random.h"
#include "graphicsbench.h"
#include "wordhash.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

constexpr int64_t kStepMicros = 16'600;
constexpr float kStep = 0.0166f;
// Three seconds: the oldest particles of the first bursts have died, so births and deaths balance.
constexpr int kWarmUpSteps = 180;

// What one measured frame does.
enum FrameWork
{
    Step = 0,
    Record = 1,
    RecordAndCompile = 2,
};

constexpr const char* kDocument = R"(Particle
  name: p
  min-duration: 1
  max-duration: 2.333
  min-velocity: 10
  max-velocity: 40
  min-acceleration: 0
  max-acceleration: 5
  start-size: 8 8
  final-size: 2 2
  colors: red blue
  colors-stops: 0 1
Effect
  name: e
  System
    Emitter
      particle-type: p
      burst-rate: 60
      burst-count: 100
    GravityAffector
      gravity: 5
)";

// The same population as flat arrays: the emitter's two numbers, one array per particle value, and the quads
// and colours one frame appends.
class ParticleArrays
{
public:
    explicit ParticleArrays(const ParticleType& type) : m_type(type)
    {
        const float angle = 270.0f * std::acos(-1.0f) / 180.0f;
        m_pullX = std::cos(angle) * 5.0f * kStep;
        m_pullY = std::sin(angle) * 5.0f * kStep;
    }

    void frame(FrameWork work)
    {
        const bool record = work != Step;
        emit();
        m_quads.clear();
        m_colors.clear();
        const Color& from = m_type.colors[0];
        const Color& to = m_type.colors[1];
        const float firstStop = m_type.colorsStops[0], secondStop = m_type.colorsStops[1];
        size_t kept = 0;
        for (size_t i = 0; i < m_x.size(); ++i) {
            if (m_age[i] >= m_duration[i]) continue;
            m_vx[i] += m_pullX;
            m_vy[i] += m_pullY;
            const float t = (m_age[i] / m_duration[i] - firstStop) / (secondStop - firstStop);
            const Color color = Color::fromChannels(from.r() * (1 - t) + to.r() * t, from.g() * (1 - t) + to.g() * t,
                                                    from.b() * (1 - t) + to.b() * t, from.a() * (1 - t) + to.a() * t);
            const int width = m_startWidth[i] + static_cast<int>(static_cast<float>(m_widthRate[i]) * m_age[i]);
            const int height = m_startHeight[i] + static_cast<int>(static_cast<float>(m_heightRate[i]) * m_age[i]);
            m_x[i] += m_vx[i] * kStep;
            m_y[i] -= m_vy[i] * kStep;
            m_vx[i] += m_ax[i] * kStep;
            m_vy[i] += m_ay[i] * kStep;
            m_age[i] += kStep;
            if (record) {
                const auto left = static_cast<float>(static_cast<int>(m_x[i]) - width / 2);
                const auto top = static_cast<float>(static_cast<int>(m_y[i]) - height / 2);
                const float right = left + static_cast<float>(width);
                const float bottom = top + static_cast<float>(height);
                m_quads.insert(m_quads.end(),
                               {left, top, right, top, left, bottom, left, bottom, right, top, right, bottom});
                m_colors.push_back(color.rgba());
            } else {
                benchmark::DoNotOptimize(color);
            }
            if (kept != i) keep(i, kept);
            ++kept;
        }
        resize(kept);
        if (work == RecordAndCompile) compile();
        benchmark::DoNotOptimize(m_quads.data());
    }

    size_t size() const { return m_x.size(); }

private:
    // The frame program's floor: the quads and colours copied into one buffer, the quads hashed a vertex (two
    // floats) at a time with FNV-1a.
    void compile()
    {
        m_programQuads.assign(m_quads.begin(), m_quads.end());
        m_programColors.assign(m_colors.begin(), m_colors.end());
        const uint64_t hash = fnvOfWords(m_programQuads.data(), m_programQuads.size());
        benchmark::DoNotOptimize(hash);
    }

    void emit()
    {
        m_emitterElapsed += kStep;
        const int nextBurst = static_cast<int>(std::floor(m_emitterElapsed * 60.0f) + 1);
        for (; m_currentBurst < nextBurst; ++m_currentBurst) {
            const float radius = stdext::randomFloat(m_type.minPositionRadius, m_type.maxPositionRadius);
            const float angle = stdext::randomFloat(m_type.minPositionAngle, m_type.maxPositionAngle);
            const float spawnX = static_cast<float>(static_cast<int>(std::cos(angle) * radius));
            const float spawnY = static_cast<float>(static_cast<int>(std::sin(angle) * radius));
            for (int i = 0; i < 100; ++i) {
                const float life = stdext::randomFloat(m_type.minDuration, m_type.maxDuration);
                const float speed = stdext::randomFloat(m_type.minVelocity, m_type.maxVelocity);
                const float speedAngle = stdext::randomFloat(m_type.minVelocityAngle, m_type.maxVelocityAngle);
                const float accel = stdext::randomFloat(m_type.minAcceleration, m_type.maxAcceleration);
                const float accelAngle = stdext::randomFloat(m_type.minAccelerationAngle, m_type.maxAccelerationAngle);
                const float multiplier = stdext::randomFloat(m_type.minSizeMultiplier, m_type.maxSizeMultiplier);
                const int startSide = static_cast<int>(8.0f * multiplier);
                const int finalSide = static_cast<int>(2.0f * multiplier);
                const int rate = static_cast<int>(static_cast<float>(finalSide - startSide) / life);
                m_x.push_back(spawnX);
                m_y.push_back(spawnY);
                m_vx.push_back(std::cos(speedAngle) * speed);
                m_vy.push_back(std::sin(speedAngle) * speed);
                m_ax.push_back(std::cos(accelAngle) * accel);
                m_ay.push_back(std::sin(accelAngle) * accel);
                m_age.push_back(0.0f);
                m_duration.push_back(life);
                m_startWidth.push_back(startSide);
                m_startHeight.push_back(startSide);
                m_widthRate.push_back(rate);
                m_heightRate.push_back(rate);
            }
        }
    }

    template <typename F> void forEachArray(F&& f)
    {
        f(m_x), f(m_y), f(m_vx), f(m_vy), f(m_ax), f(m_ay), f(m_age), f(m_duration);
        f(m_startWidth), f(m_startHeight), f(m_widthRate), f(m_heightRate);
    }
    void keep(size_t from, size_t to)
    {
        forEachArray([&](auto& values) { values[to] = values[from]; });
    }
    void resize(size_t count)
    {
        forEachArray([&](auto& values) { values.resize(count); });
    }

    const ParticleType& m_type;
    float m_pullX, m_pullY;
    float m_emitterElapsed = 0.0f;
    int m_currentBurst = 0;
    std::vector<float> m_x, m_y, m_vx, m_vy, m_ax, m_ay, m_age, m_duration;
    std::vector<int> m_startWidth, m_startHeight, m_widthRate, m_heightRate;
    std::vector<float> m_quads;
    std::vector<uint32_t> m_colors;
    std::vector<float> m_programQuads;
    std::vector<uint32_t> m_programColors;
};

struct Scene
{
    Scene()
    {
        g_clock.set(1'000'000);
        stdext::seedRandom(1);
        std::istringstream text(kDocument);
        g_particles.loadDefinitions(*MWMLDocument::parse(text, "bench.mwps"));
        effect = g_particles.createEffect("e");
        arrays = std::make_unique<ParticleArrays>(*g_particles.getParticleType("p"));
        // The last steps record too, so that the pool's lists and buffers have grown to their steady size.
        for (int i = 0; i < kWarmUpSteps; ++i) {
            const FrameWork work = i >= kWarmUpSteps - 10 ? RecordAndCompile : Step;
            runParticles(work != Step);
            arrays->frame(work);
        }
    }

    size_t particleCount() const { return effect->getSystems()[0].getParticles().size(); }

    // One frame of the effect: its step and, when asked, its recording into the interface pool.
    void runParticles(bool record)
    {
        g_clock.set(g_clock.micros() + kStepMicros);
        g_particles.poll();
        if (record) g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { effect->render(); });
    }
    // The measured frames stay out of line, so that callgrind can count them alone:
    // --toggle-collect='(anonymous namespace)::Scene::particlesFrame(bool)'.
    __attribute__((noinline)) void particlesFrame(bool record) { runParticles(record); }
    __attribute__((noinline)) void arraysFrame(FrameWork work) { arrays->frame(work); }

    ParticleEffectPtr effect;
    std::unique_ptr<ParticleArrays> arrays;
};

Scene* scene()
{
    static Scene* instance = [] {
        if (!startBenchGraphics()) return static_cast<Scene*>(nullptr);
        g_drawPool.init();
        std::atexit([] {
            g_particles.terminate();
            g_drawPool.terminate();
        });
        return new Scene;
    }();
    return instance;
}

double g_anchorSeconds[3] = {0, 0, 0};

template <typename Frame> double meanSecondsOf(benchmark::State& state, size_t particles, Frame frame)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles));
    state.counters["particles"] = static_cast<double>(particles);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return total / static_cast<double>(state.iterations());
}

void BM_StructOfArrays(benchmark::State& state)
{
    Scene* s = scene();
    if (!s) return state.SkipWithError("no display");
    const auto work = static_cast<FrameWork>(state.range(0));
    g_anchorSeconds[work] = meanSecondsOf(state, s->arrays->size(), [&] { s->arraysFrame(work); });
}

void BM_Particles(benchmark::State& state)
{
    Scene* s = scene();
    if (!s) return state.SkipWithError("no display");
    const auto work = static_cast<FrameWork>(state.range(0));
    // The pools compile at their release while a compiler is installed.
    if (work == Record) removeFrameCompiler();
    const double seconds = meanSecondsOf(state, s->particleCount(), [&] { s->particlesFrame(work != Step); });
    if (work == Record) installFrameCompiler();
    if (g_anchorSeconds[work] > 0) state.counters["vs_soa"] = seconds / g_anchorSeconds[work];
}

} // namespace

// 0: the step alone; 1: the step and its recording; 2: the step, the recording and the compile.
BENCHMARK(BM_StructOfArrays)->Arg(Step)->Arg(Record)->Arg(RecordAndCompile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Particles)->Arg(Step)->Arg(Record)->Arg(RecordAndCompile)->Unit(benchmark::kMicrosecond);
