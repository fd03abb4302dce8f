// The Win32 controls keep what the window layer promises: the port box's change events from the user
// only, the value controls' from the user and the program alike, clamped
// and wrapping progress, the calendar's range, the picker's time, the grid's cells and the designed
// geometry.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/DateTime.h"
#include "platform/window/Controls.h"
#include "platform/window/ValueControls.h"
#include "WindowSupport.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlainForm;
using testsupport::WindowOf;

class ControlsTest : public ::testing::Test {
protected:
  // The arguments are the caption, left, top, width and height, as the geometry test below
  // confirms with its own PlainForm.
  PlainForm form{"Ovládací prvky", 120, 90, 544, 375};

  // The port box with its four ports on the shown form; each change event records the box's text.
  void ShowPortBox(platform::TComboBox& box, std::vector<std::string>& seen) {
    // The items are added before OnChange is set, so nothing the filling changes gets recorded.
    // Their order gives the indices 0 to 3 that CB_GETCURSEL is compared with below.
    for (const char* port : {"COM 1", "COM 2", "COM 3", "COM 4"}) box.AddItem(port);
    // Text() is read when the event runs, so each entry is the box's text at that moment. For
    // example, it is "COM 1x" after an x is typed at the end of "COM 1".
    box.OnChange = [&box, &seen] { seen.push_back(box.Text()); };
    // Showing and pumping for 100 ms lets the form and its controls be put on screen before a test
    // sends them messages.
    form.Show();
    testsupport::PumpFor(100ms);
  }
};

// GW_CHILD gives the box's child at the top of the Z order, used here as its edit field. Typed
// characters and arrow keys go to it, where the user's keys would arrive.
HWND EditOf(const platform::TComboBox& box) { return GetWindow(WindowOf(box), GW_CHILD); }

// A key as the user types it: taken from the queue by the program's own delivery.
void TypeKey(HWND window, WPARAM key) {
  // The key is posted rather than sent, so it reaches the window through the queue and the
  // program's own loop, as a real key would. PumpFor then gives that delivery 50 ms.
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  testsupport::PumpFor(50ms);
}

TEST_F(ControlsTest, ValueControlsTellOfEveryChangeByTheUserAndByTheProgram) {
  // All four value controls share one log, so the expected vector checks both which events come
  // and their order across controls.
  platform::TCheckBox box(&form, 72, 64, 97, 17, "SNIMAČ  1");
  platform::TEdit edit(&form, 352, 136, 57, 24, "60");
  platform::TDateTimePicker picker(&form, 136, 248, 89, 24);
  platform::TMonthCalendar calendar(&form, 280, 176, 183, 153, platform::FirstCalendarDay, platform::LastCalendarDay);
  std::vector<std::string> seen;
  box.OnChange = [&] { seen.push_back(box.Checked() ? "ticked" : "cleared"); };
  edit.OnChange = [&] { seen.push_back("edit " + edit.Text()); };
  picker.OnChange = [&] { seen.push_back("picker"); };
  calendar.OnChange = [&] { seen.push_back("calendar " + std::to_string(calendar.Date())); };
  form.Show();
  testsupport::PumpFor(100ms);

  // BM_CLICK acts as the user's click and turns the box from its unchecked start to ticked, the
  // first entry.
  SendMessageW(WindowOf(box), BM_CLICK, 0, 0);
  box.SetChecked(false);
  // Clearing a box that is already clear is no change, so only the first SetChecked(false) adds
  // "cleared".
  box.SetChecked(false);  // no change
  edit.SetFocus();
  // The caret goes after both digits of "60", so the typed '0' is appended and the text becomes
  // "600", not "060".
  SendMessageW(WindowOf(edit), EM_SETSEL, 2, 2);
  // The character is posted, so the pump after it must deliver it before SetText("15") adds the
  // next entry.
  PostMessageW(WindowOf(edit), WM_CHAR, '0', 1);
  testsupport::PumpFor(50ms);
  edit.SetText("15");
  picker.SetTime(platform::EncodeTime(9, 15, 0, 0));
  // FirstCalendarDay + 1 lies inside the range given at construction, so SetDate accepts it. The
  // entry shows the day as the integer Date() returns.
  calendar.SetDate(platform::FirstCalendarDay + 1);
  const std::vector<std::string> expected = {"ticked", "cleared", "edit 600", "edit 15", "picker",
                                             "calendar " + std::to_string(platform::FirstCalendarDay + 1)};
  EXPECT_EQ(seen, expected);
}

