// The message dialog's conventions on the real Qt dialog, and the default handler.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QToolButton>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/files/TextFile.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/ValueControls.h"
#include "platform/window/qt/QtWidgets.h"
#include "platform/clock/DateTime.h"

namespace {

using namespace platform;
using platform::qt::Widget;

// Holds what a test reads off a live dialog: the title, the text and size of the label named
// "text", the push-button captions in child order, the default button's caption (empty when there
// is none), and whether any label carries a pixmap.
struct ShownDialog {
  std::string Title;
  std::string Text;
  std::vector<std::string> Buttons;
  std::string DefaultButton;
  bool HasIcon = false;
  int TextWidth = 0;
  int TextLines = 0;
};

// Shows a box through the real prompts; while it is up, reads it and then lets `answer` end it.
int ShowRealBox(const BoxRequest& request, ShownDialog& shown,
                const std::function<void(QDialog&)>& answer) {
  // A zero-delay timer fires only once an event loop runs, which here is the loop of the box that
  // ShowBox puts up below, so the active modal widget is that box. The references captured here
  // stay valid because ShowRealBox cannot return before ShowBox does.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown.Title = dialog->windowTitle().toStdString();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->objectName() == "text") {
        shown.Text = label->text().toStdString();
        shown.TextWidth = label->width();
        // Line count = height the text needs at its current width ÷ line spacing; for example, 45
        // pixels of height at 15-pixel spacing gives 3 lines.
        shown.TextLines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
      }
      // Any label with a pixmap counts as the icon, whatever its name.
      if (!label->pixmap().isNull()) shown.HasIcon = true;
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      shown.Buttons.push_back(button->text().toStdString());
      if (button->isDefault()) shown.DefaultButton = button->text().toStdString();
    }
    answer(*dialog);
  });
  return Prompts().ShowBox(request);
}

// Escape is sent straight to the dialog as a key press event, so it goes through the dialog's own
// key handling.
void PressEscape(QDialog& dialog) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &press);
  // A box without an escape button stays up; close it with its close box then.
  if (dialog.isVisible()) dialog.close();
}

class DialogsTest : public ::testing::Test {
protected:
  // The title set here is the caption that the tests below expect on plain boxes and failure
  // boxes.
  DialogsTest() { application.SetTitle("TERRGR95"); }
  Application application;
};

// Captions always appear in the order Yes, No, OK, Cancel, Abort, whatever bits are set. Preferred
// picks the default (No in the second case); otherwise OK or Yes is the default, and Abort|No or
// Abort alone has none. Escape gives No, Cancel or OK as the cases list. A lone Abort falls
// through to the close box, which gives mrCancel.
TEST_F(DialogsTest, MessageDialogShowsButtonsInFixedOrderWithDefaultAndEscapeButtons) {
  struct Case {
    ButtonSet Buttons;
    std::vector<std::string> Captions;
    std::string Default;
    int EscapeResult;
    ButtonSet Preferred = 0;  // the box's own default, if any
  };
  const Case cases[] = {
      {mbYes | mbNo, {"&Yes", "&No"}, "&Yes", mrNo},
      {mbYes | mbNo, {"&Yes", "&No"}, "&No", mrNo, mbNo},
      {mbOK | mbCancel, {"OK", "Cancel"}, "OK", mrCancel},
      {mbAbort | mbCancel | mbOK | mbNo | mbYes, {"&Yes", "&No", "OK", "Cancel", "&Abort"}, "OK", mrCancel},
      {mbOK, {"OK"}, "OK", mrOk},
      {mbAbort | mbNo, {"&No", "&Abort"}, "", mrNo},
      {mbAbort, {"&Abort"}, "", mrCancel},  // no escape button: only the close box ends it
  };
  for (const Case& c : cases) {
    ShownDialog shown;
    // The request is built from the kind, caption, text, button set and preferred default, in that
    // order.
    const int result = ShowRealBox({BoxKind::Error, "Error", "Text", c.Buttons, c.Preferred}, shown, PressEscape);
    EXPECT_EQ(shown.Buttons, c.Captions);
    EXPECT_EQ(shown.DefaultButton, c.Default);
    EXPECT_EQ(result, c.EscapeResult);
  }
}

