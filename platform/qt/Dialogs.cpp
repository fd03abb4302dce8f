/*
 * Shows message boxes, chooses files and beeps through one installed UserPrompts, a Qt-backed one
 * by default, which ScopedPrompts replaces for its lifetime and restores when it ends. MessageDlg,
 * ShowMessage and ShowException turn their arguments into a BoxRequest, with a caption from
 * CaptionOf, and pass it to Prompts().ShowBox. The Qt box takes its button row from
 * ButtonsInOrder, its default button from DefaultButton and its Esc result from EscapeButton
 * through ResultOf, all keyed on the bits of the AllButtons table. TOpenDialog::Execute also moves
 * the process into the chosen file's folder.
 */
#include "platform/qt/Dialogs.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/Controls.h"
#include "platform/qt/Forms.h"

namespace platform {

namespace {

// The table's order is both the on-screen order of the buttons and the lookup order of ResultOf:
// mbCancel|mbOK shows OK first, then Cancel.
constexpr std::array<BoxButton, 5> AllButtons{{
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
}};

QStyle::StandardPixmap PixmapOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case BoxIcon::Stop: return QStyle::SP_MessageBoxCritical;
    case BoxIcon::Information: return QStyle::SP_MessageBoxInformation;
    case BoxIcon::None: break;
  }
  // Reached for BoxIcon::None, for which the dialog never asks for a pixmap.
  return QStyle::SP_CustomBase;
}

// The width of a box's text: its longest line, up to half the screen; longer lines wrap there, as in
// the classic message box, so that a short text stays on one line.
int TextWidth(const QLabel& text) {
  // Each line split at '\n' is measured alone: on an available width of 1920 the limit is 960, so
  // a 1200-pixel line wraps at 960 while a 300-pixel one gets 301; with no screen the limit is
  // 512.
  const QFontMetrics metrics(text.font());
  int widest = 0;
  for (const QString& line : text.text().split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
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
    // With word wrap on, this minimum is what keeps a short text on one line.
    text->setMinimumWidth(TextWidth(*text));
    body->addWidget(text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // With neither OK nor Yes in the set this is 0, and no button gets the default mark.
    const ButtonSet defaultButton = DefaultButton(request.Buttons);
    for (const BoxButton& button : ButtonsInOrder(request.Buttons)) {
      auto* push = new QPushButton(FromUtf8(button.Caption));
      // Off so that Enter presses the one default button rather than whichever button has the
      // focus.
      push->setAutoDefault(false);
      if (button.Bit == defaultButton) {
        push->setDefault(true);
        push->setFocus();
      }
      const int result = button.Result;
      // The button's result ends exec() and is what ShowBox returns.
      connect(push, &QPushButton::clicked, this, [this, result] { done(result); });
      row->addWidget(push);
    }
    row->addStretch();
    // Cancel, then No, then OK: mbYes|mbAbort has none of them, so this is 0 and keyPressEvent
    // swallows Esc.
    escapeResult_ = ResultOf(EscapeButton(request.Buttons));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);
    // The size is settled first, so the frame centred below is the final one.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }

  // The close box gives mrCancel even when no Cancel button is shown.
  void reject() override { done(mrCancel); }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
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
    // exec() runs a nested event loop until a button or reject() calls done().
    MessageDialog dialog(request);
    return dialog.exec();
  }

  std::optional<std::string> ChooseFile(const std::string& lastName) override {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a file that does not exist yet may be chosen
    dialog.setDirectory(QDir::currentPath());
    // The previous name is preselected; only the first selected file is returned.
    if (!lastName.empty()) dialog.selectFile(QString::fromStdString(lastName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
  }

  void Beep() override { QApplication::beep(); }
};

// A reference to the pointer, so that ScopedPrompts can replace it and put it back.
UserPrompts*& InstalledPrompts() {
  static QtPrompts real;
  static UserPrompts* installed = &real;
  return installed;
}

}  // namespace

std::vector<BoxButton> ButtonsInOrder(ButtonSet buttons) {
  std::vector<BoxButton> shown;
  for (const BoxButton& button : AllButtons) {
    if ((buttons & button.Bit) != 0) shown.push_back(button);
  }
  return shown;
}

// OK wins over Yes: mbOK|mbYes gives mbOK.
ButtonSet DefaultButton(ButtonSet buttons) {
  if ((buttons & mbOK) != 0) return mbOK;
  if ((buttons & mbYes) != 0) return mbYes;
  return 0;
}

ButtonSet EscapeButton(ButtonSet buttons) {
  for (ButtonSet candidate : {mbCancel, mbNo, mbOK}) {
    if ((buttons & candidate) != 0) return candidate;
  }
  return 0;
}

// Compares whole values, so a set of two bits such as mbYes|mbNo gives 0.
int ResultOf(ButtonSet button) {
  for (const BoxButton& known : AllButtons) {
    if (known.Bit == button) return known.Result;
  }
  return 0;
}

BoxIcon IconOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning: return BoxIcon::Exclamation;
    case BoxKind::Error: return BoxIcon::Stop;
    case BoxKind::Information: return BoxIcon::Information;
    case BoxKind::Failure: return BoxIcon::Stop;
    case BoxKind::Plain: break;
  }
  return BoxIcon::None;
}

