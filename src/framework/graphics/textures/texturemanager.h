#pragma once

#include "framework/app/scheduledevent.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/textures/texturedeletionqueue.h"
#include "framework/graphics/textures/texturematrixtable.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <iosfwd>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

struct ApngData;

// Turns file names into shared textures (`g_textures`): a cache by resolved path, PNG and APNG decoding into
// textures and animated textures, the stepping of every animated texture, the table of texture matrices, the
// batch deletion of dead textures' names, the live reload of changed files and the load statistics.
// Loaders on the logic thread and pool workers share the cache under a reader-writer lock; decoding runs
// outside it.
class TextureManager
{
public:
    void init();
    void terminate();

    // Empty when the file cannot be loaded. Files under "/downloads/" are decoded afresh at every call and
    // never cached.
    TexturePtr getTexture(const std::string& fileName, bool smooth = false);
    // A PNG, or an APNG of two frames or more as an AnimatedTexture; empty when the data does not decode.
    TexturePtr loadTexture(std::istream& stream, const std::string& source = "(stream)");
    TexturePtr loadTexture(std::span<const uint8_t> data, const std::string& source);
    // getTexture for scripts, keeping the texture in the cache only.
    void preload(const std::string& fileName, bool smooth) { getTexture(fileName, smooth); }
    void clearCache();
    // Reloads, once a second from then on, the cached textures whose files changed.
    void liveReload();

    // Main thread, every frame: animated textures step at most every 16 ms.
    void poll();
    void flushPendingDeletes() { m_deletions.flush(); }
    void queueDeletion(const PendingTextureDelete& entry) { m_deletions.push(entry); }

    const TexturePtr& getEmptyTexture() const { return m_emptyTexture; }
    uint16_t getMatrixId(const Size& size, bool upsideDown) { return m_matrices.getMatrixId(size, upsideDown); }
    const Matrix3* getMatrix(uint16_t index) const { return m_matrices.getMatrix(index); }

    uint64_t getDeletedGLTextureCount() const { return m_deletions.getDeletedCount(); }
    uint64_t getGLTextureDeleteBatchCount() const { return m_deletions.getBatchCount(); }
    // The image loads since the previous call, the six largest by bytes: "key xcount (~kilobytes KB), ...";
    // "none" when there were none.
    std::string getStats();

private:
    // Releases idle textures and reports the cache under the cache's own lock.
    friend class GarbageCollection;

    // A still image takes the decoded pixels over; an animation copies each frame into an image of its own.
    TexturePtr makeTexture(ApngData&& apng);
    void reloadChangedTextures();

    std::shared_mutex m_lock;
    absl::flat_hash_map<std::string, TexturePtr> m_textures;
    std::vector<AnimatedTexturePtr> m_animatedTextures;
    TexturePtr m_emptyTexture;
    ScheduledEventPtr m_liveReloadEvent;
    TextureMatrixTable m_matrices;
    TextureDeletionQueue m_deletions;
    int64_t m_lastAnimationStep = 0;
};

extern TextureManager g_textures;
