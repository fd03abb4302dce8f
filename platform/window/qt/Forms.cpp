#include "platform/window/Forms.h"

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
#include "platform/window/NativeWindows.h"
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
  if (event->type() == QEvent::WindowActivate) native::SystemActivated(owner_);
  return handled;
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
  native::CloseBoxUsed(owner_);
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

void TForm::SetTabOrder(std::initializer_list<TControl*> controls) {
  QWidget* previous = nullptr;
  for (TControl* control : controls) {
    QWidget* widget = &control->Native().Widget();
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  if (controls.size() != 0) (*controls.begin())->SetFocus();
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


void Application::SetIcon(const std::vector<Picture>& sizes) {
  QIcon icon;
  for (const Picture& picture : sizes) icon.addPixmap(ToPixmap(picture));
  QApplication::setWindowIcon(icon);
}

// --- The primitives of NativeWindows.h ------------------------------------------------------------

void NativeFormDeleter::operator()(NativeForm* form) const { delete form; }

// Qt's own Czech texts for the file dialog, the calendar and the time picker, and the watch for the
// user going to another application.
class NativeApplication {
public:
  NativeApplication() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle("Fusion");
    stateWatch_ = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                                   [](Qt::ApplicationState state) {
                                     if (state != Qt::ApplicationActive) native::ApplicationLeft();
                                   });
  }
  ~NativeApplication() { QObject::disconnect(stateWatch_); }
  NativeApplication(const NativeApplication&) = delete;
  NativeApplication& operator=(const NativeApplication&) = delete;

private:
  std::unique_ptr<QTranslator> toolkitTexts_ = LoadCzechToolkitTexts();
  QMetaObject::Connection stateWatch_;
};

void NativeApplicationDeleter::operator()(NativeApplication* application) const { delete application; }

namespace {

// Catches the user's input to the forms while a hold is in force: copies in arrival order.
class InputCatcher : public QObject {
public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsUserInput(event->type()) || ForOpenBox(receiver) || !ForForms(receiver)) return false;
    native::HoldInput([receiver = QPointer<QObject>(receiver), held = std::shared_ptr<QEvent>(event->clone())] {
      if (receiver && !BlockedOrHidden(receiver)) QCoreApplication::sendEvent(receiver, held.get());
    });
    return true;
  }
};

InputCatcher& Catcher() {
  static InputCatcher catcher;
  return catcher;
}

}  // namespace

namespace native {

std::unique_ptr<NativeForm, NativeFormDeleter> CreateForm(TForm& owner, std::string_view caption, int left, int top,
                                                          int width, int height) {
  return std::unique_ptr<NativeForm, NativeFormDeleter>(new NativeForm(owner, caption, left, top, width, height));
}

void ShowAndActivate(NativeForm& form) {
  if (form.isMinimized()) {
    form.showNormal();
  } else if (form.ShowMaximized && !form.isVisible()) {
    form.showMaximized();
  } else {
    form.show();
  }
  form.raise();
  form.activateWindow();
}

void Hide(NativeForm& form) { form.hide(); }

bool IsVisible(const NativeForm& form) { return form.isVisible(); }

bool IsActive(const NativeForm& form) { return form.isActiveWindow(); }

TForm* ActiveForm() {
  auto* form = dynamic_cast<NativeForm*>(QApplication::activeWindow());
  return form != nullptr ? &form->Owner() : nullptr;
}

std::unique_ptr<NativeApplication, NativeApplicationDeleter> StartApplication() {
  return std::unique_ptr<NativeApplication, NativeApplicationDeleter>(new NativeApplication);
}

void SetApplicationTitle(std::string_view title) { QCoreApplication::setApplicationName(FromUtf8(title)); }

void RunLoop() { QApplication::exec(); }

void QuitLoop() { QCoreApplication::exit(0); }

void ServeUntil(const bool& finished) {
  QEventLoop serving;
  while (!finished) serving.processEvents(QEventLoop::WaitForMoreEvents);
}

void Post(std::function<void()> action) { platform::Post(std::move(action)); }

void DropPosted() {}

void StartHoldingInput() { qApp->installEventFilter(&Catcher()); }

void StopHoldingInput() { qApp->removeEventFilter(&Catcher()); }

bool BoxesOpenInsideSystemEvents() { return true; }

}  // namespace native

}  // namespace platform
