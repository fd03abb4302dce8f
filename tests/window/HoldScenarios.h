#pragma once
// What every backend's suite checks about holding the user's input while work runs on a thread of
// its own (Forms.h, "Work on a thread of its own"). A backend's suite gives the user's hands and the
// window thread's time (HoldUser) and runs each scenario on forms of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/Controls.h"
#include "platform/window/Forms.h"

namespace holdtest {

struct HoldUser {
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
inline void ServePosted(const HoldUser& user, platform::TForm& form) {
  for (int round = 0; round < 2; ++round) {
    bool reached = false;
    platform::PostToWindowThread(form, [&reached] { reached = true; });
    EXPECT_TRUE(user.ServeUntil([&reached] { return reached; }));
  }
}

// Shows A and then B, each activated before the next.
struct TwoForms {
  explicit TwoForms(const HoldUser& user) : A("A", 50, 50, Order), B("B", 400, 200, Order) {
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

inline void ClickDuringTheHoldIsCarriedOutAfterIt(const HoldUser& user) {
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

inline void CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(const HoldUser& user) {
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

inline void CloseBoxTheHoldLeavesIsCarriedOutAfterIt(const HoldUser& user) {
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
inline void HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold(const HoldUser& user) {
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

inline void ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt(const HoldUser& user) {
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
inline void ActivationDueWhenAHoldBeginsWaitsForIt(const HoldUser& user) {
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

inline void PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms(const HoldUser& user) {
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

}  // namespace holdtest
