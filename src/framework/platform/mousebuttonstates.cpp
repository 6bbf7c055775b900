/*
 * Keeps each button's press number and held flag in one atomic word, so a press and a clear on
 * different threads cannot mix halfway. A release takes the number from latestPress and later
 * gives it to clear, which changes the word only while it still describes that press.
 */
#include "framework/platform/mousebuttonstates.h"

namespace {
constexpr uint32_t kHeld = 1;
}

uint32_t MouseButtonStates::press(Fw::MouseButton button)
{
    if (!isButton(button)) return 0;
    auto& state = m_states[button];
    uint32_t current = state.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        // A word of 7 (press 3, held) becomes 9 (press 4, held). A failed exchange reloads
        // current, and the sum is redone.
        next = (((current >> 1) + 1) << 1) | kHeld;
    } while (!state.compare_exchange_weak(current, next, std::memory_order_acq_rel));
    return next >> 1;
}

uint32_t MouseButtonStates::latestPress(Fw::MouseButton button) const
{
    return isButton(button) ? m_states[button].load(std::memory_order_acquire) >> 1 : 0;
}

void MouseButtonStates::clear(Fw::MouseButton button, uint32_t press)
{
    if (!isButton(button)) return;
    // Fails, leaving the button held, when a newer press has replaced the word in the meantime.
    uint32_t expected = (press << 1) | kHeld;
    m_states[button].compare_exchange_strong(expected, press << 1, std::memory_order_acq_rel);
}

void MouseButtonStates::clearAll()
{
    // Only the held bit goes; the numbers stay, so a clear still queued for an older press cannot
    // match a later one.
    for (auto& state : m_states)
        state.fetch_and(~kHeld, std::memory_order_acq_rel);
}

bool MouseButtonStates::isPressed(Fw::MouseButton button) const
{
    if (button == Fw::MouseNoButton) return bits() != 0;
    return isButton(button) && (m_states[button].load(std::memory_order_acquire) & kHeld) != 0;
}

uint32_t MouseButtonStates::bits() const
{
    uint32_t bits = 0;
    for (int button = 1; button < Fw::MouseButtonCount; ++button)
        if (m_states[button].load(std::memory_order_acquire) & kHeld) bits |= 1u << button;
    return bits;
}
