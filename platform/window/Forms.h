#pragma once
// The application object and the base form, in the program's terms. Their rules (below) are
// Forms.cpp's, for every window system alike; a backend per window system (qt/, win32/) supplies the
// native primitives of NativeWindows.h and the rest of the forms' looks, and the build picks one.
//
// When a form's OnActivate runs. The program remembers the form whose activation ran last.
// - Show() (also on a visible form, which it brings to front) runs the form's OnActivate itself when
//   the form is not the remembered one. The window system's own activation that follows a Show() only
//   confirms it: it makes the form the remembered one and runs nothing.
// - An activation by the window system runs OnActivate only when the form differs from the remembered
//   one and the program was not left for another application since the last activation. Coming back
//   from another application makes the form the remembered one without running OnActivate.
// - Message boxes and the file dialog are not forms: opening and closing them changes nothing.
// - Closing the remembered form brings the main form to front (which then runs its OnActivate).
// - Closing the main form ends the message loop; no activation by the window system runs OnActivate
//   from then on.
// Every OnActivate / OnClose runs through RunHandler, so failures end in the default handler.
// ActivationRule.h makes these decisions; a backend only reports its window system's events.
// Where window systems differ: where a box may open inside the system's own activation event (Qt),
// OnActivate runs at once from it; elsewhere (Win32: under Wine that event comes inside an X event,
// where a box would never be drawn) it runs from the message loop after the event, and waits while a
// hold is in force. Either way it runs through the same step and the form is remembered at once.
//
// Work on a thread of its own. A long exchange with the logger runs on a thread of its own while the
// window thread waits for it in a nested message loop (ServeWindowsUntilDone), serving the window
// system: windows repaint when exposed, moved or resized, and the window manager's pings are
// answered. Meanwhile (HeldUserInput) keyboard and mouse input to the forms, the window system's
// activations of them and their close boxes are held and carried out after the handler that held them
// has ended, as if the thread had been busy all along; only a close box can be dealt with at once, by
// the hold's close handler. A held close box carried out later meets any hold then in force.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ScreenRect.h"
#include "platform/window/Picture.h"

namespace platform {

class TControl;
// The window system's side of a form and of the application; each backend defines them.
class NativeForm;
class NativeApplication;
struct NativeFormDeleter {
  void operator()(NativeForm* form) const;
};
struct NativeApplicationDeleter {
  void operator()(NativeApplication* application) const;
};

// The area of the screen that windows may take (without task bars and panels) on the screen that
// holds the most of the rectangle, or on the primary screen when none holds any of it.
[[nodiscard]] ScreenRect AvailableScreenArea(const ScreenRect& near = {});

class TForm {
public:
  // Outer size and screen position in pixels, as the window was designed; created hidden. Controls
  // are placed on the client area inside the window system's frame and caption.
  TForm(std::string_view caption, int left, int top, int width, int height);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Makes the form visible and brings it to front; runs OnActivate as described above.
  void Show();
  // Hides the form (the main form: ends the message loop).
  void Close();
  // Paints the form and its controls now, without returning to the message loop (a form shown a
  // moment ago is first given the time to appear on the screen).
  void Repaint();

  [[nodiscard]] std::string Caption() const;
  [[nodiscard]] bool Visible() const;
  // The order Tab walks the controls in; the first one gets the focus when the form is first shown.
  void SetTabOrder(std::initializer_list<TControl*> controls);

  std::function<void()> OnActivate;
  std::function<void()> OnClose;

  // For forms that the user sizes (the designed forms keep their size).
  void SetCaption(std::string_view caption);
  // The outer rectangle on the screen, frame and caption included; while maximised, the rectangle
  // the form returns to. Setting it on a hidden form takes effect when the form is shown.
  [[nodiscard]] ScreenRect Bounds() const;
  void SetBounds(const ScreenRect& bounds);
  [[nodiscard]] bool Maximized() const;
  // On a hidden form: shown maximised (or not) by the next Show().
  void SetMaximized(bool maximized);
  // The user cannot make the client area smaller than this.
  void SetMinimumClientSize(int width, int height);
  // Where controls go: the inside of the frame below the menu bar, in the coordinates controls are
  // placed in (its Left and Top need not be 0).
  [[nodiscard]] ScreenRect ClientArea() const;
  // The client area changed size: by the user, SetBounds, maximising or a menu bar added.
  std::function<void()> OnResize;
  // Files dragged from the file manager may be dropped anywhere on the form from now on; each drop
  // calls onDrop with their absolute paths (UTF-8), in the order given.
  void AcceptDroppedFiles(std::function<void(const std::vector<std::string>& paths)> onDrop);

