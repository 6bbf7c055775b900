#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlesystem.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <vector>

void ParticleEffect::render() const
{
    for (const ParticleSystem& system : m_systems)
        system.render();
}

void ParticleSystem::render() const
{
    // The particles of one type in a row share its texture and mode: they are recorded as one batch.
    thread_local std::vector<DrawPool::ColoredRect> batch;
    for (auto run = m_particles.begin(); run != m_particles.end();) {
        const ParticleType& type = run->getType();
        const auto end =
            std::find_if(run, m_particles.end(), [&](const Particle& particle) { return &particle.getType() != &type; });
        batch.clear();
        for (auto particle = run; particle != end; ++particle)
            batch.push_back({particle->getRect(), particle->getColor()});
        run = end;
        // The colour goes with the vertices, so that the particles, each of its own colour, still make one object
        // and one draw call. A particle not yet updated has no rectangle to draw.
        if (!type.texture) {
            g_drawPool.addVertexColoredRects(batch, nullptr, Rect());
            continue;
        }
        const TexturePtr texture = type.animatedTexture ? type.animatedTexture->getCurrentFrame() : type.texture;
        // The one-shot mode is set only for draws that happen, so it never leaks into the next one.
        if (!texture) continue;
        g_drawPool.setCompositionMode(static_cast<uint32_t>(type.compositionMode), true);
        g_drawPool.addVertexColoredRects(batch, texture, Rect(0, 0, texture->getWidth(), texture->getHeight()));
    }
}
