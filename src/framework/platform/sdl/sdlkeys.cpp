/*
 * Translates SDL's keyboard input into the framework's key codes and modifier bits. A table built
 * once by makeSDLKeyMap is handed back in with each key event. A key is judged by its place for
 * the keypad and the digit row, then by the keycode the layout gives it, and by its place again
 * when the table does not know that keycode.
 */
#include "framework/platform/sdl/sdlkeys.h"

#include <SDL2/SDL_keyboard.h>

#include "framework/platform/inputevent.h"

namespace {

struct KeyEntry
{
    // A keycode in kNamedKeys but a scancode in kPunctuationPlaces; the two number ranges differ,
    // so an entry cannot move between the tables unchanged.
    int32_t sdl;
    Fw::Key key;
};

// Left and right variants share one key code, as do both Enter keys. Letters and digits are
// missing here because makeSDLKeyMap adds them in loops.
constexpr KeyEntry kNamedKeys[] = {
    {SDLK_ESCAPE, Fw::KeyEscape},
    {SDLK_TAB, Fw::KeyTab},
    {SDLK_RETURN, Fw::KeyEnter},
    {SDLK_KP_ENTER, Fw::KeyEnter},
    {SDLK_BACKSPACE, Fw::KeyBackspace},
    {SDLK_SPACE, Fw::KeySpace},
    {SDLK_PAGEUP, Fw::KeyPageUp},
    {SDLK_PAGEDOWN, Fw::KeyPageDown},
    {SDLK_HOME, Fw::KeyHome},
    {SDLK_END, Fw::KeyEnd},
    {SDLK_INSERT, Fw::KeyInsert},
    {SDLK_DELETE, Fw::KeyDelete},
    {SDLK_UP, Fw::KeyUp},
    {SDLK_DOWN, Fw::KeyDown},
    {SDLK_LEFT, Fw::KeyLeft},
    {SDLK_RIGHT, Fw::KeyRight},
    {SDLK_NUMLOCKCLEAR, Fw::KeyNumLock},
    {SDLK_SCROLLLOCK, Fw::KeyScrollLock},
    {SDLK_CAPSLOCK, Fw::KeyCapsLock},
    {SDLK_PRINTSCREEN, Fw::KeyPrintScreen},
    {SDLK_PAUSE, Fw::KeyPause},
    {SDLK_LCTRL, Fw::KeyCtrl},
    {SDLK_RCTRL, Fw::KeyCtrl},
    {SDLK_LSHIFT, Fw::KeyShift},
    {SDLK_RSHIFT, Fw::KeyShift},
    {SDLK_LALT, Fw::KeyAlt},
    {SDLK_RALT, Fw::KeyAlt},
    {SDLK_LGUI, Fw::KeyMeta},
    {SDLK_RGUI, Fw::KeyMeta},
    {SDLK_APPLICATION, Fw::KeyMenu},
    {SDLK_SEMICOLON, Fw::KeySemicolon},
    {SDLK_SLASH, Fw::KeySlash},
    {SDLK_BACKQUOTE, Fw::KeyGrave},
    {SDLK_LEFTBRACKET, Fw::KeyLeftBracket},
    {SDLK_BACKSLASH, Fw::KeyBackslash},
    {SDLK_RIGHTBRACKET, Fw::KeyRightBracket},
    {SDLK_QUOTE, Fw::KeyApostrophe},
    {SDLK_MINUS, Fw::KeyMinus},
    {SDLK_EQUALS, Fw::KeyEqual},
    {SDLK_COMMA, Fw::KeyComma},
    {SDLK_PERIOD, Fw::KeyPeriod},
    {SDLK_F1, Fw::KeyF1},
    {SDLK_F2, Fw::KeyF2},
    {SDLK_F3, Fw::KeyF3},
    {SDLK_F4, Fw::KeyF4},
    {SDLK_F5, Fw::KeyF5},
    {SDLK_F6, Fw::KeyF6},
    {SDLK_F7, Fw::KeyF7},
    {SDLK_F8, Fw::KeyF8},
    {SDLK_F9, Fw::KeyF9},
    {SDLK_F10, Fw::KeyF10},
    {SDLK_F11, Fw::KeyF11},
    {SDLK_F12, Fw::KeyF12},
};

// The places of the letters and punctuation on the keyboard, for layouts whose keycodes are not ASCII there.
constexpr KeyEntry kPunctuationPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, Fw::KeySemicolon},   {SDL_SCANCODE_SLASH, Fw::KeySlash},
    {SDL_SCANCODE_GRAVE, Fw::KeyGrave},           {SDL_SCANCODE_LEFTBRACKET, Fw::KeyLeftBracket},
    {SDL_SCANCODE_BACKSLASH, Fw::KeyBackslash},   {SDL_SCANCODE_RIGHTBRACKET, Fw::KeyRightBracket},
    {SDL_SCANCODE_APOSTROPHE, Fw::KeyApostrophe}, {SDL_SCANCODE_MINUS, Fw::KeyMinus},
    {SDL_SCANCODE_EQUALS, Fw::KeyEqual},          {SDL_SCANCODE_COMMA, Fw::KeyComma},
    {SDL_SCANCODE_PERIOD, Fw::KeyPeriod},
};

