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
    size_t textureCount() const;

private:
    mutable std::shared_mutex m_mutex;
    absl::flat_hash_map<uint32_t, Texture*> m_textures;
};