  // For the backend and its tests.
  [[nodiscard]] NativeForm& Native() const { return *native_; }
  // Tells this form from one made later at the same address: what was posted for a form that has
  // gone is dropped.
  [[nodiscard]] unsigned long long Serial() const { return serial_; }

private:
  std::unique_ptr<NativeForm, NativeFormDeleter> native_;
  unsigned long long serial_ = 0;
};

// Holds the user's input to the forms from its creation to its end (see Work aside above). While one
// exists, a close box of a form calls onCloseBox on the window thread; it gives true when it dealt
// with the close, false to have it held like the rest. One exists at a time.
using CloseBoxHandler = std::function<bool(TForm&)>;
class HeldUserInput {
public:
  explicit HeldUserInput(CloseBoxHandler onCloseBox = {});
  ~HeldUserInput();
  HeldUserInput(const HeldUserInput&) = delete;
  HeldUserInput& operator=(const HeldUserInput&) = delete;

  [[nodiscard]] static bool Holding();

  // What a hold keeps until its end.
  class Hold;

private:
  std::unique_ptr<Hold> hold_;
};

// Runs work on a thread of its own and serves the window system on this one in a nested message loop
// until the work has returned; what it throws is thrown here. Call with a HeldUserInput in force, so
// that the user's input waits.
void ServeWindowsUntilDone(const std::function<void()>& work);

// The two together: holds the user's input (onCloseBox as for HeldUserInput) while work runs on a
// thread of its own and this thread serves the window system; returns when the work has.
void RunHoldingUserInput(const std::function<void()>& work, CloseBoxHandler onCloseBox = {});

// Runs action on the window thread after everything posted there before it; callable from any thread.
// Dropped when the form has gone by then.
void PostToWindowThread(TForm& context, std::function<void()> action);

// Runs OnTimer on the window thread every Interval milliseconds while enabled; a handler that
// disables it makes it run once. A new timer is disabled, with an interval of 1000.
class TTimer {
public:
  explicit TTimer(TForm& form);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  void SetInterval(int milliseconds);
  // Enabling starts the interval anew, also on an enabled timer.
  void SetEnabled(bool enabled);
  [[nodiscard]] bool Enabled() const;
  std::function<void()> OnTimer;

  class Native;

private:
  std::unique_ptr<Native> native_;
};

// The window system's connection for the process: one, made in the program's entry before any
// Application, with the command line (some window systems take options from it).
class Toolkit {
public:
  Toolkit(int& argc, char** argv);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  class State;

private:
  std::unique_ptr<State> state_;
};

// The application object: title, icon, forms, message loop. One exists at a time; it owns the forms
// it creates and deletes them when it ends.
class Application {
public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The text of the taskbar button and the caption of the plain and the failure box.
  void SetTitle(std::string_view title);
  [[nodiscard]] static std::string Title();
  // The icon of every form and box, in the sizes given (the window system picks the nearest).
  void SetIcon(const std::vector<Picture>& sizes);

  // Creates a form of type F hidden and stores it in instance; the first becomes the main form.
  template <class F>
  void CreateForm(F*& instance) {
    auto form = std::make_unique<F>();
    instance = form.get();
    Adopt(std::move(form));
  }

  // Shows the main form and runs the message loop until the main form is closed.
  int Run();

  [[nodiscard]] static TForm* MainForm();
  // The form whose OnActivate ran last (nullptr before the first).
  [[nodiscard]] static TForm* RememberedForm();
  // Ends the message loop (and any box that is up) without asking any form; the run then ends as it
  // does after the main form was closed.
  static void EndRun();
  // Whether the run is ending: the main form was closed or EndRun() called. A box or a dialog asked
  // for from then on ends at once, as the one that was up did; a handler that asks again and again
  // until the user gives an answer stops asking.
  [[nodiscard]] static bool RunEnding();

private:
  void Adopt(std::unique_ptr<TForm> form);
  std::vector<std::unique_ptr<TForm>> forms_;
  std::unique_ptr<NativeApplication, NativeApplicationDeleter> native_;
};

}  // namespace platform
