-- The key codes, keyboard modifiers and focus reasons that the widgets' key and focus events carry.
Keys = {
  Escape = 1,
  Tab = 2,
  Enter = 5,
  Up = 14,
  Down = 15,
  Left = 16,
  Right = 17,
  Space = 32,
  F12 = 140,
}

KeyboardModifiers = {
  None = 0,
  Ctrl = 1,
  Alt = 2,
  Shift = 4,
}

FocusReasons = {
  Mouse = 0,
  Keyboard = 1,
  Active = 2,
}
