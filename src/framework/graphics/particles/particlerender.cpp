#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlesystem.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

void ParticleEffect::render() const
{
    for (const ParticleSystem& system : m_systems)
        system.render();
}

void ParticleSystem::render() const
{
    for (const Particle& particle : m_particles)
        particle.render();
}

// The colour goes with the vertices, so that the particles of a system, each of its own colour, still make one
// object and one draw call.
void Particle::render() const
{
    if (!m_type->texture) {
        g_drawPool.addVertexColoredRect(m_rect, nullptr, Rect(), m_color);
        return;
    }
    const TexturePtr texture = m_type->animatedTexture ? m_type->animatedTexture->getCurrentFrame() : m_type->texture;
    // The one-shot mode is set only for a draw that happens, so it never leaks into the next one.
    if (!texture) return;
    g_drawPool.setCompositionMode(static_cast<uint32_t>(m_type->compositionMode), true);
    g_drawPool.addVertexColoredRect(m_rect, texture, Rect(0, 0, texture->getWidth(), texture->getHeight()), m_color);
}