// Each pass clicks the push button whose caption matches and expects that button's fixed result
// number. The last call ends the box with its close box instead and expects mrCancel.
TEST_F(DialogsTest, MessageDialogButtonsGiveTheirResultsAndTheCloseBoxGivesTwo) {
  const std::pair<std::string, int> presses[] = {
      {"&Yes", 6}, {"&No", 7}, {"OK", 1}, {"Cancel", 2}, {"&Abort", 3}};
  for (const auto& [caption, expected] : presses) {
    ShownDialog shown;
    const int result = ShowRealBox({BoxKind::Warning, "Warning", "Text", 31}, shown, [&](QDialog& dialog) {
      for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().toStdString() == caption) button->click();
      }
    });
    EXPECT_EQ(result, expected) << caption;
  }
  ShownDialog shown;
  EXPECT_EQ(ShowRealBox({BoxKind::Warning, "Warning", "Text", mbYes | mbNo}, shown,
                        [](QDialog& dialog) { dialog.close(); }),
            mrCancel);
}

// The requests are recorded first and then replayed on real dialogs, so the test checks both what
// MessageDlg and ShowMessage ask for and what the real box shows for it.
TEST_F(DialogsTest, EachKindHasItsCaptionAndIconAndThePlainBoxHasTheTitleAndNoIcon) {
  ScriptedPrompts user;
  {
    ScopedPrompts scope(user);
    MessageDlg("w", MsgDlgType::mtWarning, mbYes | mbNo, 0);
    MessageDlg("e", MsgDlgType::mtError, mbAbort, 0);
    MessageDlg("i", MsgDlgType::mtInformation, mbOK | mbCancel, 0);
    ShowMessage("p");
  }
  const std::vector<BoxRequest> boxes = user.Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].Caption, "Warning");
  EXPECT_EQ(IconOf(boxes[0].Kind), BoxIcon::Exclamation);
  EXPECT_EQ(boxes[0].Buttons, mbYes | mbNo);
  EXPECT_EQ(boxes[1].Caption, "Error");
  EXPECT_EQ(IconOf(boxes[1].Kind), BoxIcon::Stop);
  EXPECT_EQ(boxes[2].Caption, "Information");
  EXPECT_EQ(IconOf(boxes[2].Kind), BoxIcon::Information);
  EXPECT_EQ(boxes[3].Caption, "TERRGR95");
  EXPECT_EQ(IconOf(boxes[3].Kind), BoxIcon::None);
  EXPECT_EQ(boxes[3].Buttons, mbOK);

  // The real dialogs show what the requests say.
  ShownDialog plain;
  ShowRealBox(boxes[3], plain, [](QDialog& dialog) { dialog.close(); });
  EXPECT_EQ(plain.Title, "TERRGR95");
  EXPECT_EQ(plain.Text, "p");
  EXPECT_FALSE(plain.HasIcon);
  ShownDialog warning;
  ShowRealBox(boxes[0], warning, [](QDialog& dialog) { dialog.close(); });
  EXPECT_EQ(warning.Title, "Warning");
  EXPECT_TRUE(warning.HasIcon);
}

TEST_F(DialogsTest, AShortTextStaysOnOneLineAndALongOneWrapsAtHalfTheScreen) {
  // On a screen whose available width is 1920, halfScreen is 960, so the long text's width must
  // lie in (720, 960].
  const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  ShownDialog question;
  ShowRealBox({BoxKind::Warning, "Warning", "SOUBOR JIŽ EXISTUJE - PŘEPSAT?", mbYes | mbNo}, question,
              [](QDialog& dialog) { dialog.close(); });
  EXPECT_EQ(question.TextLines, 1);

  std::string story;
  // Sixty repetitions of a seven-character word, which is more than half a screen of text on one
  // line.
  for (int word = 0; word < 60; ++word) story += "SNIMAČ ";
  ShownDialog longBox;
  ShowRealBox({BoxKind::Plain, "TERRGR95", story, mbOK}, longBox, [](QDialog& dialog) { dialog.close(); });
  EXPECT_GE(longBox.TextLines, 2);
  EXPECT_LE(longBox.TextWidth, halfScreen);
  EXPECT_GT(longBox.TextWidth, halfScreen * 3 / 4);
}

// A full stop is added after letters, digits, a quote and '/', but not after '.', '!', ')', a
// blank or ','. The case ending in 'í', whose UTF-8 bytes are above 0x7F, also gets one, and an
// empty message stays empty.
TEST(FailureText, AppendsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"File access denied", "File access denied."},
      {"I/O error 42", "I/O error 42."},
      {"'12x' is not a valid integer value", "'12x' is not a valid integer value."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"(see above)", "(see above)"},
      {"ends in a blank ", "ends in a blank "},
      {"a comma,", "a comma,"},
      {"a slash/", "a slash/."},
      {"Počet měření", "Počet měření."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(FailureText(message), shown) << message;
}

