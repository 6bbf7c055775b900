/*
 * Defines the single profiler object that the ProfileScope timers consult.
 */
#include "framework/net/profiler.h"

Profiler g_profiler;
