#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "framework/platform/inputevent.h"

// The held mouse buttons. A press sets its button at once on the main thread; its release is cleared later
// on the logic thread, after the input events queued before it. Every press has a number and a clear names
// the press it ends, so a press that comes before the clear of the previous release has run stays held.
class MouseButtonStates
{
public:
    // Returns the number of this press.
    uint32_t press(Fw::MouseButton button);
    // The number of the button's latest press: what the clear of a release now happening must name.
    uint32_t latestPress(Fw::MouseButton button) const;
    // Releases the button unless a newer press than `press` holds it.
    void clear(Fw::MouseButton button, uint32_t press);
    void clearAll();

    // Button 0 asks whether any button is held.
    bool isPressed(Fw::MouseButton button) const;
    // Bit (1 << button) for each held button.
    uint32_t bits() const;

private:
    static bool isButton(Fw::MouseButton button) { return button > 0 && button < Fw::MouseButtonCount; }

    // Per button one word, so that the check of the press number and the release are one step: the press
    // number shifted left by one, bit 0 set while held.
    std::array<std::atomic<uint32_t>, Fw::MouseButtonCount> m_states{};
};