TEST_F(ControlsTest, PortBoxChangesOnEachUserEditAndChoiceButNotOnSetTextOrReturn) {
  platform::TComboBox box(&form, 240, 152, 81, 24);
  std::vector<std::string> seen;
  ShowPortBox(box, seen);

  // Unlike the value controls above, text set by the program must not reach OnChange.
  box.SetText("COM 1");
  EXPECT_TRUE(seen.empty()) << "text set by the program";
  EXPECT_EQ(box.Text(), "COM 1");

  box.SetFocus();
  // Position 5 is the end of "COM 1", so the typed x gives "COM 1x".
  SendMessageW(EditOf(box), EM_SETSEL, 5, 5);
  // The character is sent, not posted, so the edit handles it before SendMessageW returns and the
  // event count can be checked at once.
  SendMessageW(EditOf(box), WM_CHAR, L'x', 1);
  ASSERT_EQ(seen.size(), 1U) << "one typed character";
  EXPECT_EQ(seen.back(), "COM 1x");

  // Return goes through the queue like a typed key and must add no entry, leaving the count at
  // one.
  TypeKey(EditOf(box), VK_RETURN);
  EXPECT_EQ(seen.size(), 1U) << "Return";

  // Setting the text back to an item's text selects that item, index 0, so the Down arrow has an
  // item to move on from.
  box.SetText("COM 1");
  SendMessageW(EditOf(box), WM_KEYDOWN, VK_DOWN, 1);
  ASSERT_EQ(seen.size(), 2U) << "a choice by arrow key";
  // The entry is compared with Text() and not with a literal, so the handler must see the new
  // choice, not the text from before the key.
  EXPECT_EQ(seen.back(), box.Text()) << "the handler reads the chosen text";
}

TEST_F(ControlsTest, PortBoxSelectsTheItemItsTextWasSetToAndTheArrowKeysGoOnFromIt) {
  platform::TComboBox box(&form, 240, 152, 81, 24);
  std::vector<std::string> seen;
  ShowPortBox(box, seen);
  box.SetFocus();
  // A text that is no item (letter case counts) leaves no item selected.
  for (const auto& [set, selected] : {std::pair{"COM 3", 2}, std::pair{"com 2", -1}, std::pair{"COM 9", -1},
                                      std::pair{"COM 1", 0}}) {
    // "COM 3" selects index 2. "com 2" differs only in case and "COM 9" is no item, so both leave
    // -1. "COM 1" brings back index 0.
    box.SetText(set);
    // The text stays as set even when it matches no item.
    EXPECT_EQ(box.Text(), set);
    EXPECT_EQ(SendMessageW(WindowOf(box), CB_GETCURSEL, 0, 0), selected) << set;
  }
  EXPECT_TRUE(seen.empty()) << "text set by the program";
  struct Move {
    const char* set;
    WPARAM key;
    const char* chosen;
  };
  // Each key moves from the item just set, not from an earlier choice: Down from COM 1 gives COM
  // 2, Down from COM 3 gives COM 4, and Up from COM 3 gives COM 2.
  for (const Move& move : {Move{"COM 1", VK_DOWN, "COM 2"}, Move{"COM 3", VK_DOWN, "COM 4"}, Move{"COM 3", VK_UP, "COM 2"}}) {
    // The log is cleared per case, so each case counts only the single event its key causes.
    seen.clear();
    box.SetText(move.set);
    SendMessageW(EditOf(box), WM_KEYDOWN, move.key, 1);
    ASSERT_EQ(seen.size(), 1U) << move.set;
    EXPECT_EQ(seen.back(), move.chosen) << "after " << move.set;
  }
}

