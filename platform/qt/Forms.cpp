#include "platform/qt/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

#include "platform/qt/Controls.h"
#include "platform/qt/Dialogs.h"

namespace platform {

namespace {

// The application object's state; touched only by the user-interface thread.
struct ApplicationState {
  Application* current = nullptr;
  std::string title;
  TForm* mainForm = nullptr;
  TForm* remembered = nullptr;
  bool leftApplication = false;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

// Designed sizes are outer sizes; the controls were placed on the client area inside a sizing frame
// of 4 pixels and a caption of 19.
constexpr int FrameWidth = 4;
constexpr int CaptionHeight = 19;

void RunActivation(TForm& form) {
  State().remembered = &form;
  State().leftApplication = false;
  if (form.OnActivate) RunHandler(form.OnActivate);
}

}  // namespace

TForm::TForm(std::string_view caption, int left, int top, int width, int height)
    : QWidget(nullptr, Qt::Window) {
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  move(left, top);
  resize(width - 2 * FrameWidth, height - 2 * FrameWidth - CaptionHeight);
  setFont(PixelFont(FontFace::MsSansSerif, 11));
  QPalette look = palette();
  look.setColor(QPalette::Window, colors::clBtnFace);
  setPalette(look);
  setAutoFillBackground(true);
}

TForm::~TForm() {
  if (State().remembered == this) State().remembered = nullptr;
  if (State().mainForm == this) State().mainForm = nullptr;
}

void TForm::Show() {
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
  if (State().remembered != this) RunActivation(*this);
}

void TForm::Close() {
  if (OnClose) RunHandler(OnClose);
  const bool wasRemembered = State().remembered == this;
  hide();
  if (this == State().mainForm) {
    QCoreApplication::quit();
    return;
  }
  // The old library handed the focus to the main form when the active form went away.
  if (wasRemembered && State().mainForm != nullptr) State().mainForm->Show();
}

void TForm::Repaint() { repaint(); }

std::string TForm::Caption() const { return windowTitle().toStdString(); }

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) {
    ApplicationState& state = State();
    if (state.leftApplication) {
      // Back from another application: the same or another form, never a new activation.
      state.leftApplication = false;
      state.remembered = this;
    } else if (state.remembered != this) {
      RunActivation(*this);
    }
  }
  return handled;
}

void TForm::closeEvent(QCloseEvent* event) {
  // The close box takes the same road as Close(), which hides the form itself.
  event->ignore();
  Close();
}

Application::Application() {
  State() = ApplicationState{};
  State().current = this;
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle("Fusion");
  stateWatch_ = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                   [](Qt::ApplicationState applicationState) {
                     if (State().current != nullptr && applicationState != Qt::ApplicationActive) {
                       State().leftApplication = true;
                     }
                   });
}

Application::~Application() {
  QObject::disconnect(stateWatch_);
  while (!forms_.empty()) forms_.pop_back();
  State() = ApplicationState{};
}

void Application::SetTitle(std::string_view title) {
  State().title = std::string(title);
  QCoreApplication::setApplicationName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

std::string Application::Title() { return State().title; }

int Application::Run() {
  if (State().mainForm != nullptr) State().mainForm->Show();
  return QApplication::exec();
}

TForm* Application::MainForm() { return State().mainForm; }

TForm* Application::RememberedForm() { return State().remembered; }

void Application::Adopt(std::unique_ptr<TForm> form) {
  if (State().mainForm == nullptr) State().mainForm = form.get();
  forms_.push_back(std::move(form));
}

}  // namespace platform
