#include "platform/qt/Controls.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "platform/qt/Dialogs.h"

namespace platform {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PixelFont(FontFace face, int pixelHeight, FontStyle style) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelHeight);
  if (face == FontFace::ArialBlack) {
    font.setWeight(QFont::Black);
  } else if (style == FontStyle::Bold) {
    font.setWeight(QFont::Bold);
  }
  return font;
}

void SetTextColour(QWidget& control, const QColor& text) {
  QPalette look = control.palette();
  look.setColor(QPalette::WindowText, text);
  look.setColor(QPalette::ButtonText, text);
  look.setColor(QPalette::Text, text);
  control.setPalette(look);
}

void SetColours(QWidget& control, const QColor& text, const QColor& background) {
  SetTextColour(control, text);
  QPalette look = control.palette();
  look.setColor(QPalette::Window, background);
  control.setPalette(look);
  control.setAutoFillBackground(true);
}

TLabel::TLabel(QWidget* form, int left, int top, std::string_view caption) : QLabel(form) {
  setTextFormat(Qt::PlainText);
  move(left, top);
  SetCaption(caption);
}

void TLabel::SetCaption(std::string_view caption) {
  setText(FromUtf8(caption));
  adjustSize();
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetFont(const QFont& labelFont) {
  setFont(labelFont);
  adjustSize();
}

TButton::TButton(QWidget* form, int left, int top, int width, int height, std::string_view caption)
    : QPushButton(FromUtf8(caption), form) {
  setGeometry(left, top, width, height);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) RunHandler(OnClick);
  });
}

std::string TButton::Caption() const { return text().toStdString(); }

TComboBox::TComboBox(QWidget* form, int left, int top, int width, int height) : QComboBox(form) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // Return must not add the typed text to the list
  // Qt would complete typed text from the list without a change event; the box holds what was typed.
  setCompleter(nullptr);
  setGeometry(left, top, width, height);
  const auto change = [this] {
    if (OnChange) RunHandler(OnChange);
  };
  // Edits by the user and choices from the list; setEditText from the program raises neither.
  connect(lineEdit(), &QLineEdit::textEdited, this, change);
  connect(this, &QComboBox::textActivated, this, change);
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
  // Qt would take Return as a choice of the item that matches the typed text, a change that is none.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

bool TComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && OnHint) setToolTip(FromUtf8(OnHint()));
  return QComboBox::event(event);
}

void TComboBox::AddItem(std::string_view item) { addItem(FromUtf8(item)); }

std::string TComboBox::Text() const { return currentText().toStdString(); }

void TComboBox::SetText(std::string_view text) { setEditText(FromUtf8(text)); }

TProgressBar::TProgressBar(QWidget* form, int left, int top, int width, int height)
    : QProgressBar(form) {
  setGeometry(left, top, width, height);
  setTextVisible(false);
  setRange(0, 100);
  setValue(0);
}

void TProgressBar::SetRange(int min, int max) {
  const int position = value();
  setRange(min, max);
  SetPosition(position);
}

void TProgressBar::SetStep(int step) { step_ = step; }

void TProgressBar::SetPosition(int position) {
  setValue(std::clamp(position, minimum(), maximum()));
}

void TProgressBar::StepIt() {
  int next = value() + step_;
  if (next > maximum()) next = minimum() + (next - maximum());
  SetPosition(next);
}

TImage::TImage(QWidget* form, int left, int top, const QPixmap& picture) : QLabel(form) {
  setPixmap(picture);
  setAlignment(Qt::AlignCenter);
  setGeometry(left, top, picture.width(), picture.height());
}

}  // namespace platform