TEST_F(ControlsTest, PortBoxHintIsAskedForEachTimeTheTipShows) {
  platform::TComboBox box(&form, 240, 152, 81, 24);
  std::string state = "první";
  // The hint reads state when it is asked for, not when it is set, so a later change of state
  // shows in the next tip.
  box.OnHint = [&] { return "Stav: " + state; };
  // Builds a TTN_GETDISPINFOW notification as a tooltip sends it, with the tool's window as
  // idFrom, and sends it to the form. The form is expected to fill lpszText from OnHint.
  const auto askTip = [&](HWND tool) {
    NMTTDISPINFOW tip{};
    // No tooltip window is named, so the form has to find the tool from idFrom alone.
    tip.hdr.hwndFrom = nullptr;
    tip.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
    tip.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(WindowOf(form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    // An lpszText left unfilled reads as empty text, so a missing answer fails the comparison
    // instead of reading through a null pointer.
    return platform::Utf8Text(tip.lpszText != nullptr ? tip.lpszText : L"");
  };
  EXPECT_EQ(askTip(WindowOf(box)), "Stav: první");
  state = "druhý";
  // The edit child is asked about as the tool, so a pointer over the box's edit gets the box's
  // hint too.
  EXPECT_EQ(askTip(EditOf(box)), "Stav: druhý") << "over the box's edit";
}

TEST_F(ControlsTest, ProgressBarShowsTheRangeAndPositionItsRuleKeeps) {
  platform::TProgressBar bar(&form, 152, 80, 150, 16);
  const auto shown = [&] { return static_cast<int>(SendMessageW(WindowOf(bar), PBM_GETPOS, 0, 0)); };
  // Position 80 is set first. SetRange(0, 50) must then clamp it to 50, in the control as well as
  // in the bar.
  bar.SetPosition(80);
  bar.SetRange(0, 50);
  EXPECT_EQ(shown(), 50) << "clamped by a range change";
  bar.SetRange(0, 4);
  bar.SetStep(1);
  // SetRange(0, 4) clamps the position to 4 as above. One step of 1 takes it past the maximum of
  // 4, and the position read back is 1.
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 1) << "wrapped past the maximum";
  EXPECT_EQ(shown(), 1);
  // A minimum of 5 above a maximum of 2 leaves the range 5 to 5, which moves the position from 1
  // up to 5.
  bar.SetRange(5, 2);
  EXPECT_EQ(bar.Max(), 5) << "an inverted range leaves only its minimum";
  // PBM_GETRANGE with FALSE returns the high limit, so the control itself must hold 5 too.
  EXPECT_EQ(static_cast<int>(SendMessageW(WindowOf(bar), PBM_GETRANGE, FALSE, 0)), 5);
  EXPECT_EQ(shown(), 5);
}

TEST_F(ControlsTest, CalendarRefusesDatesOutsideItsRangeAndKeepsItsSelection) {
  platform::TMonthCalendar calendar(&form, 280, 176, 183, 153, platform::FirstCalendarDay, platform::LastCalendarDay);
  // A date inside the range, kept as the selection that each refused date must leave in place.
  const int day = platform::EncodeDate(2026, 12, 17);
  calendar.SetDate(day);
  EXPECT_EQ(calendar.Date(), day);
  // One day before the first, one day after the last, and the day number 0.
  for (const int outside : {platform::FirstCalendarDay - 1, platform::LastCalendarDay + 1, 0}) {
    EXPECT_THROW(calendar.SetDate(outside), platform::CalendarRangeError) << outside;
    EXPECT_EQ(calendar.Date(), day);
  }
  // Both ends of the range are accepted, so it is inclusive.
  calendar.SetDate(platform::FirstCalendarDay);
  EXPECT_EQ(calendar.Date(), platform::FirstCalendarDay);
  calendar.SetDate(platform::LastCalendarDay);
  EXPECT_EQ(calendar.Date(), platform::LastCalendarDay);
}

TEST_F(ControlsTest, TimePickerGivesBackTheTimeOfDayItWasGiven) {
  platform::TDateTimePicker picker(&form, 136, 248, 89, 24);
  for (const platform::ClockTime time : {platform::ClockTime{0, 0, 0, 0}, platform::ClockTime{9, 5, 0, 0},
                                         platform::ClockTime{13, 5, 7, 0}, platform::ClockTime{23, 59, 59, 0},
                                         platform::ClockTime{12, 0, 0, 250}}) {
    const double value = platform::EncodeTime(time.Hour, time.Minute, time.Second, time.Millisecond);
    // A date part is dropped: only the time of day is kept.
    picker.SetTime(platform::FirstCalendarDay + 5 + value);
    // The value goes through DecodeTime into a ClockTime, so hours, minutes, seconds and the 250
    // ms case are each compared.
    EXPECT_EQ(platform::DecodeTime(picker.Time()), time) << time.Hour << ":" << time.Minute << ":" << time.Second;
  }
  // DTS_TIMEFORMAT makes the picker show and edit a time rather than a date.
  EXPECT_NE(GetWindowLongPtrW(WindowOf(picker), GWL_STYLE) & DTS_TIMEFORMAT, 0);
}

std::string ShownText(HWND list, int item, int subItem) {
  wchar_t buffer[256] = L"";
  LVITEMW request{};
  request.iSubItem = subItem;
  request.pszText = buffer;
  request.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
  return platform::Utf8Text(buffer);
}

// Reads the header text of column col, which the grid shows from row 0.
std::string HeaderText(HWND list, int col) {
  wchar_t buffer[256] = L"";
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = buffer;
  column.cchTextMax = 256;
  SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
  return platform::Utf8Text(buffer);
}

TEST_F(ControlsTest, GridShowsRowZeroAsHeaderAndTheOtherRowsAsItsLines) {
  platform::TStringGrid grid(&form, 56, 32, 449, 305);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  HWND list = WindowOf(grid);
  // Five rows less the header row leave four list lines.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);

  grid.SetColCount(6);
  // The width is checked on column 5, which only SetColCount(6) created. So the default width has
  // to apply to columns added before it was set.
  grid.SetDefaultColWidth(70);
  {
    // All cell and row changes are made while the Update object lives. The checks after its scope
    // show they reached the list view by the time it ended.
    const platform::TStringGrid::Update batch(grid);
    grid.SetCells(0, 0, "Datum");
    grid.SetCells(5, 0, "Snimac4");
    // Three rows are the header plus two lines, so row 2 exists when column 5 of it is set.
    grid.SetRowCount(3);
    grid.SetCells(0, 1, "17.12.2026");
    // The text has characters outside ASCII, so the UTF-8 round trip through the list view is
    // checked.
    grid.SetCells(5, 2, "−12,5 °C");
  }
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(HeaderText(list, 0), "Datum");
  EXPECT_EQ(HeaderText(list, 5), "Snimac4");
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 5, 0), 70);
  EXPECT_EQ(ShownText(list, 0, 0), "17.12.2026");
  EXPECT_EQ(ShownText(list, 1, 5), "−12,5 °C");
  EXPECT_EQ(grid.Cells(5, 2), "−12,5 °C");

  // Rows cut off lose their texts.
  grid.SetRowCount(2);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cells(5, 2), "");
  EXPECT_EQ(grid.Cells(0, 1), "17.12.2026");
  // Column 6 is past the last of six columns (0 to 5), so Cells throws std::out_of_range.
  EXPECT_THROW((void)grid.Cells(6, 1), std::out_of_range);
}

