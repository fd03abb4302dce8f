// The paint box: a widget the program paints through the canvas, with the mouse, wheel and keys.

#include "platform/window/PaintBox.h"

#include <optional>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

// The braces follow ShiftState's member order: Shift, Control, Alt.
ShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

// Any other button gives nullopt, and the press or release is not passed on.
std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return std::nullopt;
  }
}

// The position is in the widget's own coordinates, with fractions kept.
PointF PositionOf(const QSinglePointEvent& event) { return {event.position().x(), event.position().y()}; }

}  // namespace

// Letters and digits map by offset and need contiguous Key ranges. For example, Qt::Key_C gives
// Key::LetterA + 2. Return and keypad Enter both give Key::Return; unlisted keys give Key::None.
Key KeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<Key>(static_cast<int>(Key::LetterA) + qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Plus: return Key::Plus;
    case Qt::Key_Minus: return Key::Minus;
    case Qt::Key_Equal: return Key::Equal;
    case Qt::Key_F1: return Key::F1;
    default: return Key::None;
  }
}

// This is the reverse of KeyOf. Key::Return maps back only to Qt::Key_Return, and None or unlisted
// keys give 0.
int QtKeyOf(Key key) {
  if (key >= Key::LetterA && key <= Key::LetterZ) return Qt::Key_A + (static_cast<int>(key) - static_cast<int>(Key::LetterA));
  if (key >= Key::Digit0 && key <= Key::Digit9) return Qt::Key_0 + (static_cast<int>(key) - static_cast<int>(Key::Digit0));
  switch (key) {
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Return: return Qt::Key_Return;
    case Key::Delete: return Qt::Key_Delete;
    case Key::Plus: return Qt::Key_Plus;
    case Key::Minus: return Qt::Key_Minus;
    case Key::Equal: return Qt::Key_Equal;
    case Key::F1: return Qt::Key_F1;
    default: return 0;
  }
}

// Mouse tracking sends moves with no button down, and StrongFocus takes focus by Tab and by click.
// With WA_OpaquePaintEvent Qt does not erase first, so OnPaint must cover the whole widget or old
// pixels stay.
PaintBoxWidget::PaintBoxWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The canvas lives only for this event and starts in the widget's font. With no OnPaint, nothing
// is drawn.
void PaintBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  PainterCanvas canvas(painter);
  if (Owner != nullptr && Owner->OnPaint) RunHandler([&] { Owner->OnPaint(canvas); });
}

// A press with an unknown button, or with no handler, is dropped.
void PaintBoxWidget::mousePressEvent(QMouseEvent* event) {
  const std::optional<MouseButton> button = ButtonOf(event->button());
  if (!button || Owner == nullptr || !Owner->OnMouseDown) return;
  RunHandler([&] { Owner->OnMouseDown(*button, PositionOf(*event), ShiftOf(event->modifiers())); });
}

// This works like the press: unknown buttons and a missing handler are skipped.
void PaintBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<MouseButton> button = ButtonOf(event->button());
  if (!button || Owner == nullptr || !Owner->OnMouseUp) return;
  RunHandler([&] { Owner->OnMouseUp(*button, PositionOf(*event), ShiftOf(event->modifiers())); });
}

// Mouse tracking makes this fire also when no button is down.
void PaintBoxWidget::mouseMoveEvent(QMouseEvent* event) {
  if (Owner == nullptr || !Owner->OnMouseMove) return;
  RunHandler([&] { Owner->OnMouseMove(PositionOf(*event), ShiftOf(event->modifiers())); });
}

void PaintBoxWidget::leaveEvent(QEvent*) {
  if (Owner != nullptr && Owner->OnMouseLeave) RunHandler(Owner->OnMouseLeave);
}

void PaintBoxWidget::wheelEvent(QWheelEvent* event) {
  // angleDelta is in eighths of a degree, and one standard notch is 120. A delta of 240 gives 2.0
  // and -60 gives -0.5. A horizontal-only scroll gives 0 and is not handled here.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0 || Owner == nullptr || !Owner->OnMouseWheel) return;
  event->accept();
  RunHandler([&] { Owner->OnMouseWheel(notches, PositionOf(*event), ShiftOf(event->modifiers())); });
}

// An unmapped key, or no handler, goes to QWidget's default, which ignores the event so that it
// reaches the parent.
void PaintBoxWidget::keyPressEvent(QKeyEvent* event) {
  const Key key = KeyOf(event->key());
  if (key == Key::None || Owner == nullptr || !Owner->OnKeyDown) {
    QWidget::keyPressEvent(event);
    return;
  }
  RunHandler([&] { Owner->OnKeyDown(KeyPress{key, ShiftOf(event->modifiers())}); });
}

void PaintBoxWidget::resizeEvent(QResizeEvent*) {
  if (Owner != nullptr && Owner->OnResize) RunHandler(Owner->OnResize);
}

// With no form, WindowOf gives no parent. Owner links the widget's events back to this box.
TPaintBox::TPaintBox(TForm* form, int left, int top, int width, int height)
    : TControl(std::make_unique<NativeControl>(new PaintBoxWidget(WindowOf(form)))) {
  auto& widget = WidgetOf<PaintBoxWidget>(*this);
  widget.setGeometry(left, top, width, height);
  widget.Owner = this;
}

int TPaintBox::Width() const { return Native().Widget().width(); }

int TPaintBox::Height() const { return Native().Widget().height(); }

// update() only schedules a repaint; several calls before it runs merge into one paintEvent.
void TPaintBox::Invalidate() { Native().Widget().update(); }

}  // namespace platform
