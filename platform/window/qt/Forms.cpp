#include "platform/qt/Forms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>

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
  // A minimised or hidden form will not be exposed by waiting.
  if (!form.isVisible() || form.isMinimized()) return;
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

// The user interface is Czech on every system: Qt's own texts (file dialog, calendar, time picker)
// and its month and day names follow, whatever the locale says. The message boxes build their
// captions and buttons from the program's own texts, so no translation reaches them. Without
// Debian's Qt translations the toolkit's texts stay English and the program works on.
std::unique_ptr<QTranslator> LoadCzechToolkitTexts() {
  const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
  QLocale::setDefault(czech);
  auto texts = std::make_unique<QTranslator>();
  if (!texts->load(czech, QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(texts.get());
  return texts;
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
  if (HeldUserInput::Holding()) {
    HeldUserInput::WindowSystemActivated(*this);
    return;
  }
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
  if (HeldUserInput::Holding()) {
    HeldUserInput::CloseBoxClicked(*this);
    return;
  }
  Close();
}

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

// Input for a box that is up (the question, an outcome) goes through; Qt itself keeps it from the
// forms the box blocks.
bool ForOpenBox(QObject* receiver) {
  const QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr) return false;
  if (const auto* window = qobject_cast<QWindow*>(receiver)) return window == box->windowHandle();
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == box;
  return false;
}

bool ForForms(QObject* receiver) {
  if (qobject_cast<QWindow*>(receiver) != nullptr) return true;
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) return dynamic_cast<TForm*>(widget->window()) != nullptr;
  return false;
}

bool BlockedOrHidden(QObject* receiver) {
  if (QApplication::activeModalWidget() != nullptr && !ForOpenBox(receiver)) return true;
  if (const auto* window = qobject_cast<QWindow*>(receiver)) return !window->isVisible();
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) return !widget->isVisible();
  return true;
}

}  // namespace

// The hold: held input as copies in arrival order, the forms the window system activated, the close
// boxes not dealt with at once.
class HeldUserInput::Filter : public QObject {
public:
  explicit Filter(std::function<bool(TForm&)> onCloseBox) : OnCloseBox(std::move(onCloseBox)) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsUserInput(event->type()) || ForOpenBox(receiver) || !ForForms(receiver)) return false;
    Input.emplace_back(QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }

  std::function<bool(TForm&)> OnCloseBox;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Input;
  bool Activated = false;
  std::vector<QPointer<TForm>> Closes;
};

HeldUserInput::Filter* HeldUserInput::current_ = nullptr;

HeldUserInput::HeldUserInput(std::function<bool(TForm&)> onCloseBox)
    : filter_(std::make_unique<Filter>(std::move(onCloseBox))) {
  current_ = filter_.get();
  qApp->installEventFilter(filter_.get());
}

HeldUserInput::~HeldUserInput() {
  qApp->removeEventFilter(filter_.get());
  current_ = nullptr;
  // Carried out from the message loop, after the handler that held them: first the window system's
  // last word on which form is active, then the input and the close boxes in their order.
  if (filter_->Activated) {
    PostToWindowThread(qApp, [] {
      if (auto* form = dynamic_cast<TForm*>(QApplication::activeWindow())) form->OnWindowSystemActivation();
    });
  }
  // One at a time, each looked at when its turn comes: input that a box opened meanwhile blocks, or
  // that is for a form hidden meanwhile, goes nowhere, as the window system's own input would.
  for (auto& [receiver, event] : filter_->Input) {
    PostToWindowThread(qApp, [receiver, held = std::shared_ptr<QEvent>(std::move(event))] {
      if (receiver && !BlockedOrHidden(receiver)) QCoreApplication::sendEvent(receiver, held.get());
    });
  }
  for (const QPointer<TForm>& form : filter_->Closes) {
    PostToWindowThread(qApp, [form] {
      if (form && form->isVisible()) form->Close();
    });
  }
}

bool HeldUserInput::Holding() { return current_ != nullptr; }

void HeldUserInput::CloseBoxClicked(TForm& form) {
  Filter* hold = current_;
  if (hold->OnCloseBox && hold->OnCloseBox(form)) return;
  hold->Closes.emplace_back(&form);
}

void HeldUserInput::WindowSystemActivated(TForm&) { current_->Activated = true; }

void RunAside(const std::function<void()>& work) {
  QEventLoop serving;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&serving, [&serving] { serving.quit(); }, Qt::QueuedConnection);
  });
  serving.exec();
  // Also when the run ends meanwhile: the work has been asked to stop by then.
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

void PostToWindowThread(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

Application::Application() : toolkitTexts_(LoadCzechToolkitTexts()) {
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

void Application::EndRun() { QCoreApplication::exit(0); }

void Application::Adopt(std::unique_ptr<TForm> form) {
  if (State().mainForm == nullptr) State().mainForm = form.get();
  forms_.push_back(std::move(form));
}

}  // namespace platform
