#pragma once

#include "framework/render/drawpool.h"
#include "framework/render/drawpooltype.h"
#include "framework/render/renderbackend.h"

#include <array>
#include <cstdint>

// The draw pools' manager (`g_drawPool`): the five pools, and for every thread the pool that the thread
// records into, which the resource manager asks about.
class DrawPoolManager
{
public:
    // Until the pools record there is nothing to prepare, draw or release.
    void init(uint16_t /*spriteSize*/) {}
    void terminate() {}
    void draw() {}
    // The frame path's backend; none on the legacy path.
    IRenderBackend* getRenderBackend() const { return nullptr; }

    void select(DrawPoolType type) { t_currentType = type; }
    void resetSelectedPool() { t_currentType = DrawPoolType::LAST; }
    DrawPoolType getCurrentType() const { return t_currentType; }
    // Whether the calling thread is recording a pool.
    bool hasCurrentPool() const { return t_currentType != DrawPoolType::LAST; }

    DrawPool* get(DrawPoolType type) { return &m_pools[static_cast<size_t>(type)]; }
    // Makes the pool record and publish a new frame at its next chance; any thread.
    void repaint(DrawPoolType type) { get(type)->repaint(); }
    // Frees the texture's region in the atlas of every pool that has one, for the filter it was added with;
    // main thread. The pools have no atlases before the texture atlases arrive, so there is none to free.
    void removeTextureFromAtlases(uint32_t /*uniqueId*/, bool /*smooth*/) {}

private:
    static thread_local DrawPoolType t_currentType;
    std::array<DrawPool, static_cast<size_t>(DrawPoolType::LAST)> m_pools;
};

extern DrawPoolManager g_drawPool;
