#pragma once
// Keys as the program names them: for menu shortcuts and for the keys a paint box receives.

namespace platform {

// LetterA..LetterZ are the keys of the letters whatever the keyboard layout; Plus, Minus and Equal are the
// keys that type those characters, on the main keyboard or the keypad; Digit0..Digit9 the keys of the
// digits, on the keypad too.
enum class Key {
  None,
  LetterA, LetterB, LetterC, LetterD, LetterE, LetterF, LetterG, LetterH, LetterI, LetterJ, LetterK, LetterL, LetterM,
  LetterN, LetterO, LetterP, LetterQ, LetterR, LetterS, LetterT, LetterU, LetterV, LetterW, LetterX, LetterY, LetterZ,
  Home, End, Left, Right, Up, Down, PageUp, PageDown,
  Escape, Return, Delete, Plus, Minus, Equal, F1,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// The modifier keys held during a key press or a mouse event.
struct ShiftState {
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
  friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

// A menu entry's key combination; Key::None: none. Shown beside the entry ("Ctrl+O").
struct ShortCut {
  Key Pressed = Key::None;
  bool Control = false;
  bool Shift = false;
  friend bool operator==(const ShortCut&, const ShortCut&) = default;
};

}  // namespace platform
