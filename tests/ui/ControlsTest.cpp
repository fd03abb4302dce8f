// The controls' behaviours the windows rely on.

#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/ValueControls.h"
#include "platform/window/qt/QtWidgets.h"

namespace {

using namespace platform;
using platform::qt::Widget;

// Each test starts from a shown form whose combo box holds the four items with "COM 1" as its
// text. The OnChange handler appends the box's text at that moment to `seen`, so a test checks
// both how many changes fired and what each one saw.
class PortBoxTest : public ::testing::Test {
protected:
  PortBoxTest() {
    for (const char* item : {"COM 1", "COM 2", "COM 3", "COM 4"}) box.AddItem(item);
    box.SetText("COM 1");
    // The handler is attached only after the first SetText, so the fixture's own setup leaves
    // `seen` empty.
    box.OnChange = [this] { seen.push_back(box.Text()); };
    // The form is shown and pending events are processed so that keystrokes and mouse clicks sent
    // to the box reach a visible widget.
    form.Show();
    QApplication::processEvents();
  }
  Application application;
  TForm form{"f", 0, 0, 300, 200};
  TComboBox box{&form, 10, 10, 81, 24};
  std::vector<std::string> seen;
};

// Text set by the program raises no change, and SetText accepts any string, not only one of the
// items.
TEST_F(PortBoxTest, SettingTheTextFromTheProgramRaisesNoChange) {
  box.SetText("COM 3");
  box.SetText("anything");
  EXPECT_EQ(box.Text(), "anything");
  EXPECT_TRUE(seen.empty());
}

// Trace: selectAll makes the first typed character replace "COM 1", so typing "COM5" gives C, CO,
// COM and COM5. Backspace then gives COM. Return adds no fifth entry, which is why the count stays
// at 4 items.
TEST_F(PortBoxTest, EveryKeystrokeIsOneChangeAndReturnAddsNoItem) {
  Widget(box).lineEdit()->selectAll();
  QTest::keyClicks(Widget(box).lineEdit(), "COM5");
  QTest::keyClick(Widget(box).lineEdit(), Qt::Key_Backspace);
  QTest::keyClick(Widget(box).lineEdit(), Qt::Key_Return);
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "CO", "COM", "COM5", "COM"}));
  EXPECT_EQ(Widget(box).count(), 4);
}

// "COM" is a prefix of every item, but the box still holds exactly "COM" after Return, and Return
// adds no fourth change.
TEST_F(PortBoxTest, TypedTextIsNotCompletedFromTheListSoTheBoxHoldsWhatTheLastChangeSaw) {
  Widget(box).lineEdit()->selectAll();
  QTest::keyClicks(Widget(box).lineEdit(), "COM");
  QTest::keyClick(Widget(box).lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.Text(), "COM");
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "CO", "COM"}));
}

// The keys go to the combo widget itself rather than to its line edit. The five recorded changes
// all come from the keystrokes; the Return on text matching an item adds none.
TEST_F(PortBoxTest, ReturnAfterTypingAnItemsTextIsNoChange) {
  Widget(box).lineEdit()->selectAll();
  QTest::keyClicks(&Widget(box), "COM 2");
  QTest::keyClick(&Widget(box), Qt::Key_Return);
  EXPECT_EQ(box.Text(), "COM 2");
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "CO", "COM", "COM ", "COM 2"}));
}

