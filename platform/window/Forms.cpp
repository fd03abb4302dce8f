// The forms' rules (Forms.h) for every window system: what Show() and Close() do, when OnActivate
// runs, the hold of the user's input and its replay, serving the windows while work runs aside, and
// the application's run and its end. The window system's part is NativeWindows.h.

#include "platform/window/Forms.h"

#include <future>
#include <map>
#include <thread>
#include <utility>

#include "platform/window/Dialogs.h"
#include "platform/window/FormsSession.h"
#include "platform/window/NativeWindows.h"

namespace platform {

// What a hold keeps until its end, in arrival order: activations posted before it that came due
// meanwhile, the user's input, whether the window system activated a form, the forms whose close box
// the hold's handler left.
class HeldUserInput::Hold {
public:
  explicit Hold(CloseBoxHandler onCloseBox) : OnCloseBox(std::move(onCloseBox)) {}
  CloseBoxHandler OnCloseBox;
  std::vector<std::function<void()>> Waiting;
  std::vector<std::function<void()>> Input;
  bool Activated = false;
  std::vector<unsigned long long> Closes;
};

namespace {

HeldUserInput::Hold*& CurrentHold() {
  static HeldUserInput::Hold* hold = nullptr;
  return hold;
}

// The forms alive now, by serial; 0 is no form.
std::map<unsigned long long, TForm*>& LiveForms() {
  static std::map<unsigned long long, TForm*> live;
  return live;
}

TForm* FormOfSerial(unsigned long long serial) {
  const auto found = LiveForms().find(serial);
  return found != LiveForms().end() ? found->second : nullptr;
}

unsigned long long NextSerial() {
  static unsigned long long next = 1;
  return next++;
}

// An action for the window thread: dropped when its form (serial, 0 for none) has gone by then; an
// answer to the user (waitsForHold) waits while a hold is in force, as the user's input does.
struct Posted {
  unsigned long long FormSerial = 0;
  std::function<void()> Action;
  bool WaitsForHold = false;
};

void Post(Posted posted);

void RunPosted(Posted& posted) {
  if (posted.FormSerial != 0 && !LiveForms().contains(posted.FormSerial)) return;
  if (posted.WaitsForHold && CurrentHold() != nullptr) {
    CurrentHold()->Waiting.push_back([again = std::move(posted)]() mutable { Post(std::move(again)); });
    return;
  }
  RunHandler(posted.Action);
}

void Post(Posted posted) {
  native::Post([posted = std::move(posted)]() mutable { RunPosted(posted); });
}

// fromLoop: reported from the message loop rather than from inside the window system's own event.
void ReportActivation(TForm& form, bool fromLoop) {
  if (Session().Ending || Session().HidingForm) return;
  if (CurrentHold() != nullptr) {
    CurrentHold()->Activated = true;
    return;
  }
  if (!Session().Activations.SystemActivated(&form)) return;
  if (fromLoop || native::BoxesOpenInsideSystemEvents()) {
    RunActivation(form);
    return;
  }
  // The form is the remembered one from now on, so that a second activation meanwhile runs nothing.
  Session().Activations.Activating(&form);
  Post({form.Serial(),
        [&form] {
          if (!Session().Ending) RunActivation(form);
        },
        true});
}

}  // namespace

FormsSession& Session() {
  static FormsSession session;
  return session;
}

void RunActivation(TForm& form) {
  Session().Activations.Activating(&form);
  if (form.OnActivate) RunHandler(form.OnActivate);
}

// --- What the backends report ----------------------------------------------------------------------

namespace native {

void SystemActivated(TForm& form) { ReportActivation(form, false); }

void ApplicationLeft() { Session().Activations.ApplicationLeft(); }

void CloseBoxUsed(TForm& form) {
  if (HeldUserInput::Hold* hold = CurrentHold()) {
    if (hold->OnCloseBox && hold->OnCloseBox(form)) return;
    hold->Closes.push_back(form.Serial());
    return;
  }
  form.Close();
}

void HoldInput(std::function<void()> replay) { CurrentHold()->Input.push_back(std::move(replay)); }

}  // namespace native

// --- Forms -----------------------------------------------------------------------------------------

TForm::TForm(std::string_view caption, int left, int top, int width, int height)
    : native_(native::CreateForm(*this, caption, left, top, width, height)), serial_(NextSerial()) {
  LiveForms().emplace(serial_, this);
}

TForm::~TForm() {
  Session().Activations.Forget(this);
  LiveForms().erase(serial_);
  // Destroying an active window activates another: not the user's move.
  const bool wasEnding = Session().Ending;
  Session().Ending = true;
  native_.reset();
  Session().Ending = wasEnding;
}

void TForm::Show() {
  const bool runActivation = Session().Activations.Show(this, native::IsActive(*native_));
  native::ShowAndActivate(*native_);
  // The system's activation that follows only confirms; the form's own runs now.
  if (runActivation) RunActivation(*this);
}

void TForm::Close() {
  if (OnClose) RunHandler(OnClose);
  const bool bringMainForm = Session().Activations.CloseBringsMainForm(this);
  if (this == Application::MainForm()) {
    // The run ends here: hiding the main form lets the window system activate another form, whose
    // OnActivate must not run.
    Session().Ending = true;
    Session().RunEnding = true;
    native::QuitLoop();
    native::Hide(*native_);
    return;
  }
  // The active form going away hands the focus to the main form; the form the system would pick
  // meanwhile is not the user's choice.
  Session().HidingForm = bringMainForm;
  native::Hide(*native_);
  Session().HidingForm = false;
  if (bringMainForm) Application::MainForm()->Show();
}

bool TForm::Visible() const { return native::IsVisible(*native_); }

// --- Holding the user's input, work aside, posting --------------------------------------------------

HeldUserInput::HeldUserInput(CloseBoxHandler onCloseBox) : hold_(std::make_unique<Hold>(std::move(onCloseBox))) {
  CurrentHold() = hold_.get();
  native::StartHoldingInput();
}

HeldUserInput::~HeldUserInput() {
  native::StopHoldingInput();
  CurrentHold() = nullptr;
  // Carried out from the message loop, after the handler that held them: first the activations that
  // waited and the window system's last word on which form is active, then the input and the close
  // boxes in their order. One at a time, each looked at when its turn comes: input that a box opened
  // meanwhile blocks, or that is for a form hidden meanwhile, goes nowhere, as the system's own would.
  for (std::function<void()>& waiting : hold_->Waiting) waiting();
  if (hold_->Activated) {
    Post({0, [] {
            if (TForm* form = native::ActiveForm()) ReportActivation(*form, true);
          }});
  }
  for (std::function<void()>& replay : hold_->Input) Post({0, std::move(replay)});
  for (const unsigned long long serial : hold_->Closes) {
    Post({serial, [serial] {
            // The close box once more: a hold in force by then has its say first.
            if (TForm* form = FormOfSerial(serial); form != nullptr && form->Visible()) native::CloseBoxUsed(*form);
          }});
  }
}

bool HeldUserInput::Holding() { return CurrentHold() != nullptr; }

void ServeWindowsUntilDone(const std::function<void()>& work) {
  bool finished = false;
  std::packaged_task<void()> task(work);
  std::future<void> outcome = task.get_future();
  std::thread worker([&] {
    task();
    // After everything the work posted before it.
    Post({0, [&finished] { finished = true; }});
  });
  native::ServeUntil(finished);
  worker.join();
  outcome.get();  // throws what the work threw
}

void RunHoldingUserInput(const std::function<void()>& work, CloseBoxHandler onCloseBox) {
  const HeldUserInput hold(std::move(onCloseBox));
  ServeWindowsUntilDone(work);
}

void PostToWindowThread(TForm& context, std::function<void()> action) { Post({context.Serial(), std::move(action)}); }

// --- The application -------------------------------------------------------------------------------

Application::Application() {
  Session() = FormsSession{};
  Session().Current = this;
  native_ = native::StartApplication();
}

Application::~Application() {
  Session().Ending = true;
  while (!forms_.empty()) forms_.pop_back();
  native::DropPosted();
  native_.reset();
  Session() = FormsSession{};
}

void Application::SetTitle(std::string_view title) {
  Session().Title = std::string(title);
  native::SetApplicationTitle(title);
}

std::string Application::Title() { return Session().Title; }

TForm* Application::MainForm() { return Session().Activations.MainForm(); }

TForm* Application::RememberedForm() { return Session().Activations.RememberedForm(); }

void Application::Adopt(std::unique_ptr<TForm> form) {
  Session().Activations.Adopt(form.get());
  forms_.push_back(std::move(form));
}

int Application::Run() {
  TForm* mainForm = MainForm();
  if (mainForm == nullptr) return 0;
  mainForm->Show();
  native::RunLoop();
  return 0;
}

void Application::EndRun() {
  // Without an application object there is no run to end, only a loop.
  if (Session().Current != nullptr) Session().RunEnding = true;
  native::QuitLoop();
}

bool Application::RunEnding() { return Session().RunEnding; }

}  // namespace platform
