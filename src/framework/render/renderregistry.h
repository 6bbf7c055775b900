#pragma once

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <shared_mutex>

class Texture;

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

private:
    mutable std::shared_mutex m_mutex;
    absl::flat_hash_map<uint32_t, Texture*> m_textures;
};
