// The forms' rules on Win32: when OnActivate runs, how closing ends the loop, and the windows that
// stay alive while an exchange runs on a thread of its own with the user's input held.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "WindowSupport.h"
#include "tests/platform/window/FormContract.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlainForm;
using testsupport::PumpFor;
using testsupport::WindowOf;

// Runs action from the message loop once the box is up, on the window thread.
std::function<void(HWND)> whenBoxIsUp;

// It runs on each timer tick until OpenMessageDialog reports a box, and only then kills the timer,
// so the action runs once. The action is moved out of the global before it runs, so an action it
// sets anew is kept for the next box.
void CALLBACK WatchForBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = platform::OpenMessageDialog();
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  auto action = std::move(whenBoxIsUp);
  action(box);
}

// The action and a 50 ms timer are set before RunMessageDialog blocks in the box's loop, where the
// timer fires. The box's result is returned, for example mrCancel for a box closed by WM_CLOSE.
int ShowBoxAnd(std::function<void(HWND)> action, platform::ButtonSet buttons = platform::mbOK) {
  whenBoxIsUp = std::move(action);
  SetTimer(nullptr, 0, 50, WatchForBox);
  return platform::RunMessageDialog({platform::BoxKind::Information, "Information", "Zpráva", buttons});
}

// Shows the forms one after the other, each given the time for the system's activation of it.
void ShowInTurn(std::initializer_list<platform::TForm*> forms) {
  // Each form gets 200 ms, so the system's activation of one form is over before the next is
  // shown.
  for (platform::TForm* form : forms) {
    form->Show();
    PumpFor(200ms);
  }
}

// What the system does when the user clicks into the form's window.
void ClickInto(const platform::TForm& form) {
  // SetActiveWindow is the activation a click would cause. The pump lets any activation run from
  // the loop be served.
  SetActiveWindow(WindowOf(form));
  PumpFor(200ms);
}

class FormRulesTest : public ::testing::Test {
protected:
  // QuitPosted is called after each test with its result unused. The test of EndRun uses the same
  // call to see that the loop was ended.
  void TearDown() override { testsupport::QuitPosted(); }
};

TEST_F(FormRulesTest, ShowRunsOnActivateOnceAndTheSystemsEchoOnlyConfirms) {
  PlainForm a("A");
  a.Show();
  PumpFor(200ms);
  // The first Show runs OnActivate once, and the activation the system then sends must not add a
  // second.
  EXPECT_EQ(a.Activations, 1);
  EXPECT_EQ(platform::Application::RememberedForm(), &a);
  a.Show();
  PumpFor(100ms);
  EXPECT_EQ(a.Activations, 1) << "shown again while remembered";
}

TEST_F(FormRulesTest, SystemActivationOfAnotherFormRunsItsOnActivate) {
  PlainForm a("A", 50, 50);
  PlainForm b("B", 300, 200);
  ShowInTurn({&a, &b});
  ASSERT_EQ(a.Activations, 1);
  ASSERT_EQ(b.Activations, 1);
  // Activating A after B runs A's OnActivate again, 1 to 2, leaves B at 1, and makes A the
  // remembered form.
  ClickInto(a);
  EXPECT_EQ(a.Activations, 2);
  EXPECT_EQ(b.Activations, 1);
  EXPECT_EQ(platform::Application::RememberedForm(), &a);
}

TEST_F(FormRulesTest, ReturnFromAnotherApplicationActivatesNothing) {
  PlainForm a("A", 50, 50);
  PlainForm b("B", 300, 200);
  ShowInTurn({&a, &b});
  // The program is left for another application, and the user comes back to form A.
  SendMessageW(WindowOf(b), WM_ACTIVATEAPP, FALSE, 0);
  ClickInto(a);
  EXPECT_EQ(a.Activations, 1);
  EXPECT_EQ(platform::Application::RememberedForm(), &a) << "remembered without running";
  ClickInto(b);
  EXPECT_EQ(b.Activations, 2) << "a move inside the program afterwards";
}

