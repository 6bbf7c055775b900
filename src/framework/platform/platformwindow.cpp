/*
 * Turns native key and button changes into input events and tracks what is held. One m_inputEvent
 * is refilled for each event, so a handler must copy whatever it wants to keep. pressKey,
 * repeatHeldKeys and releaseKey share m_keyStates; mouse buttons are set at once and cleared
 * through g_dispatcher.
 */
#include "framework/platform/platformwindow.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"

namespace {
constexpr int64_t kKeyRepeatScanMillis = 2;
}

void PlatformWindow::setKeyDelay(Fw::Key key, uint8_t delay)
{
    if (key < Fw::KeyCount) m_keyStates[key].repeatDelay = delay;
}

void PlatformWindow::handOutInputEvent()
{
    if (m_inputHandler) m_inputHandler(m_inputEvent);
}

void PlatformWindow::setMousePosition(const Point& position)
{
    m_inputEvent.mousePos = position;
    // x takes the upper 32 bits and y the lower. Going through uint32_t keeps a negative y from
    // spreading its sign bits over x.
    m_publishedMousePosition.store(static_cast<uint64_t>(static_cast<uint32_t>(position.x)) << 32 |
                                       static_cast<uint32_t>(position.y),
                                   std::memory_order_relaxed);
}

void PlatformWindow::notifyInputListeners()
{
    for (const auto& listener : m_inputListeners)
        listener(m_inputEvent);
}

void PlatformWindow::pressKey(Fw::Key key)
{
    if (key == Fw::KeyUnknown || key >= Fw::KeyCount) return;
    KeyState& state = m_keyStates[key];
    if (state.pressed) return;
    state.pressed = true;
    state.lastRepeatTicks = -1;

    m_inputEvent.reset(Fw::KeyDownInputEvent);
    m_inputEvent.keyCode = key;
    if (!m_inputHandler) return;
    m_inputHandler(m_inputEvent);

    // One physical press gives two events, key-down and then the first key-press; the repeats are
    // timed from the second.
    m_inputEvent.reset(Fw::KeyPressInputEvent);
    m_inputEvent.keyCode = key;
    state.firstPressTicks = g_clock.millis();
    state.lastRepeatTicks = state.firstPressTicks;
    m_inputHandler(m_inputEvent);
}

void PlatformWindow::releaseKey(Fw::Key key)
{
    if (key == Fw::KeyUnknown || key >= Fw::KeyCount) return;
    if (key == Fw::KeyNumLock) {
        // The recursion goes one level deep, since a digit is never Num Lock itself.
        for (int digit = Fw::KeyNumpad0; digit <= Fw::KeyNumpad9; ++digit)
            if (m_keyStates[digit].pressed) releaseKey(static_cast<Fw::Key>(digit));
    }

    KeyState& state = m_keyStates[key];
    if (!state.pressed) return;
    // Cleared before the handler runs, so isKeyPressed already answers false inside it, and also
    // when no handler is set.
    state.pressed = false;
    if (!m_inputHandler) return;
    m_inputEvent.reset(Fw::KeyUpInputEvent);
    m_inputEvent.keyCode = key;
    m_inputHandler(m_inputEvent);
}

void PlatformWindow::releaseHeldKeys()
{
    for (int key = 0; key < Fw::KeyCount; ++key)
        if (m_keyStates[key].pressed) releaseKey(static_cast<Fw::Key>(key));
    m_inputEvent.keyboardModifiers = Fw::KeyboardNoModifier;
    m_mouseButtons.clearAll();
}

void PlatformWindow::repeatHeldKeys()
{
    if (m_keyRepeatTimer.ticksElapsed() < kKeyRepeatScanMillis) return;
    m_keyRepeatTimer.restart();

    const int64_t now = g_clock.millis();
    for (int key = 0; key < Fw::KeyCount; ++key) {
        KeyState& state = m_keyStates[key];
        // With a delay of 30 and the last event at 1000, nothing is sent at 1029 and the next
        // event goes out at 1030 or later.
        if (!state.pressed || now - state.lastRepeatTicks < state.repeatDelay) continue;
        if (m_inputHandler) {
            m_inputEvent.reset(Fw::KeyPressInputEvent);
            m_inputEvent.keyCode = static_cast<Fw::Key>(key);
            m_inputEvent.autoRepeatTicks = static_cast<int32_t>(now - state.firstPressTicks);
            m_inputHandler(m_inputEvent);
        }
        // Counted from now and not from when the repeat was due, so a long pause gives one event
        // instead of a burst.
        state.lastRepeatTicks = now;
    }
}

void PlatformWindow::storeUnmaximizedGeometry()
{
    if (m_maximized || m_fullscreen) return;
    m_unmaximizedPos = m_position;
    m_unmaximizedSize = m_size;
}

void PlatformWindow::pressMouseButton(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MousePressInputEvent);
    m_inputEvent.mouseButton = button;
    // Marked before the event goes out, so the handler already sees the button as held.
    m_mouseButtons.press(button);
    handOutInputEvent();
}

void PlatformWindow::releaseMouseButton(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MouseReleaseInputEvent);
    m_inputEvent.mouseButton = button;
    // Read now and not inside the queued call, where it could be the number of a newer press,
    // which the clear would then end.
    const uint32_t press = m_mouseButtons.latestPress(button);
    g_dispatcher.addEvent([this, button, press] { m_mouseButtons.clear(button, press); });
    handOutInputEvent();
}