// setCurrentIndex(0) is a program call and records nothing. The two Down presses step from "COM 1"
// to "COM 2" and then to "COM 3". Clicking row 3 in the popup picks "COM 4", which makes three
// changes in all.
TEST_F(PortBoxTest, EachArrowStepAndEachChoiceFromTheListIsOneChange) {
  Widget(box).setCurrentIndex(0);
  QTest::keyClick(&Widget(box), Qt::Key_Down);
  QTest::keyClick(&Widget(box), Qt::Key_Down);
  EXPECT_EQ(seen, (std::vector<std::string>{"COM 2", "COM 3"}));

  Widget(box).showPopup();
  QAbstractItemView* list = Widget(box).view();
  // The wait lets the popup show and lay out its rows before row 3's rectangle is read for the
  // click.
  QTest::qWait(50);
  const QRect item = list->visualRect(list->model()->index(3, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_EQ(seen.back(), "COM 4");
  EXPECT_EQ(seen.size(), 3u);
}

// Expectations: position 129 is shown clamped to 100. In a 0..3 range, StepIt past the maximum
// lands on 1. SetRange(5, 2) leaves a range collapsed to 5, with the shown value also at 5.
TEST(ProgressBar, ShowsTheRangeAndPositionItsRuleKeeps) {
  TProgressBar bar(nullptr, 0, 0, 150, 16);
  const QProgressBar& shown = Widget(bar);
  bar.SetPosition(129);
  EXPECT_EQ(shown.value(), 100) << "clamped to the maximum";
  bar.SetRange(0, 3);
  bar.SetStep(1);
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 1) << "wrapped past the maximum";
  EXPECT_EQ(shown.value(), 1);
  bar.SetRange(5, 2);
  EXPECT_EQ(bar.Max(), 5) << "an inverted range leaves only its minimum";
  EXPECT_EQ(shown.maximum(), 5);
  EXPECT_EQ(shown.value(), 5);
}

// The label's width grows with a longer caption, while its position stays at the (5, 6) given to
// the constructor.
TEST(Label, SizesItselfToItsText) {
  TLabel label(nullptr, 5, 6, "a");
  const int narrow = Widget(label).width();
  label.SetCaption("a much longer text");
  EXPECT_GT(Widget(label).width(), narrow);
  EXPECT_EQ(Widget(label).x(), 5);
  EXPECT_EQ(Widget(label).y(), 6);
}

TEST(Label, ShowsBytesThatAreNoUtf8AsWindowsShowsThem) {
  // One U+FFFD for a broken-off character, as the Windows controls show it, not one per byte.
  TLabel label(nullptr, 5, 6, "a\xE2\x82(\xFF");
  // The expected text is 'a', then one EF BF BD for the incomplete three-byte sequence E2 82, then
  // '(', then one EF BF BD for the lone FF byte, which can never start a UTF-8 character.
  EXPECT_EQ(Widget(label).text(), QString::fromUtf8("a\xEF\xBF\xBD(\xEF\xBF\xBD"));
}

TEST(StringGrid, TheFixedRowIsShownInTheGridsFont) {
  TStringGrid grid(nullptr, 56, 32, 449, 305);
  grid.SetFont(Font{FontFace::Arial, 13, FontStyle::Regular});
  const QTableView& shown = Widget(grid);
  // The fonts are compared through their string descriptions, so every font attribute must match.
  EXPECT_EQ(shown.horizontalHeader()->font().toString().toStdString(), shown.font().toString().toStdString());
}

// Pixels are given row by row, three per row, so pixel (x, y) is at index y*3+x; for example, (0,
// 1) is index 3, the fully transparent 0x00000000. The label must be exactly 3×2 at (40, 24), with
// no scaling.
TEST(Image, ShowsThePicturesPixelsAtTheirOwnSizeAndPlace) {
  const Picture picture{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000, 0xFF123456, 0xFFFFFFFF}};
  TImage image(nullptr, 40, 24, picture);
  const QLabel& label = Widget(image);
  EXPECT_EQ(label.geometry(), QRect(40, 24, 3, 2));
  const QImage shown = label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(shown.pixel(x, y), picture.Pixels[static_cast<std::size_t>(y * 3 + x)]) << x << "," << y;
    }
  }
}

// With the ScriptedPrompts in scope, the failure box is recorded instead of shown. The handler
// counts a run before it throws, so `runs` shows whether a trigger reached it. A disabled item
// ignores the trigger, and the enabled run's exception turns into a single Failure box.
TEST(MenuItem, IsAnEntryOfItsOwnersContextMenuThatRunsItsHandlerWhileEnabled) {
  ScriptedPrompts user;
  ScopedPrompts scope(user);
  TStringGrid grid(nullptr, 0, 0, 100, 100);
  TMenuItem item(grid, "Otevřít v grafu");
  int runs = 0;
  item.OnClick = [&] {
    ++runs;
    throw std::runtime_error("viewer gone");
  };
  EXPECT_EQ(Widget(grid).contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(Widget(grid).actions().size(), 1);
  QAction& action = *Widget(grid).actions()[0];
  EXPECT_EQ(&action, &qt::Action(item));
  EXPECT_EQ(action.text().toStdString(), "Otevřít v grafu");

  item.SetEnabled(false);
  EXPECT_FALSE(item.Enabled());
  action.trigger();
  EXPECT_EQ(runs, 0);
  item.SetEnabled(true);
  action.trigger();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Failure);
}

// Destroying `gone` at the end of its scope removes its action, leaving only `kept`. Disabling the
// context menu switches the grid's policy to NoContextMenu, and enabling it restores
// ActionsContextMenu.
TEST(MenuItem, LeavesItsOwnersContextMenuWithItsEndAndTheMenuOpensOnlyWhileEnabled) {
  TStringGrid grid(nullptr, 0, 0, 100, 100);
  TMenuItem kept(grid, "Otevřít v grafu");
  {
    const TMenuItem gone(grid, "Kopírovat");
    EXPECT_EQ(Widget(grid).actions().size(), 2);
  }
  ASSERT_EQ(Widget(grid).actions().size(), 1);
  EXPECT_EQ(Widget(grid).actions()[0], &qt::Action(kept));

  Menu menu = ContextMenu(grid);
  menu.SetEnabled(false);
  EXPECT_FALSE(menu.Enabled());
  EXPECT_EQ(Widget(grid).contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_TRUE(Widget(grid).isEnabled()) << "the control itself stays enabled";
  menu.SetEnabled(true);
  EXPECT_EQ(Widget(grid).contextMenuPolicy(), Qt::ActionsContextMenu);
}

// Visible follows the control's own shown or hidden state: true before the form is shown, false
// after Hide even on a shown form, and still true after the form closes.
TEST(Control, AHiddenControlIsNotMeantToBeSeenWhateverItsFormButAShownOneIs) {
  TForm form("f", 0, 0, 300, 200);
  TLabel label(&form, 0, 0, "a");
  EXPECT_TRUE(label.Visible());  // the form is not shown yet
  label.Hide();
  form.Show();
  EXPECT_FALSE(label.Visible());
  label.Show();
  EXPECT_TRUE(label.Visible());
  form.Close();
  EXPECT_TRUE(label.Visible());
}

}  // namespace
