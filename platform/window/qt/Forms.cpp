#include "platform/window/Forms.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QTranslator>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/FormsSession.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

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
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) {
    return dynamic_cast<NativeForm*>(widget->window()) != nullptr;
  }
  return false;
}

bool BlockedOrHidden(QObject* receiver) {
  if (QApplication::activeModalWidget() != nullptr && !ForOpenBox(receiver)) return true;
  if (const auto* window = qobject_cast<QWindow*>(receiver)) return !window->isVisible();
  if (const auto* widget = qobject_cast<QWidget*>(receiver)) return !widget->isVisible();
  return true;
}

void Post(std::function<void()> action) {
  QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

}  // namespace

// The hold: held input as copies in arrival order, whether the window system activated a form, the
// close boxes not dealt with at once.
class HeldUserInput::Hold : public QObject {
public:
  explicit Hold(std::function<bool(TForm&)> onCloseBox) : OnCloseBox(std::move(onCloseBox)) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsUserInput(event->type()) || ForOpenBox(receiver) || !ForForms(receiver)) return false;
    Input.emplace_back(QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }

  std::function<bool(TForm&)> OnCloseBox;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Input;
  bool Activated = false;
  std::vector<QPointer<NativeForm>> Closes;
};

namespace {

// The hold in force, if any.
HeldUserInput::Hold* currentHold = nullptr;

void HoldCloseBox(TForm& form) {
  HeldUserInput::Hold* hold = currentHold;
  if (hold->OnCloseBox && hold->OnCloseBox(form)) return;
  hold->Closes.emplace_back(&form.Native());
}

void HoldActivation() { currentHold->Activated = true; }

}  // namespace

NativeForm::NativeForm(TForm& owner, std::string_view caption, int left, int top, int width, int height)
    : QWidget(nullptr, Qt::Window), owner_(owner) {
  setWindowTitle(FromUtf8(caption));
  move(left, top);
  resize(width - 2 * FrameWidth, height - 2 * FrameWidth - CaptionHeight);
  setFont(PixelFont(FormFont));
  QPalette look = palette();
  look.setColor(QPalette::Window, ToQColor(colors::clBtnFace));
  setPalette(look);
  setAutoFillBackground(true);
}

bool NativeForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) OnWindowSystemActivation();
  return handled;
}

void NativeForm::OnWindowSystemActivation() {
  if (Session().Ending) return;
  if (HeldUserInput::Holding()) {
    HoldActivation();
    return;
  }
  if (Session().Activations.SystemActivated(&owner_)) RunActivation(owner_);
}

int NativeForm::MenuBarHeight() const { return MenuBar != nullptr ? MenuBar->sizeHint().height() : 0; }

void NativeForm::PlaceMenuBar() {
  if (MenuBar != nullptr) MenuBar->setGeometry(0, 0, width(), MenuBarHeight());
}

void NativeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceMenuBar();
  if (owner_.OnResize) RunHandler(owner_.OnResize);
}

namespace {

// The local files among what is dragged, as the system names them (bytes on Linux).
std::vector<std::string> DroppedFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

}  // namespace

