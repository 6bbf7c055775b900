#pragma once

#include <cstdint>
#include <string>

#include "framework/geometry/point.h"
#include "framework/platform/keys.h"

namespace Fw {

enum InputEventType : uint8_t
{
    NoInputEvent = 0,
    KeyTextInputEvent = 1,
    KeyDownInputEvent = 2,
    KeyPressInputEvent = 3,
    KeyUpInputEvent = 4,
    MousePressInputEvent = 5,
    MouseReleaseInputEvent = 6,
    MouseMoveInputEvent = 7,
    MouseWheelInputEvent = 8,
};

enum MouseWheelDirection : uint8_t
{
    MouseNoWheel = 0,
    MouseWheelUp = 1,
    MouseWheelDown = 2,
};

enum MouseButton : uint8_t
{
    MouseNoButton = 0,
    MouseLeftButton = 1,
    MouseRightButton = 2,
    MouseMidButton = 3,
    MouseXButton1 = 4,
    MouseXButton2 = 5,
};

inline constexpr int MouseButtonCount = 6;

enum KeyboardModifier : int32_t
{
    KeyboardNoModifier = 0,
    KeyboardCtrlModifier = 1,
    KeyboardAltModifier = 2,
    KeyboardShiftModifier = 4,
};

} // namespace Fw

// One input event of the window, filled in place by the platform window and handed to the application.
struct InputEvent
{
    // Starts an event of that type; the modifiers and the mouse position carry over from the last event.
    void reset(Fw::InputEventType eventType)
    {
        type = eventType;
        wheelDirection = Fw::MouseNoWheel;
        mouseButton = Fw::MouseNoButton;
        keyCode = Fw::KeyUnknown;
        keyText.clear();
        mouseMoved = {};
        autoRepeatTicks = 0;
    }

    Fw::InputEventType type{Fw::NoInputEvent};
    Fw::MouseWheelDirection wheelDirection{Fw::MouseNoWheel};
    Fw::MouseButton mouseButton{Fw::MouseNoButton};
    Fw::Key keyCode{Fw::KeyUnknown};
    std::string keyText; // one Latin-1 character, 32-255, for key text events
    int32_t keyboardModifiers{Fw::KeyboardNoModifier};
    Point mousePos;             // client pixels divided by the display density
    Point mouseMoved;           // move events only
    int32_t autoRepeatTicks{0}; // repeated key presses: milliseconds since the key went down
};
