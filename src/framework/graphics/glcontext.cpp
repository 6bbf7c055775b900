/*
 * Asks SDL for the context and window current on the calling thread; without a window the size is
 * a default Size.
 */
#include "framework/graphics/glcontext.h"

#include <SDL2/SDL.h>

namespace glcontext {

bool available() { return SDL_GL_GetCurrentContext() != nullptr; }

Size drawableSize()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return {};
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {width, height};
}

} // namespace glcontext