void NativeForm::dragEnterEvent(QDragEnterEvent* event) {
  if (OnDrop && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void NativeForm::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedFiles(event->mimeData());
  if (!OnDrop || paths.empty()) return;
  event->acceptProposedAction();
  // Handled after the drop has ended, so that a box the handler opens does not hold the file
  // manager's drag.
  Post([form = QPointer<NativeForm>(this), paths] {
    if (form != nullptr && form->OnDrop) RunHandler([&] { form->OnDrop(paths); });
  });
}

void NativeForm::closeEvent(QCloseEvent* event) {
  // The close box takes the same road as Close(), which hides the form itself.
  event->ignore();
  OnCloseBox();
}

void NativeForm::OnCloseBox() {
  if (HeldUserInput::Holding()) {
    HoldCloseBox(owner_);
    return;
  }
  owner_.Close();
}

TForm::TForm(std::string_view caption, int left, int top, int width, int height)
    : native_(std::make_unique<NativeForm>(*this, caption, left, top, width, height)) {}

TForm::~TForm() { Session().Activations.Forget(this); }

void TForm::Show() {
  NativeForm& window = *native_;
  const bool runActivation = Session().Activations.Show(this, window.isActiveWindow());
  if (window.isMinimized()) {
    window.showNormal();
  } else if (window.ShowMaximized && !window.isVisible()) {
    window.showMaximized();
  } else {
    window.show();
  }
  window.raise();
  window.activateWindow();
  if (runActivation) RunActivation(*this);
}

void TForm::Close() {
  if (OnClose) RunHandler(OnClose);
  const bool bringMainForm = Session().Activations.CloseBringsMainForm(this);
  if (this == Application::MainForm()) {
    // The run ends here: hiding the main form lets the window manager activate another form.
    Session().Ending = true;
    native_->hide();
    QCoreApplication::quit();
    return;
  }
  native_->hide();
  // The active form going away hands the focus to the main form.
  if (bringMainForm) Application::MainForm()->Show();
}

void TForm::Repaint() {
  // A form shown a moment ago may not be on the screen yet; painting it then would be lost.
  WaitUntilExposed(*native_);
  native_->repaint();
}

std::string TForm::Caption() const { return native_->windowTitle().toStdString(); }

void TForm::SetCaption(std::string_view caption) { native_->setWindowTitle(FromUtf8(caption)); }

namespace {

// The frame around the client area: the window system's once the window is shown, else the
// designed one.
QMargins FrameOf(const QWidget& window) {
  if (window.isVisible()) {
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    if (frame != inside) {
      return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
              frame.bottom() - inside.bottom()};
    }
  }
  return {FrameWidth, FrameWidth + CaptionHeight, FrameWidth, FrameWidth};
}

ScreenRect ScreenRectOf(const QRect& rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

}  // namespace

ScreenRect TForm::Bounds() const {
  const NativeForm& window = *native_;
  const QRect inside = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
  return ScreenRectOf(inside.marginsAdded(FrameOf(window)));
}

void TForm::SetBounds(const ScreenRect& bounds) {
  NativeForm& window = *native_;
  const QMargins frame = FrameOf(window);
  window.setGeometry(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height).marginsRemoved(frame));
}

bool TForm::Maximized() const { return native_->isVisible() ? native_->isMaximized() : native_->ShowMaximized; }

void TForm::SetMaximized(bool maximized) {
  NativeForm& window = *native_;
  window.ShowMaximized = maximized;
  if (!window.isVisible()) return;
  if (maximized) {
    window.showMaximized();
  } else {
    window.showNormal();
  }
}

void TForm::SetMinimumClientSize(int width, int height) {
  native_->setMinimumSize(width, height + native_->MenuBarHeight());
}

ScreenRect TForm::ClientArea() const {
  const int top = native_->MenuBarHeight();
  return {0, top, native_->width(), std::max(native_->height() - top, 0)};
}

void TForm::AcceptDroppedFiles(std::function<void(const std::vector<std::string>&)> onDrop) {
  native_->OnDrop = std::move(onDrop);
  native_->setAcceptDrops(static_cast<bool>(native_->OnDrop));
}

ScreenRect AvailableScreenArea(const ScreenRect& near) {
  const QRect wanted(near.Left, near.Top, near.Width, near.Height);
  const QScreen* best = QGuiApplication::primaryScreen();
  long long bestOverlap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->geometry().intersected(wanted);
    const long long area = overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
    if (area > bestOverlap) {
      best = screen;
      bestOverlap = area;
    }
  }
  if (best == nullptr) return {0, 0, 1024, 768};
  return ScreenRectOf(best->availableGeometry());
}

class TTimer::Native {
public:
  QTimer Ticks;
};

TTimer::TTimer(TForm& /*form*/) : native_(std::make_unique<Native>()) {
  native_->Ticks.setInterval(1000);
  QObject::connect(&native_->Ticks, &QTimer::timeout, &native_->Ticks, [this] {
    if (OnTimer) RunHandler(OnTimer);
  });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) { native_->Ticks.setInterval(std::max(milliseconds, 0)); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    native_->Ticks.start();
  } else {
    native_->Ticks.stop();
  }
}

bool TTimer::Enabled() const { return native_->Ticks.isActive(); }

bool TForm::Visible() const { return native_->isVisible(); }