// Only the last path component counts. A trailing dot is completed to ".csv" rather than doubled,
// any existing extension is kept whatever its case, a dot in a folder name is ignored, and ".csv"
// as a whole name counts as having no extension. An empty default extension leaves the name
// unchanged.
TEST(WithDefaultExtension, AddsTheExtensionOnlyToAFileNameThatHasNone) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/mereni", "/data/mereni.csv"},
      {"/data/mereni.", "/data/mereni.csv"},
      {"/data/mereni.csv", "/data/mereni.csv"},
      {"/data/mereni.v1", "/data/mereni.v1"},
      {"/data/mereni.CSV", "/data/mereni.CSV"},
      {"/data.d/mereni", "/data.d/mereni.csv"},
      {"/data/.csv", "/data/.csv.csv"},
      {"měření", "měření.csv"},
  };
  for (const auto& [typed, saved] : cases) EXPECT_EQ(WithDefaultExtension(typed, "csv"), saved) << typed;
  EXPECT_EQ(WithDefaultExtension("/data/mereni", ""), "/data/mereni");
}

// The exception from each click becomes a Failure box with the application title as caption, the
// text formatted with a full stop and OK only. The second click still runs the handler, so the
// program keeps going after the first failure.
TEST_F(DialogsTest, AFailureLeavingAHandlerIsShownInTheStopBoxAndTheProgramGoesOn) {
  ScriptedPrompts user;
  ScopedPrompts scope(user);
  TButton button(nullptr, 0, 0, 10, 10, "x");
  int runs = 0;
  button.OnClick = [&] {
    ++runs;
    throw IoError(IoCode::AccessDenied);
  };
  Widget(button).click();
  Widget(button).click();
  EXPECT_EQ(runs, 2);
  const std::vector<BoxRequest> boxes = user.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Kind, BoxKind::Failure);
  EXPECT_EQ(boxes[0].Caption, "TERRGR95");
  EXPECT_EQ(IconOf(boxes[0].Kind), BoxIcon::Stop);
  EXPECT_EQ(boxes[0].Text, "File access denied.");
  EXPECT_EQ(boxes[0].Buttons, mbOK);
}

// The first scripted answer names a file that does not exist, yet the current directory still
// moves to its folder. The second answer is a cancel: Execute returns false and FileName keeps the
// earlier choice, which is also what the second event shows as offered. The directory is restored
// at the end because the change is process-wide.
TEST_F(DialogsTest, ChoosingAFileMakesItsFolderTheCurrentDirectoryAndIsOfferedNextTime) {
  ScriptedPrompts user;
  ScopedPrompts scope(user);
  const std::string before = CurrentDirectory();
  user.AnswerFile("/tmp/not-yet-there.txt");
  user.AnswerFile(std::nullopt);
  TOpenDialog dialog;
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/not-yet-there.txt");
  EXPECT_EQ(CurrentDirectory(), "/tmp");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/not-yet-there.txt");
  ASSERT_EQ(user.Events().size(), 2u);
  EXPECT_EQ(user.Events()[1].LastName, "/tmp/not-yet-there.txt");
  ChangeDirectory(before);
}

TEST_F(DialogsTest, QtsOwnDialogsAndTheCalendarSpeakCzechWhateverTheSystemLocale) {
  // Whatever locale the tests run under; the boxes above keep their fixed captions and buttons.
  std::vector<std::string> buttons;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
      for (QAbstractButton* button : box->buttons()) buttons.push_back(button->text().toStdString());
    }
    dialog->close();
  });
  // The dialog is closed without a choice, so no files come back.
  EXPECT_EQ(Prompts().ChooseFilesToOpen({}), std::vector<std::string>());
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Otevřít", "Zrušit"}));

  TForm form("f", 0, 0, 300, 200);
  TMonthCalendar calendar(&form, 0, 0, 183, 153, FirstCalendarDay, LastCalendarDay);
  calendar.SetDate(EncodeDate(2025, 12, 24));
  // The month shown on the calendar's month button is read by the button's Qt object name.
  auto* month = Widget(calendar).findChild<QToolButton*>("qt_calendar_monthbutton");
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text().toStdString(), "prosinec");
}

}  // namespace
