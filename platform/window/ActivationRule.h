#pragma once
// When a form's OnActivate runs (the rule in Forms.h), as decisions on forms known only by their
// address, for every backend alike. A backend turns its window system's events into these calls and
// runs OnActivate where a call says so, after Activating() has made the form the remembered one.

#include <algorithm>
#include <vector>

namespace platform {

template <class Form>
class ActivationRule {
public:
  // The first form adopted is the main form.
  void Adopt(Form* form) {
    if (main_ == nullptr) main_ = form;
  }
  // The form goes away: nothing refers to it any more.
  void Forget(const Form* form) {
    std::erase(requested_, form);
    if (remembered_ == form) remembered_ = nullptr;
    if (main_ == form) main_ = nullptr;
  }

  [[nodiscard]] Form* MainForm() const { return main_; }
  [[nodiscard]] Form* RememberedForm() const { return remembered_; }

  // Show() is about to ask the window system to bring the form to front; activeAlready: the system
  // has it active already. Gives whether the form's OnActivate runs once it is shown.
  [[nodiscard]] bool Show(Form* form, bool activeAlready) {
    // The window system answers a request for the form that is active already with silence, unless
    // requests for other forms are still on their way.
    if (!activeAlready || !requested_.empty()) requested_.push_back(form);
    return remembered_ != form;
  }

  // The form's OnActivate runs now: it becomes the remembered form.
  void Activating(Form* form) {
    remembered_ = form;
    leftApplication_ = false;
  }

  // The window system activated the form. Gives whether its OnActivate runs.
  [[nodiscard]] bool SystemActivated(Form* form) {
    if (TakeRequest(form)) {
      // The echo of a Show(), which ran what it had to itself.
      remembered_ = form;
      return false;
    }
    // A move the program did not ask for: any echo still expected has been overtaken by it.
    requested_.clear();
    if (leftApplication_) {
      // Back from another application, to the same or another form: never a new activation.
      leftApplication_ = false;
      remembered_ = form;
      return false;
    }
    return remembered_ != form;
  }

  // The user went to another application: no echo will come any more.
  void ApplicationLeft() {
    leftApplication_ = true;
    requested_.clear();
  }

  // Whether closing the form brings the main form to front; asked before the form is hidden.
  [[nodiscard]] bool CloseBringsMainForm(const Form* form) const {
    return form == remembered_ && main_ != nullptr && form != main_;
  }

private:
  // Whether the form was requested; consumes the request and those before it, whose echoes the
  // window system may have merged into this one.
  bool TakeRequest(const Form* form) {
    const auto found = std::find(requested_.begin(), requested_.end(), form);
    if (found == requested_.end()) return false;
    requested_.erase(requested_.begin(), found + 1);
    return true;
  }

  Form* main_ = nullptr;
  Form* remembered_ = nullptr;
  bool leftApplication_ = false;
  // Forms that Show() asked the window system to activate, oldest first: the system's own activation
  // of them follows (at once or later) and is an echo of the request, not a move by the user.
  std::vector<Form*> requested_;
};

}  // namespace platform
