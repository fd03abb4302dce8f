// Holding the user's input while work runs on a thread of its own, on Qt: the scenarios every backend
// runs, with the user's hands as Qt sees them.

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/window/qt/QtWidgets.h"
#include "tests/window/HoldScenarios.h"

namespace {

using platform::qt::Widget;

holdtest::HoldUser QtUser() {
  holdtest::HoldUser user;
  // The mouse's press and release reach the application as the window system's input does.
  user.Clicks = [](platform::TButton& button) {
    QMetaObject::invokeMethod(qApp, [&button] { QTest::mouseClick(&Widget(button), Qt::LeftButton); },
                              Qt::QueuedConnection);
  };
  user.ClicksCloseBox = [](platform::TForm& form) { QCoreApplication::postEvent(&Widget(form), new QCloseEvent); };
  user.Activates = [](platform::TForm& form) { Widget(form).activateWindow(); };
  user.IsActive = [](const platform::TForm& form) { return Widget(form).isActiveWindow(); };
  user.Settle = [] {};
  user.ServeUntil = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); };
  return user;
}

TEST(HeldUserInput, AClickDuringTheHoldIsCarriedOutAfterIt) { holdtest::ClickDuringTheHoldIsCarriedOutAfterIt(QtUser()); }

TEST(HeldUserInput, ACloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce) {
  holdtest::CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(QtUser());
}

TEST(HeldUserInput, ACloseBoxTheHoldLeavesIsCarriedOutAfterIt) {
  holdtest::CloseBoxTheHoldLeavesIsCarriedOutAfterIt(QtUser());
}

TEST(HeldUserInput, AHeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold) {
  holdtest::HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold(QtUser());
}

TEST(HeldUserInput, AnActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt) {
  holdtest::ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt(QtUser());
}

TEST(HeldUserInput, AnActivationDueWhenAHoldBeginsWaitsForIt) {
  holdtest::ActivationDueWhenAHoldBeginsWaitsForIt(QtUser());
}

TEST(RunHoldingUserInput, WorkThatThrowsThrowsFromTheCall) { holdtest::WorkThatThrowsThrowsFromTheCall(); }

TEST(RunHoldingUserInput, PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms) {
  holdtest::PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms(QtUser());
}

}  // namespace
