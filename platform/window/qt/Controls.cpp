#include "platform/window/Controls.h"

#include <algorithm>

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "platform/text/Utf8.h"
#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

QString FromUtf8(std::string_view text) {
  // Read the program's way, not Qt's (which gives a U+FFFD per byte of a broken character), so that
  // every text shows the same on both systems.
  const std::string shown = WellFormedUtf8(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QColor ToQColor(Colour colour) { return {colour.Red, colour.Green, colour.Blue}; }

QFont PixelFont(const Font& font) {
  // The desktops this runs on have no Arial.
  QFont shown(FromUtf8(FamilyOf(font.Face, false)));
  shown.setPixelSize(font.PixelHeight);
  switch (WeightOf(font)) {
    case FontWeight::Black: shown.setWeight(QFont::Black); break;
    case FontWeight::Bold: shown.setWeight(QFont::Bold); break;
    case FontWeight::Regular: break;
  }
  return shown;
}

QPixmap ToPixmap(const Picture& picture) {
  // The picture's pixels are 0xAARRGGBB words, not premultiplied: Qt's ARGB32 exactly.
  const QImage image(reinterpret_cast<const uchar*>(picture.Pixels.data()), picture.Width, picture.Height,
                     static_cast<qsizetype>(picture.Width) * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(image);
}

QWidget* WindowOf(TForm* form) { return form != nullptr ? &form->Native() : nullptr; }

TControl::TControl(std::unique_ptr<NativeControl> native) : native_(std::move(native)) {}

TControl::~TControl() = default;

void TControl::SetVisible(bool visible) { native_->Widget().setVisible(visible); }

bool TControl::Visible() const { return !native_->Widget().isHidden(); }

void TControl::SetFont(const Font& font) { native_->Widget().setFont(PixelFont(font)); }

void TControl::SetTextColour(Colour text) {
  QWidget& widget = native_->Widget();
  QPalette look = widget.palette();
  look.setColor(QPalette::WindowText, ToQColor(text));
  look.setColor(QPalette::ButtonText, ToQColor(text));
  look.setColor(QPalette::Text, ToQColor(text));
  widget.setPalette(look);
}

void TControl::SetColours(Colour text, Colour background) {
  SetTextColour(text);
  QWidget& widget = native_->Widget();
  QPalette look = widget.palette();
  look.setColor(QPalette::Window, ToQColor(background));
  widget.setPalette(look);
  widget.setAutoFillBackground(true);
}

void TControl::SetFocus() { native_->Widget().setFocus(); }

void TControl::Repaint() { native_->Widget().repaint(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  native_->Widget().setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void LabelWidget::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) adjustSize();
}

TLabel::TLabel(TForm* form, int left, int top, std::string_view caption)
    : TControl(std::make_unique<NativeControl>(new LabelWidget(WindowOf(form)))) {
  Native().Widget().move(left, top);
  SetCaption(caption);
}

void TLabel::SetCaption(std::string_view caption) {
  auto& label = WidgetOf<LabelWidget>(*this);
  label.setText(FromUtf8(caption));
  label.adjustSize();
}

std::string TLabel::Caption() const { return WidgetOf<LabelWidget>(*this).text().toStdString(); }

namespace {

// Enter and Return press the focused button, as on the other window systems (Qt's own button takes
// only the space bar outside a dialog).
class ButtonWidget : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

TButton::TButton(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(std::make_unique<NativeControl>(new ButtonWidget(FromUtf8(caption), WindowOf(form)))) {
  auto& button = WidgetOf<QPushButton>(*this);
  button.setGeometry(left, top, width, height);
  button.setAutoDefault(false);
  QObject::connect(&button, &QPushButton::clicked, &button, [this] {
    if (OnClick) RunHandler(OnClick);
  });
}

std::string TButton::Caption() const { return WidgetOf<QPushButton>(*this).text().toStdString(); }

ComboBoxWidget::ComboBoxWidget(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // Return must not add the typed text to the list
  // Qt would complete typed text from the list without a change event; the box holds what was typed.
  setCompleter(nullptr);
}

void ComboBoxWidget::keyPressEvent(QKeyEvent* event) {
  // Qt would take Return as a choice of the item that matches the typed text, a change that is none.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

bool ComboBoxWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && Hint) setToolTip(Hint());
  return QComboBox::event(event);
}

namespace {

// The list's choice follows a text that is one of its items. Otherwise Qt takes the box losing the
// focus with such a text for a choice of that item, a change nobody made (it would rewrite nastav.txt
// and reopen the port, even under a running exchange).
void FollowTextInList(QComboBox& box) {
  const int item = box.findText(box.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (item >= 0 && item != box.currentIndex()) {
    const int cursor = box.lineEdit()->cursorPosition();
    box.setCurrentIndex(item);
    box.lineEdit()->setCursorPosition(cursor);
  }
}

}  // namespace

TComboBox::TComboBox(TForm* form, int left, int top, int width, int height)
    : TControl(std::make_unique<NativeControl>(new ComboBoxWidget(WindowOf(form)))) {
  auto& box = WidgetOf<ComboBoxWidget>(*this);
  box.setGeometry(left, top, width, height);
  const auto change = [this, &box] {
    FollowTextInList(box);
    if (OnChange) RunHandler(OnChange);
  };
  // Edits by the user and choices from the list; setEditText from the program raises neither.
  QObject::connect(box.lineEdit(), &QLineEdit::textEdited, &box, change);
  QObject::connect(&box, &QComboBox::textActivated, &box, change);
  box.Hint = [this]() -> QString { return OnHint ? FromUtf8(OnHint()) : QString(); };
}

void TComboBox::AddItem(std::string_view item) { WidgetOf<ComboBoxWidget>(*this).addItem(FromUtf8(item)); }

std::string TComboBox::Text() const { return WidgetOf<ComboBoxWidget>(*this).currentText().toStdString(); }

void TComboBox::SetText(std::string_view text) {
  auto& box = WidgetOf<ComboBoxWidget>(*this);
  box.setEditText(FromUtf8(text));
  FollowTextInList(box);
}

TProgressBar::TProgressBar(TForm* form, int left, int top, int width, int height)
    : TControl(std::make_unique<NativeControl>(new ProgressBarWidget(WindowOf(form)))) {
  auto& bar = WidgetOf<ProgressBarWidget>(*this);
  bar.setGeometry(left, top, width, height);
  bar.setTextVisible(false);
  bar.ShowRule();
}

void TProgressBar::SetRange(int min, int max) {
  auto& bar = WidgetOf<ProgressBarWidget>(*this);
  bar.Rule.SetRange(min, max);
  bar.ShowRule();
}

void TProgressBar::SetStep(int step) { WidgetOf<ProgressBarWidget>(*this).Rule.Step = step; }

void TProgressBar::SetPosition(int position) {
  auto& bar = WidgetOf<ProgressBarWidget>(*this);
  bar.Rule.SetPosition(position);
  bar.ShowRule();
}

void TProgressBar::StepIt() {
  auto& bar = WidgetOf<ProgressBarWidget>(*this);
  bar.Rule.StepIt();
  bar.ShowRule();
}

int TProgressBar::Min() const { return WidgetOf<ProgressBarWidget>(*this).Rule.Min; }

int TProgressBar::Max() const { return WidgetOf<ProgressBarWidget>(*this).Rule.Max; }

int TProgressBar::Position() const { return WidgetOf<ProgressBarWidget>(*this).Rule.Position; }

int TProgressBar::Step() const { return WidgetOf<ProgressBarWidget>(*this).Rule.Step; }

TImage::TImage(TForm* form, int left, int top, const Picture& picture)
    : TControl(std::make_unique<NativeControl>(new QLabel(WindowOf(form)))) {
  auto& label = WidgetOf<QLabel>(*this);
  label.setPixmap(ToPixmap(picture));
  label.setAlignment(Qt::AlignCenter);
  label.setGeometry(left, top, picture.Width, picture.Height);
}

}  // namespace platform
