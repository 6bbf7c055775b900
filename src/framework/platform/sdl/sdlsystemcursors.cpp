/*
 * Looks up a cursor name in a fixed table of aliases and returns the matching SDL system cursor as
 * a plain int, so callers need no SDL header.
 */
#include "framework/platform/sdl/sdlsystemcursors.h"

#include <SDL2/SDL_mouse.h>

// SDLWindow's array of system cursors has kSystemCursorCount slots; an SDL with a different number
// of cursors stops the build here.
static_assert(kSystemCursorCount == SDL_NUM_SYSTEM_CURSORS);

namespace {

struct CursorName
{
    std::string_view name;
    SDL_SystemCursor cursor;
};

// Several names may share a cursor, as "hand", "pointer" and "link" do, but each name stands here
// once, so the order of entries does not matter.
constexpr CursorName kCursorNames[] = {
    {"arrow", SDL_SYSTEM_CURSOR_ARROW},
    {"default", SDL_SYSTEM_CURSOR_ARROW},
    {"horizontal", SDL_SYSTEM_CURSOR_SIZEWE},
    {"sizewe", SDL_SYSTEM_CURSOR_SIZEWE},
    {"vertical", SDL_SYSTEM_CURSOR_SIZENS},
    {"sizens", SDL_SYSTEM_CURSOR_SIZENS},
    {"diagonal1", SDL_SYSTEM_CURSOR_SIZENWSE},
    {"sizenwse", SDL_SYSTEM_CURSOR_SIZENWSE},
    {"diagonal2", SDL_SYSTEM_CURSOR_SIZENESW},
    {"sizenesw", SDL_SYSTEM_CURSOR_SIZENESW},
    {"move", SDL_SYSTEM_CURSOR_SIZEALL},
    {"sizeall", SDL_SYSTEM_CURSOR_SIZEALL},
    {"text", SDL_SYSTEM_CURSOR_IBEAM},
    {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},
    {"textselect", SDL_SYSTEM_CURSOR_IBEAM},
    {"hand", SDL_SYSTEM_CURSOR_HAND},
    {"pointer", SDL_SYSTEM_CURSOR_HAND},
    {"link", SDL_SYSTEM_CURSOR_HAND},
    {"linkselect", SDL_SYSTEM_CURSOR_HAND},
    {"cross", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"precision", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"precisionselect", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"wait", SDL_SYSTEM_CURSOR_WAIT},
    {"hourglass", SDL_SYSTEM_CURSOR_WAIT},
    {"no", SDL_SYSTEM_CURSOR_NO},
    {"forbidden", SDL_SYSTEM_CURSOR_NO},
    {"unavailable", SDL_SYSTEM_CURSOR_NO},
    {"appstarting", SDL_SYSTEM_CURSOR_WAITARROW},
};

} // namespace

int systemCursorOf(std::string_view name)
{
    // Case counts: "Hand" matches nothing and ends as the arrow, as does an empty name.
    for (const auto& entry : kCursorNames)
        if (entry.name == name) return entry.cursor;
    return SDL_SYSTEM_CURSOR_ARROW;
}
