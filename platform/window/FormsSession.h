#pragma once
// The application object's state: the title, the forms' activation rule and the one that runs
// OnActivate. Touched only by the window thread; for Forms.cpp and the backends.

#include <string>

#include "platform/window/ActivationRule.h"
#include "platform/window/Forms.h"

namespace platform {

struct FormsSession {
  Application* Current = nullptr;
  std::string Title;
  ActivationRule<TForm> Activations;
  // From the main form's close on, or while forms are destroyed: the form the window system then
  // activates is not the user's choice, and its OnActivate does not run (a box there would keep the
  // program alive).
  bool Ending = false;
  // Hiding the active form makes some window systems activate another one at once, inside the call:
  // while the remembered form is hidden, that choice is the system's, not the user's.
  bool HidingForm = false;
  // From the main form's close or EndRun() on (Application::RunEnding).
  bool RunEnding = false;
};

// The session of the application object alive now (a fresh one from its start to its end).
FormsSession& Session();

// Makes the form the remembered one and runs its OnActivate.
void RunActivation(TForm& form);

}  // namespace platform
