// The forms' rules on Qt: the scenarios every backend runs, with the user's hands as Qt sees them.

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/qt/QtWidgets.h"
#include "tests/platform/window/FormContract.h"

namespace {

using platform::qt::Widget;

testsupport::User QtUser() {
  testsupport::User user;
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
  user.PressesEnterOn = [](platform::TButton& button) { QTest::keyClick(&Widget(button), Qt::Key_Return); };
  user.PressesInNextBox = [](testsupport::BoxKey key) {
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, key] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      watch->stop();
      watch->deleteLater();
      QTest::keyClick(box, key == testsupport::BoxKey::Enter ? Qt::Key_Return : Qt::Key_Escape);
    });
    watch->start();
  };
  return user;
}

TEST(HeldUserInput, AClickDuringTheHoldIsCarriedOutAfterIt) { testsupport::ClickDuringTheHoldIsCarriedOutAfterIt(QtUser()); }

TEST(HeldUserInput, ACloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce) {
  testsupport::CloseBoxDuringTheHoldGoesToTheHoldsHandlerAtOnce(QtUser());
}

TEST(HeldUserInput, ACloseBoxTheHoldLeavesIsCarriedOutAfterIt) {
  testsupport::CloseBoxTheHoldLeavesIsCarriedOutAfterIt(QtUser());
}

TEST(HeldUserInput, AHeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold) {
  testsupport::HeldCloseBoxCarriedOutDuringALaterHoldGoesToThatHold(QtUser());
}

TEST(HeldUserInput, AnActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt) {
  testsupport::ActivationDuringTheHoldRunsAfterItBeforeTheInputHeldAfterIt(QtUser());
}

TEST(HeldUserInput, AnActivationDueWhenAHoldBeginsWaitsForIt) {
  testsupport::ActivationDueWhenAHoldBeginsWaitsForIt(QtUser());
}

TEST(RunHoldingUserInput, WorkThatThrowsThrowsFromTheCall) { testsupport::WorkThatThrowsThrowsFromTheCall(); }

TEST(RunHoldingUserInput, PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms) {
  testsupport::PostedActionsRunInOrderBeforeTheCallReturnsAndAreDroppedForGoneForms(QtUser());
}

TEST(FormRules, EachActivationFromAnotherFormRunsTheJobAgain) {
  testsupport::EachActivationFromAnotherFormRunsTheJobAgain(QtUser());
}

TEST(FormRules, EnterPressesTheFocusedButton) { testsupport::EnterPressesTheFocusedButton(QtUser()); }

TEST(FormRules, EnterAndEscInABox) { testsupport::EnterAndEscInABox(QtUser()); }

// Qt keeps the stop's quit for the rest of the process (every later dialog would end at once): the
// scenario runs in a process of its own.
TEST(FormRules, AStopRequestInADialogEndsItAndEveryDialogAfterIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testsupport::AStopRequestInADialogEndsItAndEveryDialogAfterIt(QtUser());
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Its own process too: the run's quit stays with Qt for the rest of the process.
TEST(FormRules, TheMainFormsCloseBoxEndsTheRunWithOtherFormsOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testsupport::TheMainFormsCloseBoxEndsTheRunWithOtherFormsOpen(QtUser());
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
