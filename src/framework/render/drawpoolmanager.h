#pragma once

#include "framework/render/drawpooltype.h"

// The draw pools' manager (`g_drawPool`). For now it only keeps, for every thread, the pool that the thread
// records into, which the resource manager asks about; the pools themselves come with the renderer.
class DrawPoolManager
{
public:
    void select(DrawPoolType type) { t_currentType = type; }
    void resetSelectedPool() { t_currentType = DrawPoolType::LAST; }
    DrawPoolType getCurrentType() const { return t_currentType; }
    // Whether the calling thread is recording a pool.
    bool hasCurrentPool() const { return t_currentType != DrawPoolType::LAST; }

private:
    static thread_local DrawPoolType t_currentType;
};

extern DrawPoolManager g_drawPool;
