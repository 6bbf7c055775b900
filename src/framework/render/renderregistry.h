#pragma once

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <shared_mutex>

class Texture;
class FrameBuffer;

// Resolves the texture unique ids that recorded draws carry to the textures themselves. Textures register
// themselves from whatever thread makes or destroys them; the render backend resolves on the main thread.
class RenderRegistry
{
public:
    // Texture unique ids start here; smaller ids name render targets.
    static constexpr uint32_t kFirstTextureId = 0xFFFF;

    static RenderRegistry& instance();

    // A later registration of the same id replaces the earlier one.
    void registerTexture(Texture* texture);
    void removeTexture(uint32_t uniqueId);
    // Null for an id that is not registered or below the texture ids.
    Texture* resolveTexture(uint32_t uniqueId) const;
    // Runs `use` with the texture of that id while holding the registry, so that a texture dying on another
    // thread waits until the use is over; false when no texture has the id.
    template <typename Use> bool withTexture(uint32_t uniqueId, Use&& use) const
    {
        if (uniqueId < kFirstTextureId) return false;
        std::shared_lock lock(m_mutex);
        const auto it = m_textures.find(uniqueId);
        if (it == m_textures.end()) return false;
        use(*it->second);
        return true;
    }
    size_t textureCount() const;

    // The framebuffers that render-target handles name in the frame being drawn; main thread only, so
    // unlocked. Handle 0 (the screen) is never stored, and a null framebuffer unbinds the handle.
    void bindTarget(uint32_t handle, FrameBuffer* frameBuffer);
    FrameBuffer* resolveTarget(uint32_t handle) const;
    void clearTargets() { m_targets.clear(); }

private:
    mutable std::shared_mutex m_mutex;
    absl::flat_hash_map<uint32_t, Texture*> m_textures;
    absl::flat_hash_map<uint32_t, FrameBuffer*> m_targets;
};
