#pragma once
// The forms' rules (Forms.h) as every backend's suite checks them: when the activation's job runs,
// the hold of the user's input while work runs on a thread of its own, Enter and Esc, the close box
// during an exchange, a stop request in a dialog, the main form's close box with other forms open. A
// backend's suite gives the user's hands and the window thread's time (User) and runs each scenario
// on forms of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"

namespace testsupport {

// A key the user presses in a box.
enum class BoxKey { Enter, Escape };

struct User {
  // A click on the button; from any thread.
  std::function<void(platform::TButton&)> Clicks;
  // A click on the form's close box; from any thread.
  std::function<void(platform::TForm&)> ClicksCloseBox;
  // The user brings the form to front (the window system activates it); on the window thread.
  std::function<void(platform::TForm&)> Activates;
  // Whether the window system has the form active.
  std::function<bool(const platform::TForm&)> IsActive;
  // Gives the window system the time to finish showing a form that it has active already: some
  // systems send their last activation messages later, with no sign to wait for.
  std::function<void()> Settle;
  // Serves the window thread until done() holds or five seconds have passed; gives done()'s last word.
  std::function<bool(const std::function<bool()>&)> ServeUntil;
  // The user presses Enter with the focus on the button; on the window thread.
  std::function<void(platform::TButton&)> PressesEnterOn;
  // The next box that opens gets the key as soon as it is up; called before the box is asked for.
  std::function<void(BoxKey)> PressesInNextBox;
};

// A form that counts the runs of its OnActivate and tells the order of what ran.
class CountingForm : public platform::TForm {
public:
  CountingForm(std::string_view caption, int left, int top, std::vector<std::string>& order)
      : TForm(caption, left, top, 300, 200), Button(this, 10, 10, 100, 30, "Tlačítko") {
    OnActivate = [this, &order] {
      ++Activations;
      order.push_back("activate " + Caption());
      if (platform::HeldUserInput::Holding()) order.push_back("inside a hold");
    };
    Button.OnClick = [this, &order] { order.push_back("click " + Caption()); };
  }
  platform::TButton Button;
  int Activations = 0;
};

// From the work's thread: returns once the window thread has dealt with everything posted to it before.
inline void WaitForTheWindowThread(platform::TForm& form) {
  std::promise<void> reached;
  platform::PostToWindowThread(form, [&reached] { reached.set_value(); });
  reached.get_future().wait();
}

// On the window thread: serves it until what was posted to it so far, and what that posted in turn,
// has been dealt with.
inline void ServePosted(const User& user, platform::TForm& form) {
  for (int round = 0; round < 2; ++round) {
    bool reached = false;
    platform::PostToWindowThread(form, [&reached] { reached = true; });
    EXPECT_TRUE(user.ServeUntil([&reached] { return reached; }));
  }
}

// Shows A and then B, each activated before the next.
struct TwoForms {
  explicit TwoForms(const User& user) : A("A", 50, 50, Order), B("B", 400, 200, Order) {
    A.Show();
    EXPECT_TRUE(user.ServeUntil([&] { return user.IsActive(A); }));
    user.Settle();
    B.Show();
    EXPECT_TRUE(user.ServeUntil([&] { return user.IsActive(B); }));
    user.Settle();
    EXPECT_EQ(A.Activations, 1);
    EXPECT_EQ(B.Activations, 1);
    Order.clear();
  }
  std::vector<std::string> Order;
  CountingForm A;
  CountingForm B;
};

inline void ClickDuringTheHoldIsCarriedOutAfterIt(const User& user) {
  TwoForms forms(user);
  {
    platform::HeldUserInput hold;
    platform::ServeWindowsUntilDone([&] {
      user.Clicks(forms.B.Button);
      WaitForTheWindowThread(forms.B);
    });
    EXPECT_TRUE(forms.Order.empty()) << "while the work ran";
  }
  EXPECT_TRUE(forms.Order.empty()) << "before the message loop carries it out";
  EXPECT_TRUE(user.ServeUntil([&] { return !forms.Order.empty(); }));
  EXPECT_EQ(forms.Order, std::vector<std::string>{"click B"});
}

inline void CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(const User& user) {
  TwoForms forms(user);
  std::atomic<bool> working{false};
  std::atomic<bool> asked{false};
  std::vector<bool> askedWhileWorking;
  platform::RunHoldingUserInput(
      [&] {
        working = true;
        user.ClicksCloseBox(forms.B);
        // The system may take more than one message to make the close box's request.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!asked && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        working = false;
      },
      [&](platform::TForm& form) {
        EXPECT_EQ(&form, &forms.B);
        askedWhileWorking.push_back(working);
        asked = true;
        return true;
      });
  ServePosted(user, forms.B);
  EXPECT_EQ(askedWhileWorking, std::vector<bool>{true});
  EXPECT_TRUE(forms.B.Visible()) << "dealt with by the handler";
}

inline void CloseBoxTheHoldLeavesIsCarriedOutAfterIt(const User& user) {
  TwoForms forms(user);
  {
    platform::HeldUserInput hold([](platform::TForm&) { return false; });
    platform::ServeWindowsUntilDone([&] {
      user.ClicksCloseBox(forms.B);
      WaitForTheWindowThread(forms.B);
    });
    EXPECT_TRUE(forms.B.Visible());
  }
  EXPECT_TRUE(user.ServeUntil([&] { return !forms.B.Visible(); }));
}

// The close box the first hold left comes due while a second hold is in force: that hold has its say.
inline void HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold(const User& user) {
  TwoForms forms(user);
  platform::RunHoldingUserInput(
      [&] {
        user.ClicksCloseBox(forms.B);
        WaitForTheWindowThread(forms.B);
      },
      [](platform::TForm&) { return false; });
  std::vector<platform::TForm*> asked;
  platform::RunHoldingUserInput([&] { WaitForTheWindowThread(forms.B); },
                                [&](platform::TForm& form) {
                                  asked.push_back(&form);
                                  return true;
                                });
  ServePosted(user, forms.B);
  EXPECT_EQ(asked, std::vector<platform::TForm*>{&forms.B});
  EXPECT_TRUE(forms.B.Visible()) << "dealt with by the later hold's handler";
}

inline void ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt(const User& user) {
  TwoForms forms(user);
  forms.A.Show();
  EXPECT_TRUE(user.ServeUntil([&] { return user.IsActive(forms.A); }));
  user.Settle();
  EXPECT_EQ(forms.A.Activations, 2);
  forms.Order.clear();
  platform::RunHoldingUserInput([&] {
    // The user clicks B's button meanwhile: B is activated, then its button clicked.
    platform::PostToWindowThread(forms.B, [&] { user.Activates(forms.B); });
    user.Clicks(forms.B.Button);
    WaitForTheWindowThread(forms.B);
    WaitForTheWindowThread(forms.B);
  });
  EXPECT_TRUE(forms.Order.empty()) << "while the work ran";
  EXPECT_TRUE(user.ServeUntil([&] { return forms.Order.size() >= 2; }));
  EXPECT_EQ(forms.Order, (std::vector<std::string>{"activate B", "click B"}));
}

// The user's activation of a form has come but its OnActivate has not run yet when a handler starts
// holding: it runs after the hold, never inside it.
inline void ActivationDueWhenAHoldBeginsWaitsForIt(const User& user) {
  TwoForms forms(user);
  user.Activates(forms.A);
  platform::RunHoldingUserInput([&] {
    WaitForTheWindowThread(forms.A);
    WaitForTheWindowThread(forms.A);
  });
  EXPECT_TRUE(user.ServeUntil([&] { return forms.A.Activations == 2; }));
  EXPECT_EQ(forms.Order, std::vector<std::string>{"activate A"});
}

inline void WorkThatThrowsThrowsFromTheCall() {
  EXPECT_THROW(platform::RunHoldingUserInput([] { throw std::runtime_error("Čtení selhalo"); }), std::runtime_error);
  EXPECT_FALSE(platform::HeldUserInput::Holding()) << "the hold ends with the throw";
}

inline void PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms(const User& user) {
  TwoForms forms(user);
  auto gone = std::make_unique<CountingForm>("C", 10, 10, forms.Order);
  std::vector<int> order;
  bool ranForGone = false;
  platform::RunHoldingUserInput([&] {
    for (int step = 1; step <= 3; ++step) platform::PostToWindowThread(forms.A, [&order, step] { order.push_back(step); });
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  platform::PostToWindowThread(*gone, [&] { ranForGone = true; });
  gone.reset();
  ServePosted(user, forms.A);
  EXPECT_FALSE(ranForGone);
}

// Every activation of a form by the user from another of the program's forms runs the form's job
// (OnActivate) again; bringing the form that is active to front again runs nothing.
inline void EachActivationFromAnotherFormRunsTheJobAgain(const User& user) {
  TwoForms forms(user);
  user.Activates(forms.A);
  EXPECT_TRUE(user.ServeUntil([&] { return forms.A.Activations == 2; }));
  user.Settle();
  forms.A.Show();
  ServePosted(user, forms.A);
  EXPECT_EQ(forms.A.Activations, 2) << "shown again while active";
  forms.B.Show();
  EXPECT_TRUE(user.ServeUntil([&] { return forms.B.Activations == 2; }));
  EXPECT_EQ(forms.Order, (std::vector<std::string>{"activate A", "activate B"}));
}

inline void EnterPressesTheFocusedButton(const User& user) {
  TwoForms forms(user);
  platform::TButton second(&forms.B, 10, 60, 100, 30, "Druhé");
  second.OnClick = [&] { forms.Order.push_back("click second"); };
  second.SetFocus();
  user.PressesEnterOn(second);
  EXPECT_TRUE(user.ServeUntil([&] { return !forms.Order.empty(); }));
  EXPECT_EQ(forms.Order, std::vector<std::string>{"click second"});
}

// Enter presses the box's default button, Esc its escape button (Cancel, else No, else OK).
inline void EnterAndEscInABox(const User& user) {
  struct Case {
    BoxKey Key;
    platform::ButtonSet Buttons;
    platform::ButtonSet Default;
    int Result;
  };
  const Case cases[] = {
      {BoxKey::Enter, platform::mbOK, 0, platform::mrOk},
      {BoxKey::Enter, platform::mbYes | platform::mbNo, 0, platform::mrYes},
      {BoxKey::Enter, platform::mbYes | platform::mbNo, platform::mbNo, platform::mrNo},
      {BoxKey::Escape, platform::mbYes | platform::mbNo, 0, platform::mrNo},
      {BoxKey::Escape, platform::mbOK | platform::mbCancel, 0, platform::mrCancel},
      {BoxKey::Escape, platform::mbOK, 0, platform::mrOk},
  };
  for (const Case& c : cases) {
    user.PressesInNextBox(c.Key);
    EXPECT_EQ(platform::MessageDlg("Otázka?", platform::MsgDlgType::mtWarning, c.Buttons, 0, c.Default), c.Result)
        << "key " << static_cast<int>(c.Key) << ", buttons " << static_cast<int>(c.Buttons);
  }
}

// A stop request (a signal, the session's end: Application::EndRun) that comes while a dialog is up
// ends the dialog; every box and dialog asked for after it ends at once, so that a handler that asks
// until the user answers stops asking.
inline void AStopRequestInADialogEndsItAndEveryDialogAfterIt(const User& user) {
  platform::Application application;
  std::vector<std::string> order;
  CountingForm form("A", 50, 50, order);
  form.Show();
  EXPECT_TRUE(user.ServeUntil([&] { return user.IsActive(form); }));
  // Runs from the dialog's own loop.
  platform::PostToWindowThread(form, [] { platform::Application::EndRun(); });
  platform::TOpenDialog dialog;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(platform::Application::RunEnding());
  EXPECT_FALSE(dialog.Execute()) << "asked again";
  EXPECT_EQ(platform::MessageDlg("Otázka?", platform::MsgDlgType::mtWarning, platform::mbYes | platform::mbNo, 0),
            platform::mrCancel);
}

// One of the program's forms, made by the application as the program makes its own, counting the
// runs of its job (OnActivate).
template <char Letter>
class ProgramForm : public platform::TForm {
public:
  ProgramForm() : TForm(std::string(1, Letter), 40 + 60 * (Letter % 4), 40 + 40 * (Letter % 4), 300, 200) {
    OnActivate = [this] { ++Activations; };
  }
  int Activations = 0;
};

// The main form's close box ends the run whatever else is open: a completed exchange's window in
// front and the save window behind it. The run returns by itself, and no form left open runs its
// job again on the way.
inline void TheMainFormsCloseBoxEndsTheRunWithOtherFormsOpen(const User& user) {
  platform::Application application;
  ProgramForm<'M'>* mainForm = nullptr;
  ProgramForm<'R'>* readout = nullptr;
  ProgramForm<'S'>* save = nullptr;
  application.CreateForm(mainForm);
  application.CreateForm(readout);
  application.CreateForm(save);
  platform::PostToWindowThread(*mainForm, [&] {
    for (platform::TForm* form : std::initializer_list<platform::TForm*>{save, readout}) {
      form->Show();
      EXPECT_TRUE(user.ServeUntil([&] { return user.IsActive(*form); }));
      user.Settle();
    }
    user.ClicksCloseBox(*mainForm);
  });
  // A run the close box did not end is ended from here after ten seconds, so that the case fails
  // rather than hangs.
  std::mutex lock;
  std::condition_variable returned;
  bool done = false;
  std::atomic<bool> endedByTheWatch{false};
  std::thread watch([&] {
    std::unique_lock<std::mutex> held(lock);
    if (returned.wait_for(held, std::chrono::seconds(10), [&] { return done; })) return;
    endedByTheWatch = true;
    platform::PostToWindowThread(*mainForm, [] { platform::Application::EndRun(); });
  });
  const int status = application.Run();
  {
    const std::lock_guard<std::mutex> held(lock);
    done = true;
  }
  returned.notify_one();
  watch.join();
  EXPECT_FALSE(endedByTheWatch) << "the run went on after the main form's close box";
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(mainForm->Visible());
  EXPECT_EQ(readout->Activations, 1);
  EXPECT_EQ(save->Activations, 1);
}

}  // namespace testsupport