void TForm::SetTabOrder(std::initializer_list<TControl*> controls) {
  QWidget* previous = nullptr;
  for (TControl* control : controls) {
    QWidget* widget = &control->Native().Widget();
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  if (controls.size() != 0) (*controls.begin())->SetFocus();
}

HeldUserInput::HeldUserInput(std::function<bool(TForm&)> onCloseBox)
    : hold_(std::make_unique<Hold>(std::move(onCloseBox))) {
  currentHold = hold_.get();
  qApp->installEventFilter(hold_.get());
}

HeldUserInput::~HeldUserInput() {
  qApp->removeEventFilter(hold_.get());
  currentHold = nullptr;
  // Carried out from the message loop, after the handler that held them: first the window system's
  // last word on which form is active, then the input and the close boxes in their order.
  if (hold_->Activated) {
    Post([] {
      if (auto* form = dynamic_cast<NativeForm*>(QApplication::activeWindow())) form->OnWindowSystemActivation();
    });
  }
  // One at a time, each looked at when its turn comes: input that a box opened meanwhile blocks, or
  // that is for a form hidden meanwhile, goes nowhere, as the window system's own input would.
  for (auto& [receiver, event] : hold_->Input) {
    Post([receiver, held = std::shared_ptr<QEvent>(std::move(event))] {
      if (receiver && !BlockedOrHidden(receiver)) QCoreApplication::sendEvent(receiver, held.get());
    });
  }
  for (const QPointer<NativeForm>& form : hold_->Closes) {
    Post([form] {
      // The close box once more: a hold in force by then has its say first.
      if (form && form->isVisible()) form->OnCloseBox();
    });
  }
}

bool HeldUserInput::Holding() { return currentHold != nullptr; }

void ServeWindowsUntilDone(const std::function<void()>& work) {
  QEventLoop serving;
  std::packaged_task<void()> task(work);
  std::future<void> outcome = task.get_future();
  std::thread worker([&] {
    task();
    QMetaObject::invokeMethod(&serving, [&serving] { serving.quit(); }, Qt::QueuedConnection);
  });
  serving.exec();
  // Also when the run ends meanwhile: the work has been asked to stop by then.
  worker.join();
  outcome.get();  // throws what the work threw
}

void PostToWindowThread(TForm& context, std::function<void()> action) {
  // Queued on the form's window: Qt drops the call when the window has gone by then.
  QMetaObject::invokeMethod(&context.Native(), std::move(action), Qt::QueuedConnection);
}

// The window system's connection: the QApplication made here, or the one the caller made already.
class Toolkit::State {
public:
  State(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) own_ = std::make_unique<QApplication>(argc, argv);
  }

private:
  std::unique_ptr<QApplication> own_;
};

Toolkit::Toolkit(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {}

Toolkit::~Toolkit() = default;

class Application::State {
public:
  // Qt's own Czech texts for the file dialog, the calendar and the time picker.
  std::unique_ptr<QTranslator> ToolkitTexts = LoadCzechToolkitTexts();
  QMetaObject::Connection StateWatch;
};

Application::Application() : state_(std::make_unique<State>()) {
  Session() = FormsSession{};
  Session().Current = this;
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle("Fusion");
  state_->StateWatch = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                                        [](Qt::ApplicationState applicationState) {
                                          if (Session().Current != nullptr &&
                                              applicationState != Qt::ApplicationActive) {
                                            Session().Activations.ApplicationLeft();
                                          }
                                        });
}

Application::~Application() {
  QObject::disconnect(state_->StateWatch);
  Session().Ending = true;
  while (!forms_.empty()) forms_.pop_back();
  Session() = FormsSession{};
}

void Application::SetTitle(std::string_view title) {
  Session().Title = std::string(title);
  QCoreApplication::setApplicationName(FromUtf8(title));
}

void Application::SetIcon(const std::vector<Picture>& sizes) {
  QIcon icon;
  for (const Picture& picture : sizes) icon.addPixmap(ToPixmap(picture));
  QApplication::setWindowIcon(icon);
}

int Application::Run() {
  TForm* mainForm = MainForm();
  if (mainForm == nullptr) return 0;
  mainForm->Show();
  // For the start-up benchmarks: report the moment the main form is drawn on the screen and end.
  if (std::getenv("TERRGR_PROBE_SHOWN") != nullptr) {
    mainForm->Repaint();
    const auto shown = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(shown).count()));
    std::fflush(stdout);
    return 0;
  }
  return QApplication::exec();
}

void Application::EndRun() { QCoreApplication::exit(0); }

}  // namespace platform
