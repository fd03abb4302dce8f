/*
 * Shows the program's message boxes with Qt widgets and provides the Qt implementation of
 * UserPrompts. MessageDialog builds a modal box from a BoxRequest: an optional standard icon,
 * plain text whose minimum width comes from TextWidth, and the buttons in the order ButtonsInOrder
 * gives. Each button ends the dialog with its own result. QtPrompts runs that dialog for ShowBox
 * and passes the file choices on to RunOpenFilesDialog and RunSaveFileDialog; SystemPrompts
 * returns its single instance.
 */
#include "platform/window/Dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/window/Forms.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

QStyle::StandardPixmap PixmapOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case BoxIcon::Stop: return QStyle::SP_MessageBoxCritical;
    case BoxIcon::Information: return QStyle::SP_MessageBoxInformation;
    case BoxIcon::None: break;
  }
  // Only reached for None, which MessageDialog never passes, because it adds no icon then.
  return QStyle::SP_CustomBase;
}

// The width of a box's text: its longest line, up to half the screen; longer lines wrap there, as in
// the classic message box, so that a short text stays on one line.
int TextWidth(const QLabel& text) {
  const QFontMetrics metrics(text.font());
  int widest = 0;
  for (const QString& line : text.text().split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the limit is 512. On a 1920-pixel-wide screen the limit is 960: a 300-pixel
  // line gives 301, while a 1500-pixel line gives 960 and wraps.
  const int limit = screen != nullptr ? screen->availableGeometry().width() / 2 : 512;
  // A pixel to spare: the label's own layout rounds the advance up.
  return std::min(widest + 1, limit);
}

// The modal box: icon, wrapped text, buttons in their fixed order, centred on the screen. Esc presses
// the escape button; the close box gives mrCancel.
class MessageDialog : public QDialog {
public:
  explicit MessageDialog(const BoxRequest& request) {
    setWindowTitle(FromUtf8(request.Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* body = new QHBoxLayout;
    const BoxIcon icon = IconOf(request.Kind);
    if (icon != BoxIcon::None) {
      auto* picture = new QLabel;
      picture->setPixmap(style()->standardIcon(PixmapOf(icon)).pixmap(32, 32));
      picture->setAlignment(Qt::AlignTop);
      body->addWidget(picture);
    }
    auto* text = new QLabel(FromUtf8(request.Text));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName("text");
    // Without this minimum, word wrap could fold even a short text into a narrow column.
    text->setMinimumWidth(TextWidth(*text));
    // Stretch 1 gives any spare width to the text, not the icon.
    body->addWidget(text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const ButtonSet defaultButton = DefaultButton(request);
    for (const BoxButton& button : ButtonsInOrder(request.Buttons)) {
      auto* push = new QPushButton(FromUtf8(button.Caption));
      // No button takes the default role on gaining focus, so Return keeps pressing the one marked
      // default.
      push->setAutoDefault(false);
      if (button.Bit == defaultButton) {
        push->setDefault(true);
        push->setFocus();
      }
      const int result = button.Result;
      // done() ends exec() with this button's result, which ShowBox then returns.
      connect(push, &QPushButton::clicked, this, [this, result] { done(result); });
      row->addWidget(push);
    }
    row->addStretch();
    // 0 means there is no escape button.
    escapeResult_ = ResultOf(EscapeButton(request.Buttons));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);
    // The size is settled first so the centring uses the box's final frame.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }

  // The close box, and any other rejection, gives mrCancel whatever the buttons are.
  void reject() override { done(mrCancel); }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // Esc is taken here even with no escape button, so QDialog never turns it into a rejection
      // with mrCancel.
      if (escapeResult_ != 0) done(escapeResult_);
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  int escapeResult_ = 0;
};


class QtPrompts final : public UserPrompts {
public:
  int ShowBox(const BoxRequest& request) override {
    MessageDialog dialog(request);
    // exec() returns the value passed to done().
    return dialog.exec();
  }

  void Beep() override { QApplication::beep(); }
  std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request) override {
    return RunOpenFilesDialog(request);
  }

  std::optional<std::string> ChooseFileToSave(const SaveFileRequest& request) override {
    return RunSaveFileDialog(request);
  }
};

}  // namespace

UserPrompts& SystemPrompts() {
  // A function-local static: built on the first call and shared by every later one.
  static QtPrompts prompts;
  return prompts;
}

}  // namespace platform
