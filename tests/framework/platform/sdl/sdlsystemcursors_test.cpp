/*
 * Checks, name by name, which SDL system cursor systemCursorOf returns. An unknown name gives the
 * arrow, so a misspelt one cannot be told from "arrow" by the result.
 */
#include <SDL2/SDL_mouse.h>
#include <gtest/gtest.h>

#include "framework/platform/sdl/sdlsystemcursors.h"

namespace {

TEST(SDLSystemCursors, NamesGiveTheirCursorsExactlyAndAnythingElseTheArrow)
{
    // Several names may share a cursor, such as "horizontal" and "sizewe". The last three rows
    // hold the edges: a capital letter, a trailing space and the empty string each miss the exact
    // match and fall back to the arrow.
    const std::pair<const char*, SDL_SystemCursor> cases[] = {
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
        {"help", SDL_SYSTEM_CURSOR_ARROW},    // SDL has no help cursor
        {"uparrow", SDL_SYSTEM_CURSOR_ARROW}, // nor an up arrow
        {"Text", SDL_SYSTEM_CURSOR_ARROW},
        {"hand ", SDL_SYSTEM_CURSOR_ARROW},
        {"", SDL_SYSTEM_CURSOR_ARROW},
    };
    // The quotes in the message make the trailing space of "hand " and the empty name visible when
    // a row fails.
    for (const auto& [name, cursor] : cases)
        EXPECT_EQ(systemCursorOf(name), cursor) << '"' << name << '"';
}

} // namespace
