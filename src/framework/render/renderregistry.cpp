/*
 * Maps numbers to live textures and framebuffers through raw pointers it does not own. The texture
 * map is locked; the target map is not.
 */
#include "framework/render/renderregistry.h"

#include "framework/graphics/textures/texture.h"

#include <mutex>

RenderRegistry& RenderRegistry::instance()
{
    // Never destroyed: textures held by other globals die after every function-local static.
    static RenderRegistry* const registry = new RenderRegistry;
    return *registry;
}

void RenderRegistry::registerTexture(Texture* texture)
{
    std::unique_lock lock(m_mutex);
    m_textures.insert_or_assign(texture->getUniqueId(), texture);
}

void RenderRegistry::removeTexture(uint32_t uniqueId)
{
    // Waits for a running withTexture, which holds the lock shared. A callback given to
    // withTexture must therefore not register or remove textures, or it would block on its own
    // lock.
    std::unique_lock lock(m_mutex);
    m_textures.erase(uniqueId);
}

Texture* RenderRegistry::resolveTexture(uint32_t uniqueId) const
{
    if (uniqueId < kFirstTextureId) return nullptr;
    // The lock covers only the lookup, not the later use of the pointer; withTexture covers both.
    std::shared_lock lock(m_mutex);
    const auto it = m_textures.find(uniqueId);
    return it == m_textures.end() ? nullptr : it->second;
}

size_t RenderRegistry::textureCount() const
{
    std::shared_lock lock(m_mutex);
    return m_textures.size();
}

void RenderRegistry::bindTarget(uint32_t handle, FrameBuffer* frameBuffer)
{
    if (handle == 0) return;
    if (frameBuffer)
        m_targets.insert_or_assign(handle, frameBuffer);
    else
        m_targets.erase(handle);
}

FrameBuffer* RenderRegistry::resolveTarget(uint32_t handle) const
{
    const auto it = m_targets.find(handle);
    return it == m_targets.end() ? nullptr : it->second;
}
