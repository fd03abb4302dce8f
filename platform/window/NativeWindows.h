#pragma once
// The seam between the forms' rules (Forms.cpp, here) and a window system's backend (qt/, win32/).
//
// Forms.cpp decides when OnActivate runs, what Show() and Close() do, how the user's input is held
// and replayed, how the windows are served while work runs aside, and how the run starts and ends.
// A backend supplies only what its window system does natively, below, and reports the system's
// events through the calls at the end. The message boxes and the file dialogs are SystemPrompts()
// (Dialogs.h); controls, menus and painting are the backend's own (Controls.h, Menus.h, PaintBox.h).

#include <functional>
#include <memory>
#include <string_view>

#include "platform/window/Forms.h"

namespace platform::native {

// --- What a backend supplies -----------------------------------------------------------------------

// A form's window, created hidden with its outer size and position as designed (Forms.h).
[[nodiscard]] std::unique_ptr<NativeForm, NativeFormDeleter> CreateForm(TForm& owner, std::string_view caption,
                                                                      int left, int top, int width, int height);
// Shows the window (restored when minimised, maximised when asked for before), brings it to front
// and asks the window system to activate it.
void ShowAndActivate(NativeForm& form);
void Hide(NativeForm& form);
[[nodiscard]] bool IsVisible(const NativeForm& form);
// Whether the window system has the window active now.
[[nodiscard]] bool IsActive(const NativeForm& form);
// The form whose window the window system has active now, if any.
[[nodiscard]] TForm* ActiveForm();

// The application's native side, made by Application's constructor and dropped by its destructor.
[[nodiscard]] std::unique_ptr<NativeApplication, NativeApplicationDeleter> StartApplication();
void SetApplicationTitle(std::string_view title);

// Runs the message loop until QuitLoop(); a loop that runs when QuitLoop() is called (a box's, a
// dialog's) ends too.
void RunLoop();
void QuitLoop();
// Serves the window system in a nested loop until finished has become true (set by something posted
// with Post). A QuitLoop() meanwhile is kept and takes effect after this returns.
void ServeUntil(const bool& finished);
// Runs action on the window thread after everything posted before it; callable from any thread.
void Post(std::function<void()> action);
// Drops what is still posted, at the end of the application object.
void DropPosted();

// The backend starts and stops catching the user's keyboard and mouse input to the forms; what it
// catches meanwhile goes to HoldInput.
void StartHoldingInput();
void StopHoldingInput();

// Whether a handler that the window system's activation runs may open a box at once, from inside
// the system's own event (false: it runs from the message loop after the event).
[[nodiscard]] bool BoxesOpenInsideSystemEvents();

// --- What a backend reports ------------------------------------------------------------------------

// The window system activated the form.
void SystemActivated(TForm& form);
// The user went to another application.
void ApplicationLeft();
// The form's close box (or the keyboard's close) was used.
void CloseBoxUsed(TForm& form);
// A user's input caught while holding: replay carries it out later, after the hold, from the message
// loop; it looks then whether its target still takes input.
void HoldInput(std::function<void()> replay);

}  // namespace platform::native
