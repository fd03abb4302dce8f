// When a form's activation runs: shown, brought to front, moved to from another form; not when an own
// modal box closes, not on a return from another application; the main form after the active one
// closes.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/qt/QtWidgets.h"

namespace {

using namespace platform;
using platform::qt::Widget;

struct CountedForm : TForm {
  CountedForm() : TForm("form", 10, 10, 300, 200) {
    OnActivate = [this] { ++activations; };
  }
  int activations = 0;
};

class ActivationTest : public ::testing::Test {
protected:
  ActivationTest() {
    application.CreateForm(main);
    application.CreateForm(first);
    application.CreateForm(second);
    main->Show();
    Settle();
  }
  static void Settle() { QTest::qWait(20); }
  // What the window system does when the user clicks into a form.
  static void ClickInto(TForm& form) {
    Widget(form).activateWindow();
    Settle();
  }
  static void LeaveForAnotherApplication() {
    QApplication::setActiveWindow(nullptr);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  }

  Application application;
  CountedForm* main = nullptr;
  CountedForm* first = nullptr;
  CountedForm* second = nullptr;
};

TEST_F(ActivationTest, ShowRunsTheActivationOnceAndBringingTheSameFormToFrontAgainDoesNot) {
  EXPECT_EQ(main->activations, 1);
  first->Show();
  Settle();
  EXPECT_EQ(first->activations, 1);
  first->Show();
  Settle();
  EXPECT_EQ(first->activations, 1);
  EXPECT_EQ(Application::RememberedForm(), first);
}

TEST_F(ActivationTest, ShowingAFormAfterAnotherFormWasActiveRunsItAgain) {
  first->Show();
  main->Show();
  first->Show();
  Settle();
  EXPECT_EQ(first->activations, 2);
  EXPECT_EQ(main->activations, 2);
}

TEST_F(ActivationTest, MovingTheFocusToAnotherFormOfTheProgramRunsItsActivation) {
  first->Show();
  Settle();
  ClickInto(*main);
  EXPECT_EQ(main->activations, 2);
  ClickInto(*first);
  EXPECT_EQ(first->activations, 2);
}

TEST_F(ActivationTest, ClosingOwnModalBoxesAndTheFileDialogRunsNoActivation) {
  first->Show();
  Settle();
  QTimer::singleShot(50, [] { QApplication::activeModalWidget()->close(); });
  MessageDlg("text", MsgDlgType::mtError, mbOK, 0);
  QTimer::singleShot(200, [] { QApplication::activeModalWidget()->close(); });
  TOpenDialog dialog;
  dialog.Execute();
  Settle();
  EXPECT_EQ(first->activations, 1);
  EXPECT_EQ(main->activations, 1);
}

TEST_F(ActivationTest, ComingBackFromAnotherApplicationRunsNoActivationButALaterMoveDoes) {
  first->Show();
  Settle();
  LeaveForAnotherApplication();
  ClickInto(*main);  // the user comes back by clicking the main form
  EXPECT_EQ(main->activations, 1);
  EXPECT_EQ(Application::RememberedForm(), main);
  ClickInto(*first);
  EXPECT_EQ(first->activations, 2);
}

TEST_F(ActivationTest, ClosingTheActiveFormBringsTheMainFormToFrontAndRunsItsActivation) {
  first->Show();
  first->Close();
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(main->activations, 2);
  EXPECT_EQ(Application::RememberedForm(), main);
}

TEST_F(ActivationTest, ClosingAFormThatIsNotTheActiveOneLeavesTheMainFormAlone) {
  first->Show();
  second->Show();
  first->Close();
  EXPECT_EQ(main->activations, 1);
  EXPECT_EQ(Application::RememberedForm(), second);
  // The close box takes the same road.
  Widget(*second).close();
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(main->activations, 2);
}

TEST_F(ActivationTest, ClosingTheMainFormRunsNoActivationOfTheFormTheWindowSystemPicksNext) {
  first->Show();
  ClickInto(*main);
  ASSERT_EQ(first->activations, 1);
  main->Close();
  // The window manager gives the focus to the form left open.
  ClickInto(*first);
  EXPECT_EQ(first->activations, 1);
}

}  // namespace
