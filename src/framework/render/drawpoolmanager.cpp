/*
 * Defines the global manager and each thread's selected pool, initially none.
 */
#include "framework/render/drawpoolmanager.h"

DrawPoolManager g_drawPool;

thread_local DrawPoolType DrawPoolManager::t_currentType = DrawPoolType::LAST;
