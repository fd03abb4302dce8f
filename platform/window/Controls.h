#pragma once
// The controls the forms are built from, placed in pixels on their form's client area. Texts are
// UTF-8. Handlers (OnClick, OnChange) run through RunHandler. Each control is the window system's own
// control, reached through its backend's NativeControl.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/Menus.h"
#include "platform/window/Picture.h"

namespace platform {

class TForm;
// The window system's side of a control; each backend defines it.
class NativeControl;

struct Colour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Colours by the names the forms were designed with.
namespace colors {
inline constexpr Colour clRed{255, 0, 0};
inline constexpr Colour clBlue{0, 0, 255};
inline constexpr Colour clGreen{0, 128, 0};
inline constexpr Colour clTeal{0, 128, 128};
inline constexpr Colour clYellow{255, 255, 0};
inline constexpr Colour clWindowText{0, 0, 0};
inline constexpr Colour clBtnFace{240, 240, 240};
inline constexpr Colour clActiveBorder{180, 180, 180};
}  // namespace colors

enum class FontFace { Arial, ArialBlack, MsSansSerif };
enum class FontStyle { Regular, Bold };

// A font by character height in pixels. Where the system has no Arial, Arial and MS Sans Serif map to
// Liberation Sans (Arial's metrics), Arial Black to Liberation Sans at black weight.
struct Font {
  FontFace Face = FontFace::MsSansSerif;
  int PixelHeight = 11;
  FontStyle Style = FontStyle::Regular;
  friend bool operator==(const Font&, const Font&) = default;
};

enum class FontWeight { Regular, Bold, Black };

// Arial Black is drawn at black weight whatever its style; the others bold or regular by style.
[[nodiscard]] constexpr FontWeight WeightOf(const Font& font) {
  if (font.Face == FontFace::ArialBlack) return FontWeight::Black;
  return font.Style == FontStyle::Bold ? FontWeight::Bold : FontWeight::Regular;
}

// The font family a face is drawn in: its own on a system with Arial, else Liberation Sans.
[[nodiscard]] constexpr std::string_view FamilyOf(FontFace face, bool systemHasArial) {
  if (!systemHasArial) return "Liberation Sans";
  switch (face) {
    case FontFace::Arial: return "Arial";
    case FontFace::ArialBlack: return "Arial Black";
    case FontFace::MsSansSerif: break;
  }
  return "MS Sans Serif";
}

// The form's own font, which controls keep unless given another.
inline constexpr Font FormFont{FontFace::MsSansSerif, 11, FontStyle::Regular};

// What every control can do.
class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void SetVisible(bool visible);
  // Whether the control is meant to be seen: hidden ones are not, whatever their form.
  [[nodiscard]] bool Visible() const;
  void SetFont(const Font& font);
  void SetTextColour(Colour text);
  // Text colour and a background filled in the given colour.
  void SetColours(Colour text, Colour background);
  void SetFocus();
  // Paints the control now, without returning to the message loop.
  void Repaint();
  // Moves and sizes the control on its form's client area (for forms that lay out on OnResize).
  void SetBounds(int left, int top, int width, int height);

  // For the backend and its tests.
  [[nodiscard]] NativeControl& Native() const { return *native_; }

protected:
  explicit TControl(std::unique_ptr<NativeControl> native);

private:
  std::unique_ptr<NativeControl> native_;
};

// A label that sizes itself to its text.
class TLabel : public TControl {
public:
  TLabel(TForm* form, int left, int top, std::string_view caption);
  void SetCaption(std::string_view caption);
  [[nodiscard]] std::string Caption() const;
};

class TButton : public TControl {
public:
  TButton(TForm* form, int left, int top, int width, int height, std::string_view caption);
  [[nodiscard]] std::string Caption() const;
  std::function<void()> OnClick;
};

// The editable drop-down list. OnChange runs after every change by the user: each edit of the typed
// text and each choice from the list (mouse or arrow key); never when the program sets the text.
// Return in the box is no change.
class TComboBox : public TControl {
public:
  TComboBox(TForm* form, int left, int top, int width, int height);
  void AddItem(std::string_view item);
  [[nodiscard]] std::string Text() const;
  void SetText(std::string_view text);
  std::function<void()> OnChange;
  // Asked for the tooltip each time it is about to show, so that it tells the state of that moment.
  std::function<std::string()> OnHint;
};

// A progress bar with a range, a step and StepIt. A position outside the range shows as empty or full
// and is kept clamped; StepIt past the maximum starts over from the minimum.
class TProgressBar : public TControl {
public:
  TProgressBar(TForm* form, int left, int top, int width, int height);
  void SetRange(int min, int max);
  void SetStep(int step);
  void SetPosition(int position);
  void StepIt();
  [[nodiscard]] int Min() const;
  [[nodiscard]] int Max() const;
  [[nodiscard]] int Position() const;
  [[nodiscard]] int Step() const;
};

// A picture, at its own size.
class TImage : public TControl {
public:
  TImage(TForm* form, int left, int top, const Picture& picture);
};

// An entry of its owner's context menu (ContextMenu, Menus.h), for as long as this object lives.
class TMenuItem {
public:
  TMenuItem(TControl& owner, std::string_view caption);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  void SetEnabled(bool enabled);
  [[nodiscard]] bool Enabled() const;
  std::function<void()> OnClick;

  [[nodiscard]] MenuEntry Entry() const { return entry_; }

private:
  MenuEntry entry_;
};

}  // namespace platform