TEST_F(FormRulesTest, BoxOpeningAndClosingChangesNoActivation) {
  PlainForm a("A");
  a.Show();
  PumpFor(200ms);
  // WM_CLOSE on the box ends it as a cancel. The checks after that show the form kept its single
  // activation and got its activation and input back.
  const int result = ShowBoxAnd([](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
  PumpFor(200ms);
  EXPECT_EQ(result, platform::mrCancel);
  EXPECT_EQ(a.Activations, 1);
  EXPECT_EQ(GetActiveWindow(), WindowOf(a)) << "the form has the activation back";
  EXPECT_TRUE(IsWindowEnabled(WindowOf(a)));
}

TEST_F(FormRulesTest, BoxKeepsTheFormsFromTheUserWhileItIsUp) {
  PlainForm a("A");
  a.Show();
  PumpFor(100ms);
  // Starts true, so a callback that never ran fails the check.
  bool enabledMeanwhile = true;
  ShowBoxAnd([&](HWND box) {
    enabledMeanwhile = IsWindowEnabled(WindowOf(a)) != FALSE;
    PostMessageW(box, WM_CLOSE, 0, 0);
  });
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(WindowOf(a)));
}

// Distinct form types for CreateForm, which fills the pointer it is given with the form it makes.
class RunForm : public PlainForm {
public:
  RunForm() : PlainForm("Hlavní", 60, 60) {}
};
class WorkForm : public PlainForm {
public:
  WorkForm() : PlainForm("Práce", 260, 160) {}
};

// The main form and a second one, created by the application in that order as the program does.
struct MainAndWorkForms {
  // Program is the first member, so it exists before the constructor's CreateForm calls.
  platform::Application Program;
  RunForm* Main = nullptr;
  WorkForm* Work = nullptr;
  MainAndWorkForms() {
    Program.CreateForm(Main);
    Program.CreateForm(Work);
  }
};

// The user clicks the form's close box a moment after the application's run has begun.
void ClickCloseBoxOnceRunning(const platform::TForm& form) {
  // Static because the lambda captures nothing, so that it can convert to a timer procedure. It
  // holds one form at a time.
  static const platform::TForm* closing = nullptr;
  closing = &form;
  // 200 ms gives Run() time to start before the close arrives, and the timer kills itself so it
  // fires once.
  SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostMessageW(WindowOf(*closing), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
}

TEST_F(FormRulesTest, ClosingTheRememberedFormBringsTheMainFormToFront) {
  MainAndWorkForms forms;
  RunForm* main = forms.Main;
  WorkForm* work = forms.Work;
  ShowInTurn({main, work});
  ASSERT_EQ(work->Activations, 1);
  // Closing the remembered Work form brings Main to the front. Main's OnActivate runs a second
  // time, Work's count stays at 1, and Main becomes remembered.
  work->Close();
  PumpFor(200ms);
  EXPECT_FALSE(work->Visible());
  EXPECT_EQ(main->Activations, 2);
  EXPECT_EQ(work->Activations, 1);
  EXPECT_EQ(GetActiveWindow(), WindowOf(*main));
  EXPECT_EQ(platform::Application::RememberedForm(), main);
}

TEST_F(FormRulesTest, ClosingTheMainFormEndsTheRun) {
  platform::Application application;
  RunForm* main = nullptr;
  application.CreateForm(main);
  ClickCloseBoxOnceRunning(*main);
  // Run() returns 0 once the main form is closed, and the main form was activated once during the
  // run.
  EXPECT_EQ(application.Run(), 0);
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(main->Activations, 1);
}

TEST_F(FormRulesTest, ClosingTheMainFormEndsTheRunWithoutActivatingTheFormLeftOpen) {
  MainAndWorkForms forms;
  RunForm* main = forms.Main;
  WorkForm* work = forms.Work;
  ShowInTurn({main, work});
  ClickInto(*main);
  ASSERT_EQ(work->Activations, 1);
  ClickCloseBoxOnceRunning(*main);
  EXPECT_EQ(forms.Program.Run(), 0);
  PumpFor(200ms);
  EXPECT_EQ(work->Activations, 1) << "the system activates the form left open when the main form goes";
}

TEST_F(FormRulesTest, SystemActivationRunsOnActivateFromTheMessageLoopNotInsideTheSystemsMessage) {
  // Under Wine the system's activation may come inside its handling of an X event, which reads no
  // further event meanwhile: a box opened there would stay undrawn and deaf to the user.
  PlainForm a("A", 50, 50);
  PlainForm b("B", 300, 200);
  ShowInTurn({&a, &b});
  // Right after SetActiveWindow the count is still 1. It reaches 2 only after the pump, from the
  // loop.
  SetActiveWindow(WindowOf(a));
  EXPECT_EQ(a.Activations, 1) << "run inside the system's activation message";
  PumpFor(200ms);
  EXPECT_EQ(a.Activations, 2) << "run once, from the loop";
  EXPECT_EQ(platform::Application::RememberedForm(), &a);
}

TEST_F(FormRulesTest, EndRunEndsTheBoxThatIsUpAndThenTheLoop) {
  PlainForm a("A");
  a.Show();
  // A Yes/No box has no Cancel button, yet EndRun still ends it with mrCancel.
  const int result = ShowBoxAnd([](HWND) { platform::Application::EndRun(); }, platform::mbYes | platform::mbNo);
  EXPECT_EQ(result, platform::mrCancel);
  EXPECT_EQ(platform::OpenMessageDialog(), nullptr);
  EXPECT_TRUE(testsupport::QuitPosted()) << "the loop around the box ends too";
}

TEST_F(FormRulesTest, WindowAnswersTheSystemWhileWorkRunsAside) {
  PlainForm a("A");
  a.Show();
  PumpFor(100ms);
  HWND window = WindowOf(a);
  std::atomic<int> answered{0};
  std::atomic<bool> hung{true};
  // The pings come from the work's side, with a 2 s timeout each. All three answered, and
  // IsHungAppWindow false, show that the window thread kept serving messages while input was held.
  platform::RunHoldingUserInput([&] {
    for (int ping = 0; ping < 3; ++ping) {
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 2000, &result) != 0) ++answered;
      std::this_thread::sleep_for(100ms);
    }
    hung = IsHungAppWindow(window) != FALSE;
  });
  EXPECT_EQ(answered, 3);
  EXPECT_FALSE(hung);
}

