#pragma once
// The controls the forms are built from, placed in pixels on their form's client area. Texts are
// UTF-8. Handlers (OnClick, OnChange) run through RunHandler.

#include <functional>
#include <string>
#include <string_view>

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

namespace platform {

// A UTF-8 text as Qt holds it.
[[nodiscard]] QString FromUtf8(std::string_view text);

// Colours by the names the forms were designed with.
namespace colors {
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clGreen{0, 128, 0};
inline const QColor clTeal{0, 128, 128};
inline const QColor clYellow{255, 255, 0};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clActiveBorder{180, 180, 180};
}  // namespace colors

enum class FontFace { Arial, ArialBlack, MsSansSerif };
enum class FontStyle { Regular, Bold };

// A font by character height in pixels. Arial and MS Sans Serif map to Liberation Sans (Arial's
// metrics); Arial Black to Liberation Sans at black weight.
[[nodiscard]] QFont PixelFont(FontFace face, int pixelHeight, FontStyle style = FontStyle::Regular);

// Text colour (and, for SetColours, background) of a control.
void SetTextColour(QWidget& control, const QColor& text);
void SetColours(QWidget& control, const QColor& text, const QColor& background);

// A label that sizes itself to its text.
class TLabel : public QLabel {
public:
  TLabel(QWidget* form, int left, int top, std::string_view caption);
  void SetCaption(std::string_view caption);
  [[nodiscard]] std::string Caption() const;
  void SetFont(const QFont& font);  // resizes to the text in the new font
};

class TButton : public QPushButton {
public:
  TButton(QWidget* form, int left, int top, int width, int height, std::string_view caption);
  [[nodiscard]] std::string Caption() const;
  std::function<void()> OnClick;
};

// The editable drop-down list. OnChange runs after every change by the user: each edit of the typed
// text and each choice from the list (mouse or arrow key); never when the program sets the text.
class TComboBox : public QComboBox {
public:
  TComboBox(QWidget* form, int left, int top, int width, int height);
  void AddItem(std::string_view item);
  [[nodiscard]] std::string Text() const;
  void SetText(std::string_view text);
  std::function<void()> OnChange;
  // Asked for the tooltip each time it is about to show, so that it tells the state of that moment.
  std::function<std::string()> OnHint;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A progress bar with a range, a step and StepIt. A position outside the range shows as empty or full
// and is kept clamped; StepIt past the maximum starts over from the minimum.
class TProgressBar : public QProgressBar {
public:
  TProgressBar(QWidget* form, int left, int top, int width, int height);
  void SetRange(int min, int max);
  void SetStep(int step);
  void SetPosition(int position);
  void StepIt();
  [[nodiscard]] int Min() const { return minimum(); }
  [[nodiscard]] int Max() const { return maximum(); }
  [[nodiscard]] int Position() const { return value(); }
  [[nodiscard]] int Step() const { return step_; }

private:
  int step_ = 10;
};

// A picture, sized to it and centred.
class TImage : public QLabel {
public:
  TImage(QWidget* form, int left, int top, const QPixmap& picture);
};

}  // namespace platform
