/*
 * Checks the translation of SDL key events into the program's key codes, and of SDL's modifier
 * bits into its own. Each row of kKeyCases becomes an SDL_Keysym that goes through translateSDLKey
 * with one shared key map. The rows show that the scancode and Num Lock matter as well as the
 * keycode, and that 0 stands for a key without a code.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "framework/platform/sdl/sdlkeys.h"

namespace {

// The scancode is the key's place on the keyboard and the keycode is what the layout puts there,
// so the two disagree in the AZERTY and Cyrillic rows.
struct KeyCase
{
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t mod;
    int expected;
};

// The digit row goes by place: the 1 key gives 49 although AZERTY types & there. Elsewhere the
// keycode comes first, so SDLK_a on the Q key gives 65. Where the table lacks the keycode, as for
// 0x0446 or 0x00F1, the place decides: 87 for W, 59 for the semicolon key.
const KeyCase kKeyCases[] = {
    {"keypad 7, Num Lock off", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, 148},
    {"keypad 0, Num Lock off", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, 141},
    {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, 146},
    {"keypad 9, Num Lock off", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NONE, 150},
    {"keypad period, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 7},
    {"keypad 7, Num Lock on: only types", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, 0},
    {"keypad period, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0},
    {"keypad plus types only", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, 0},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 5},
    {"Home beside the keypad", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NUM, 10},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 1},
    {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, 18},
    {"Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, 25},
    {"Menu key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, KMOD_NONE, 26},
    {"left Ctrl is only a modifier", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, 0},
    {"right Shift is only a modifier", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, 0},
    {"Alt is only a modifier", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0},
    {"a gives the capital", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 65},
    {"z with Shift", SDL_SCANCODE_Z, SDLK_z, KMOD_LSHIFT, 90},
    {"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, 132},
    {"F6 skips 133", SDL_SCANCODE_F6, SDLK_F6, KMOD_NONE, 134},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 140},
    {"grave accent", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, 96},
    {"apostrophe", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, 39},
    {"digit row on AZERTY counts by place", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, 49},
    {"AZERTY 6 key is the digit, not its minus", SDL_SCANCODE_6, SDLK_MINUS, KMOD_NONE, 54},
    {"AZERTY A key types a", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 65},
    {"Cyrillic letter counts by place", SDL_SCANCODE_W, 0x0446, KMOD_NONE, 87},
    {"layout punctuation off the table counts by place", SDL_SCANCODE_SEMICOLON, 0x00F1, KMOD_NONE, 59},
    {"an unknown key", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, 0},
};

TEST(SDLKeyTable, TranslatesKeysAsTheKeyCodesDefineThem)
{
    const SDLKeyMap keyMap = makeSDLKeyMap();
    for (const auto& entry : kKeyCases) {
        SDL_Keysym keysym{};
        keysym.scancode = entry.scancode;
        keysym.sym = entry.keycode;
        keysym.mod = entry.mod;
        EXPECT_EQ(int(translateSDLKey(keyMap, keysym)), entry.expected) << entry.what;
    }
}

TEST(SDLKeyTable, NothingGivesCode133)
{
    const SDLKeyMap keyMap = makeSDLKeyMap();
    // F5 is 132 and F6 is 134. Going through the whole map shows that no entry falls into the gap,
    // not just those listed above.
    for (const auto& [sdl, key] : keyMap)
        EXPECT_NE(int(key), 133) << "SDL keycode " << sdl;
}

TEST(SDLKeyTable, ModifiersAreCtrlOneAltTwoShiftFour)
{
    // Left and right keys give the same bit, and bits combine: left Shift with right Ctrl is 4 + 1
    // = 5. Num Lock and Caps Lock add nothing, so everything together is 7.
    EXPECT_EQ(keyboardModifiersOf(KMOD_NONE), 0);
    EXPECT_EQ(keyboardModifiersOf(KMOD_RCTRL), 1);
    EXPECT_EQ(keyboardModifiersOf(KMOD_LALT), 2);
    EXPECT_EQ(keyboardModifiersOf(KMOD_LSHIFT | KMOD_RCTRL), 5);
    EXPECT_EQ(keyboardModifiersOf(KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_NUM | KMOD_CAPS), 7);
}

} // namespace
