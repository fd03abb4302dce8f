#include "platform/qt/Forms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>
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
  // Forms that Show() asked the window system to activate, oldest first: the window system's own
  // activation of them follows later and is an echo of the request, not a move by the user.
  std::vector<TForm*> requested;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

// Designed sizes are outer sizes; the controls were placed on the client area inside a sizing frame
// of 4 pixels and a caption of 19.
constexpr int FrameWidth = 4;
constexpr int CaptionHeight = 19;

// Lets the window system put a newly shown form on the screen, so that a handler that holds the
// thread from here on paints into a visible window.
void WaitUntilExposed(QWidget& form) {
  const QDeadlineTimer deadline(1000);
  QTimer wake;  // the wait below sleeps until an event comes; this one makes sure the deadline is seen
  wake.start(50);
  while (form.windowHandle() != nullptr && !form.windowHandle()->isExposed() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
}

// Whether the window system's activation of this form echoes an earlier Show(); consumes the request
// and those before it, whose echoes the window system may have merged into this one.
bool TakeRequestedActivation(TForm* form) {
  std::vector<TForm*>& requested = State().requested;
  const auto found = std::find(requested.begin(), requested.end(), form);
  if (found == requested.end()) return false;
  requested.erase(requested.begin(), found + 1);
  return true;
}

void RunActivation(TForm& form) {
  State().remembered = &form;
  State().leftApplication = false;
  if (form.OnActivate) RunHandler(form.OnActivate);
}

}  // namespace

TForm::TForm(std::string_view caption, int left, int top, int width, int height)
    : QWidget(nullptr, Qt::Window) {
  setWindowTitle(FromUtf8(caption));
  move(left, top);
  resize(width - 2 * FrameWidth, height - 2 * FrameWidth - CaptionHeight);
  setFont(PixelFont(FontFace::MsSansSerif, 11));
  QPalette look = palette();
  look.setColor(QPalette::Window, colors::clBtnFace);
  setPalette(look);
  setAutoFillBackground(true);
}

TForm::~TForm() {
  std::erase(State().requested, this);
  if (State().remembered == this) State().remembered = nullptr;
  if (State().mainForm == this) State().mainForm = nullptr;
}

void TForm::Show() {
  // The window system answers a request for the form that is active already with silence, unless
  // requests for other forms are still on their way.
  if (!isActiveWindow() || !State().requested.empty()) State().requested.push_back(this);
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

void TForm::Repaint() {
  // A form shown a moment ago may not be on the screen yet; painting it then would be lost.
  WaitUntilExposed(*this);
  repaint();
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) OnWindowSystemActivation();
  return handled;
}

void TForm::OnWindowSystemActivation() {
  ApplicationState& state = State();
  if (TakeRequestedActivation(this)) {
    state.remembered = this;
    return;
  }
  // A move the program did not ask for: any echo still expected has been overtaken by it.
  state.requested.clear();
  if (state.leftApplication) {
    // Back from another application, to the same or another form: never a new activation.
    state.leftApplication = false;
    state.remembered = this;
    return;
  }
  if (state.remembered != this) RunActivation(*this);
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
                       State().requested.clear();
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
  QCoreApplication::setApplicationName(FromUtf8(title));
}

std::string Application::Title() { return State().title; }

int Application::Run() {
  TForm* mainForm = State().mainForm;
  if (mainForm == nullptr) return 0;
  mainForm->Show();
  // For the start-up benchmark: report the moment the main form is on the screen and end.
  if (std::getenv("TERRGR_PROBE_SHOWN") != nullptr) {
    WaitUntilExposed(*mainForm);
    const auto shown = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(shown).count()));
    std::fflush(stdout);
    return 0;
  }
  return QApplication::exec();
}

TForm* Application::MainForm() { return State().mainForm; }

TForm* Application::RememberedForm() { return State().remembered; }

void Application::Adopt(std::unique_ptr<TForm> form) {
  if (State().mainForm == nullptr) State().mainForm = form.get();
  forms_.push_back(std::move(form));
}

}  // namespace platform