TEST_F(ControlsTest, GridCellsCannotBeEditedInPlace) {
  platform::TStringGrid grid(&form, 56, 32, 449, 305);
  EXPECT_EQ(GetWindowLongPtrW(WindowOf(grid), GWL_STYLE) & LVS_EDITLABELS, 0);
  // LVM_EDITLABELW returns the in-place editor's handle, so 0 means no editor opened even when it
  // is asked for.
  EXPECT_EQ(SendMessageW(WindowOf(grid), LVM_EDITLABELW, 0, 0), 0);
}

TEST_F(ControlsTest, LabelSizesItselfToItsTextAndFont) {
  platform::TLabel label(&form, 144, 24, "NASTAVENÍ LOGGERU");
  const RECT small = testsupport::ScreenRect(WindowOf(label));
  // A larger bold font must widen the label and make it at least 16 pixels high.
  label.SetFont(platform::Font{platform::FontFace::Arial, 16, platform::FontStyle::Bold});
  const RECT large = testsupport::ScreenRect(WindowOf(label));
  EXPECT_GT(large.right - large.left, small.right - small.left);
  EXPECT_GE(large.bottom - large.top, 16);
  label.SetCaption("N");
  const RECT one = testsupport::ScreenRect(WindowOf(label));
  // A single letter must take under a quarter of the width of the 17-letter caption.
  EXPECT_LT(one.right - one.left, (large.right - large.left) / 4);
  label.SetCaption("");
  const RECT empty = testsupport::ScreenRect(WindowOf(label));
  // An empty caption shrinks the width to 0, while the next check keeps the left edge where it
  // was.
  EXPECT_EQ(empty.right - empty.left, 0);
  EXPECT_EQ(label.Caption(), "");
  EXPECT_EQ(empty.left, one.left) << "the label keeps its place";
}