// Fills the shared contract's User with Win32 input. Clicks and keys are posted, so they pass
// through the queue as the user's own would.
testsupport::User Win32User() {
  testsupport::User user;
  user.Clicks = [](platform::TButton& button) {
    HWND target = WindowOf(button);
    // Button down then up at client point (5, 5), inside the button.
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  };
  user.ClicksCloseBox = [](platform::TForm& form) { PostMessageW(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0); };
  user.Activates = [](platform::TForm& form) { SetActiveWindow(WindowOf(form)); };
  user.IsActive = [](const platform::TForm& form) { return GetActiveWindow() == WindowOf(form); };
  // Under Wine the X server's focus change follows with a second activation of the form.
  user.Settle = [] { PumpFor(200ms); };
  user.ServeUntil = [](const std::function<bool()>& done) { return testsupport::PumpUntil(done); };
  user.PressesEnterOn = [](platform::TButton& button) {
    // Focus is set first, so Enter reaches the button as the focused one.
    SetFocus(WindowOf(button));
    PostMessageW(WindowOf(button), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(WindowOf(button), WM_KEYUP, VK_RETURN, 0xC01C0001);
  };
  user.PressesInNextBox = [](testsupport::BoxKey key) {
    const WPARAM virtualKey = key == testsupport::BoxKey::Enter ? VK_RETURN : VK_ESCAPE;
    whenBoxIsUp = [virtualKey](HWND box) {
      HWND focus = GetFocus();
      // The key goes to the box's focused child when there is one, else to the box itself.
      HWND target = focus != nullptr && IsChild(box, focus) ? focus : box;
      PostMessageW(target, WM_KEYDOWN, virtualKey, 0x00000001);
      PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
    };
    // The box may not be up yet when this is called, so WatchForBox keeps polling every 20 ms
    // until it appears.
    SetTimer(nullptr, 0, 20, WatchForBox);
  };
  return user;
}

TEST_F(FormRulesTest, ClickDuringTheHoldIsCarriedOutAfterIt) { testsupport::ClickDuringTheHoldIsCarriedOutAfterIt(Win32User()); }

TEST_F(FormRulesTest, CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce) {
  testsupport::CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(Win32User());
}

TEST_F(FormRulesTest, AltF4DuringTheHoldGoesToTheHoldsHandlerAtOnceLikeTheCloseBox) {
  testsupport::User user = Win32User();
  // WM_SYSKEYDOWN of F4, the key message Alt+F4 produces, takes the close box's place in the same
  // contract.
  user.ClicksCloseBox = [](platform::TForm& form) { PostMessageW(WindowOf(form), WM_SYSKEYDOWN, VK_F4, 0x20000001); };
  testsupport::CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(user);
}

TEST_F(FormRulesTest, CloseBoxTheHoldLeavesIsCarriedOutAfterIt) { testsupport::CloseBoxTheHoldLeavesIsCarriedOutAfterIt(Win32User()); }

TEST_F(FormRulesTest, HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold) {
  testsupport::HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold(Win32User());
}

TEST_F(FormRulesTest, ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt) {
  testsupport::ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt(Win32User());
}

TEST_F(FormRulesTest, ActivationDueWhenAHoldBeginsWaitsForIt) { testsupport::ActivationDueWhenAHoldBeginsWaitsForIt(Win32User()); }

TEST_F(FormRulesTest, EachActivationFromAnotherFormRunsTheJobAgain) {
  testsupport::EachActivationFromAnotherFormRunsTheJobAgain(Win32User());
}

TEST_F(FormRulesTest, EnterPressesTheFocusedButton) { testsupport::EnterPressesTheFocusedButton(Win32User()); }

TEST_F(FormRulesTest, EnterAndEscInABox) { testsupport::EnterAndEscInABox(Win32User()); }

TEST_F(FormRulesTest, AStopRequestInADialogEndsItAndEveryDialogAfterIt) {
  testsupport::AStopRequestInADialogEndsItAndEveryDialogAfterIt(Win32User());
}

TEST_F(FormRulesTest, TheMainFormsCloseBoxEndsTheRunWithOtherFormsOpen) {
  testsupport::TheMainFormsCloseBoxEndsTheRunWithOtherFormsOpen(Win32User());
}

TEST_F(FormRulesTest, WorkThatThrowsThrowsFromTheCall) { testsupport::WorkThatThrowsThrowsFromTheCall(); }

TEST_F(FormRulesTest, PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms) {
  testsupport::PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms(Win32User());
}

}  // namespace

