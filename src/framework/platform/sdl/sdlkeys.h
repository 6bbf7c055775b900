#pragma once

#include <cstdint>

#include <absl/container/flat_hash_map.h>

#include "framework/platform/keys.h"

struct SDL_Keysym;

using SDLKeyMap = absl::flat_hash_map<int32_t, Fw::Key>;

// The key table: SDL keycodes of the named keys, letters, digits and punctuation to key codes.
SDLKeyMap makeSDLKeyMap();

// The key code of a key event; 0 for keys that give no key events. The keypad digits give 141-150 while
// Num Lock is off and nothing while it is on (they then only type); the digit row counts by its place, as
// do letters and punctuation whose keycode the layout made something else (a Cyrillic letter, say); Ctrl,
// Shift and Alt are only modifiers.
Fw::Key translateSDLKey(const SDLKeyMap& keyMap, const SDL_Keysym& keysym);

// Ctrl 1, Alt 2, Shift 4 of SDL's modifier state.
int32_t keyboardModifiersOf(uint16_t sdlModifiers);
