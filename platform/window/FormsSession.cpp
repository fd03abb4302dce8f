/*
 * Keeps the one FormsSession behind the application object and routes Application's title, main
 * form, remembered form and adoption through its activation rule; RunActivation marks the form
 * remembered before its OnActivate handler runs.
 */
#include "platform/window/FormsSession.h"

#include <utility>

#include "platform/window/Dialogs.h"

namespace platform {

FormsSession& Session() {
  static FormsSession session;
  return session;
}

void RunActivation(TForm& form) {
  Session().Activations.Activating(&form);
  if (form.OnActivate) RunHandler(form.OnActivate);
}

void RunHoldingUserInput(const std::function<void()>& work, CloseBoxHandler onCloseBox) {
  // The hold lasts until ServeWindowsUntilDone returns, then ends as it is destroyed.
  const HeldUserInput hold(std::move(onCloseBox));
  ServeWindowsUntilDone(work);
}

std::string Application::Title() { return Session().Title; }

TForm* Application::MainForm() { return Session().Activations.MainForm(); }

TForm* Application::RememberedForm() { return Session().Activations.RememberedForm(); }

void Application::Adopt(std::unique_ptr<TForm> form) {
  // The rule gets the raw pointer before ownership moves into forms_; moving the unique_ptr keeps
  // the form where it is, so the pointer stays valid.
  Session().Activations.Adopt(form.get());
  forms_.push_back(std::move(form));
}

}  // namespace platform