// Expects a scancode from KP_1 to KP_PERIOD; the caller checks that range.
Fw::Key keypadKey(SDL_Scancode scancode, bool numLockOn)
{
    // With Num Lock on the keypad only types; off, its keys navigate and count as the keypad digits.
    if (numLockOn) return Fw::KeyUnknown;
    if (scancode == SDL_SCANCODE_KP_PERIOD) return Fw::KeyDelete;
    if (scancode == SDL_SCANCODE_KP_0) return Fw::KeyNumpad0;
    // SDL numbers the keypad 1 to 9 and then 0, hence the separate case for 0 above. KP_7 lies 6
    // past KP_1 and gives KeyNumpad0 + 7.
    return static_cast<Fw::Key>(Fw::KeyNumpad0 + 1 + (scancode - SDL_SCANCODE_KP_1));
}

Fw::Key placedKey(SDL_Scancode scancode)
{
    // Scancodes name places on a US keyboard: the key right of Caps Lock is SDL_SCANCODE_A
    // whatever the layout prints on it.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Fw::Key>(Fw::KeyA + (scancode - SDL_SCANCODE_A));
    for (const auto& entry : kPunctuationPlaces)
        if (entry.sdl == scancode) return entry.key;
    return Fw::KeyUnknown;
}

// Keeps Ctrl, Shift and Alt from counting as keys of their own; KeyMeta passes through.
Fw::Key withoutModifiers(Fw::Key key)
{
    return key == Fw::KeyCtrl || key == Fw::KeyShift || key == Fw::KeyAlt ? Fw::KeyUnknown : key;
}

} // namespace

SDLKeyMap makeSDLKeyMap()
{
    SDLKeyMap keyMap;
    for (const auto& entry : kNamedKeys)
        keyMap.emplace(entry.sdl, entry.key);
    for (int digit = 0; digit <= 9; ++digit)
        keyMap.emplace(SDLK_0 + digit, static_cast<Fw::Key>(Fw::Key0 + digit));
    // SDL's letter keycodes are the lower-case ASCII codes, with or without Shift, so one entry
    // per letter is enough.
    for (int letter = 0; letter < 26; ++letter)
        keyMap.emplace(SDLK_a + letter, static_cast<Fw::Key>(Fw::KeyA + letter));
    return keyMap;
}

Fw::Key translateSDLKey(const SDLKeyMap& keyMap, const SDL_Keysym& keysym)
{
    const SDL_Scancode scancode = keysym.scancode;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD)
        return keypadKey(scancode, (keysym.mod & KMOD_NUM) != 0);
    // Must come before the table lookup: on a French layout the unshifted 1 key has the keycode of
    // "&", which would miss the table. As on the keypad, 0 follows 9 in SDL's order and needs its
    // own line.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Fw::Key>(Fw::Key0 + 1 + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return Fw::Key0;
    // A known keycode wins over the place, so the key a French layout labels A gives KeyA though
    // it sits at the US Q. A modifier ends here as KeyUnknown and does not reach placedKey.
    if (const auto it = keyMap.find(keysym.sym); it != keyMap.end()) return withoutModifiers(it->second);
    return placedKey(scancode);
}

int32_t keyboardModifiersOf(uint16_t sdlModifiers)
{
    int32_t modifiers = Fw::KeyboardNoModifier;
    // Each KMOD mask covers the left and right key. Left Ctrl with right Shift gives 1 + 4 = 5;
    // Num Lock, Caps Lock and the GUI keys add nothing.
    if (sdlModifiers & KMOD_CTRL) modifiers |= Fw::KeyboardCtrlModifier;
    if (sdlModifiers & KMOD_ALT) modifiers |= Fw::KeyboardAltModifier;
    if (sdlModifiers & KMOD_SHIFT) modifiers |= Fw::KeyboardShiftModifier;
    return modifiers;
}