TEST_F(ControlsTest, FormKeepsItsDesignedOuterSizeAndPositionAndPlacesControlsOnItsClientArea) {
  PlainForm settings("NASTAVENÍ", 194, 178, 544, 375);
  platform::TButton button(&settings, 16, 304, 209, 33, "ZAPSAT DO LOGGERU");
  // Measured before Show, so the designed outer size and position hold while the form is still
  // hidden.
  const RECT hidden = testsupport::ScreenRect(WindowOf(settings));
  EXPECT_EQ(hidden.left, 194);
  EXPECT_EQ(hidden.top, 178);
  EXPECT_EQ(hidden.right - hidden.left, 544);
  EXPECT_EQ(hidden.bottom - hidden.top, 375);
  settings.Show();
  // The 300 ms after Show let the system place and frame the window before its size is measured
  // again.
  testsupport::PumpFor(300ms);
  const RECT shown = testsupport::ScreenRect(WindowOf(settings));
  EXPECT_EQ(shown.right - shown.left, 544);
  EXPECT_EQ(shown.bottom - shown.top, 375);
  EXPECT_EQ(settings.Caption(), "NASTAVENÍ");

  // The button's designed left and top are client coordinates. Converted to screen coordinates,
  // they give where its corner must be.
  POINT corner{16, 304};
  ClientToScreen(WindowOf(settings), &corner);
  const RECT placed = testsupport::ScreenRect(WindowOf(button));
  EXPECT_EQ(placed.left, corner.x);
  EXPECT_EQ(placed.top, corner.y);
  EXPECT_EQ(placed.right - placed.left, 209);
  EXPECT_EQ(placed.bottom - placed.top, 33);
}

TEST_F(ControlsTest, PortBoxKeepsItsDesignedHeightWhenClosed) {
  platform::TComboBox box(&form, 240, 152, 81, 24);
  // A bold 13-point font must not change the closed box's designed 81 by 24.
  box.SetFont(platform::Font{platform::FontFace::Arial, 13, platform::FontStyle::Bold});
  const RECT closed = testsupport::ScreenRect(WindowOf(box));
  EXPECT_EQ(closed.right - closed.left, 81);
  EXPECT_EQ(closed.bottom - closed.top, 24);
}

