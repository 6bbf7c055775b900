#pragma once

#include <string_view>

// SDL_NUM_SYSTEM_CURSORS, without SDL's header.
inline constexpr int kSystemCursorCount = 12;

// The SDL_SystemCursor of a cursor name ("arrow", "text", "hand", ...); names are compared exactly, and any
// other name, or one SDL has no cursor for ("help", "uparrow"), gives the arrow.
int systemCursorOf(std::string_view name);
