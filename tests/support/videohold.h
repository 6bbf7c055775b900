#pragma once

#include <SDL2/SDL.h>

// Takes one more hold on SDL's video, once per program and never let go, after a window has started it: the
// display then stays open to the end of the program, so Mesa keeps its driver loaded and the leak check at
// exit can still tell the driver's lifelong memory from ours. True when the hold was taken.
inline bool holdVideoToTheEnd()
{
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return held;
}