namespace {

// One taskbar button for the program: every form is owned by the application's window, which has the
// application's title and is the only window of ours the taskbar shows.
TEST_F(FormRulesTest, TheFormsAreOwnedByTheApplicationsWindowWhichCarriesTheApplicationsTitle) {
  platform::Application application;
  // The title is set before any form is shown, and the owner window is expected to carry it.
  application.SetTitle("TERRGR95");
  PlainForm a("A", 50, 50);
  PlainForm b("B", 300, 200);
  ShowInTurn({&a, &b});
  // A's owner, which B must share, so the two forms have one taskbar button between them.
  HWND owner = GetWindow(WindowOf(a), GW_OWNER);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(GetWindow(WindowOf(b), GW_OWNER), owner);
  wchar_t title[32] = {};
  GetWindowTextW(owner, title, 32);
  EXPECT_STREQ(title, L"TERRGR95");
  EXPECT_TRUE(IsWindowVisible(owner)) << "a hidden window has no taskbar button";
  EXPECT_EQ(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  for (const PlainForm* form : {&a, &b}) {
    EXPECT_EQ(GetWindowLongPtrW(WindowOf(*form), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "its own button";
  }
  RECT bounds{};
  GetWindowRect(owner, &bounds);
  // Zero width keeps the owner visible, as its taskbar button needs, while it never appears on
  // screen.
  EXPECT_EQ(bounds.right - bounds.left, 0) << "never seen";
}

}  // namespace