TEST_F(ControlsTest, HiddenControlsAreNotVisibleWhateverTheirForm) {
  platform::TButton button(&form, 152, 288, 155, 41, "ULOŽIT  DATA");
  // Visible() reports the control's own state, so it is true while its form is still hidden.
  EXPECT_TRUE(button.Visible()) << "on a hidden form";
  button.Hide();
  EXPECT_FALSE(button.Visible());
  form.Show();
  // Showing the form does not bring back a control that was hidden.
  EXPECT_FALSE(button.Visible());
  button.Show();
  EXPECT_TRUE(button.Visible());
}

TEST_F(ControlsTest, ColouredButtonIsDrawnByTheProgramAndStillClicks) {
  platform::TButton button(&form, 16, 304, 209, 33, "ZAPSAT DO LOGGERU");
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  // Setting a text colour switches the button to owner drawing. BS_TYPEMASK separates the type
  // bits from the other style bits.
  button.SetTextColour(platform::colors::clYellow);
  EXPECT_EQ(GetWindowLongPtrW(WindowOf(button), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  // Owner drawing must not cost the click: BM_CLICK still runs OnClick once.
  SendMessageW(WindowOf(button), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, EditTakesTextOfAnyLength) {
  platform::TEdit edit(&form, 352, 136, 57, 24, "60");
  // A long text set by the program, and one more typed character after it, must both be kept
  // whole.
  const std::string longText(70000, '7');
  edit.SetText(longText);
  EXPECT_EQ(edit.Text(), longText);
  SendMessageW(WindowOf(edit), WM_CHAR, L'8', 1);
  // Only the length is checked, so where the caret puts the '8' does not matter.
  EXPECT_EQ(edit.Text().size(), 70001U) << "typing past the text set";
}

TEST_F(ControlsTest, CheckBoxKeepsItsState) {
  platform::TCheckBox box(&form, 72, 64, 97, 17, "SNIMAČ  1");
  EXPECT_FALSE(box.Checked());
  box.SetChecked(true);
  EXPECT_TRUE(box.Checked());
  // A click by the user toggles the box from ticked back to cleared.
  SendMessageW(WindowOf(box), BM_CLICK, 0, 0);
  EXPECT_FALSE(box.Checked()) << "a click by the user";
}

TEST_F(ControlsTest, ContextMenuEntryRunsItsHandlerOnlyWhenEnabled) {
  platform::TStringGrid grid(&form, 56, 32, 449, 305);
  // The menu entry is attached to the grid, so a context menu asked for over the grid shows it.
  platform::TMenuItem item(grid, "Otevřít v grafu");
  int clicks = 0;
  item.OnClick = [&] { ++clicks; };
  form.Show();
  testsupport::PumpFor(100ms);
  // The menu is up while the right button's message is served: choose its first entry from a timer.
  const auto openAndChoose = [&] {
    // The timer fires from inside the menu's own loop. It kills itself first so it runs once, then
    // injects Down to reach the first entry and Return to choose it.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
      KillTimer(nullptr, timer);
      keybd_event(VK_DOWN, 0, 0, 0);
      keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_RETURN, 0, 0, 0);
      keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    });
    // lParam -1 asks for the menu as from the keyboard, with no mouse point. SendMessageW returns
    // only after the menu has closed, so clicks can be read right after.
    SendMessageW(WindowOf(form), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowOf(grid)), -1);
  };
  // With the entry disabled, the same keys must not run its handler, so clicks stays at 0.
  item.SetEnabled(false);
  openAndChoose();
  EXPECT_EQ(clicks, 0);
  item.SetEnabled(true);
  openAndChoose();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