std::string CaptionOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning: return "Warning";
    case BoxKind::Error: return "Error";
    case BoxKind::Information: return "Information";
    case BoxKind::Plain:
    case BoxKind::Failure: break;
  }
  // Plain and failure boxes are captioned with the application's title.
  return Application::Title();
}

UserPrompts& Prompts() { return *InstalledPrompts(); }

ScopedPrompts::ScopedPrompts(UserPrompts& prompts) : previous_(InstalledPrompts()) {
  InstalledPrompts() = &prompts;
}

ScopedPrompts::~ScopedPrompts() { InstalledPrompts() = previous_; }

// A kind not listed leaves Kind as BoxRequest initialises it; the help context is ignored.
int MessageDlg(std::string_view text, MsgDlgType kind, ButtonSet buttons, int /*helpContext*/) {
  BoxRequest request;
  switch (kind) {
    case MsgDlgType::mtWarning: request.Kind = BoxKind::Warning; break;
    case MsgDlgType::mtError: request.Kind = BoxKind::Error; break;
    case MsgDlgType::mtInformation: request.Kind = BoxKind::Information; break;
  }
  request.Caption = CaptionOf(request.Kind);
  request.Text = std::string(text);
  request.Buttons = buttons;
  return Prompts().ShowBox(request);
}

void ShowMessage(std::string_view text) {
  Prompts().ShowBox({BoxKind::Plain, CaptionOf(BoxKind::Plain), std::string(text), mbOK});
}

void Beep() { Prompts().Beep(); }

bool TOpenDialog::Execute() {
  // FileName is both the preselected name and the result; a cancelled dialog leaves it as it was.
  std::optional<std::string> chosen = Prompts().ChooseFile(FileName);
  if (!chosen) return false;
  FileName = *chosen;
  // The old dialog left the process in the chosen file's folder; the main window's port file
  // follows it there.
  const std::filesystem::path folder = std::filesystem::absolute(FileName).parent_path();
  std::error_code ignored;
  // A failure to change folder is ignored, and the choice still counts.
  std::filesystem::current_path(folder, ignored);
  return true;
}

std::string FailureText(std::string_view message) {
  std::string text(message);
  // A period is added after any last byte above '.': "Disk full" and "code 5" get one, "failed!"
  // and "(x)" do not, and neither does a text that ends in a period.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

void ShowException(const std::exception& failure) {
  Prompts().ShowBox({BoxKind::Failure, CaptionOf(BoxKind::Failure), FailureText(failure.what()), mbOK});
}

}  // namespace platform
