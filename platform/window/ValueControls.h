#pragma once
// The controls that hold a value the user enters or reads: check box, one-line edit, time picker,
// month calendar and string grid, placed in pixels on their form's client area like those of
// Controls.h. Texts are UTF-8. Unlike the combo box's, the OnChange of the check box, the edit, the
// time picker and the calendar runs after every change of the value, by the user or the program,
// so that what is derived from the value follows it.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/window/Controls.h"

namespace platform {

class TCheckBox : public TControl {
public:
  TCheckBox(TForm* form, int left, int top, int width, int height, std::string_view caption);
  [[nodiscard]] bool Checked() const;
  void SetChecked(bool checked);
  std::function<void()> OnChange;
};

// A one-line edit with no length limit.
class TEdit : public TControl {
public:
  TEdit(TForm* form, int left, int top, int width, int height, std::string_view text);
  [[nodiscard]] std::string Text() const;
  void SetText(std::string_view text);
  std::function<void()> OnChange;
};

// A time of day, edited field by field (typed digits or up and down arrows), shown as h:mm:ss. One
// Tab stop: Tab and Shift+Tab leave the picker; the arrow keys move between its fields.
class TDateTimePicker : public TControl {
public:
  TDateTimePicker(TForm* form, int left, int top, int width, int height);
  // The time of day as a fraction of a day.
  [[nodiscard]] double Time() const;
  // Keeps only the time of day of the value, to the millisecond.
  void SetTime(double value);
  std::function<void()> OnChange;
};

// What a month calendar raises for a date outside its earliest and latest date.
class CalendarRangeError : public std::out_of_range {
public:
  using std::out_of_range::out_of_range;
};

// The calendar's check before a date is selected: CalendarRangeError, naming the three dates, for a
// day outside first to last.
void CheckCalendarRange(int day, int first, int last);

// A month calendar with one selected date, between an earliest and a latest date (day numbers).
class TMonthCalendar : public TControl {
public:
  TMonthCalendar(TForm* form, int left, int top, int width, int height, int minDay, int maxDay);
  // The selected date as a day number.
  [[nodiscard]] int Date() const;
  // Selects a date; one outside the range raises CalendarRangeError and changes nothing.
  void SetDate(int day);
  std::function<void()> OnChange;
};

// A grid of text cells with one fixed row (row 0, the header) and no fixed column, read-only, all in
// the grid's font. Row counts include the fixed row; a new grid has 5 columns and 5 rows. Rows cut off
// by a smaller RowCount lose their texts.
class TStringGrid : public TControl {
public:
  TStringGrid(TForm* form, int left, int top, int width, int height);
  [[nodiscard]] int ColCount() const;
  void SetColCount(int count);
  [[nodiscard]] int RowCount() const;
  void SetRowCount(int count);
  void SetDefaultColWidth(int width);
  // A cell's text as shown: bytes that are no UTF-8 read back as U+FFFD, on every system.
  [[nodiscard]] std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);
  // The width of one column in pixels (the others keep theirs).
  void SetColWidth(int col, int width);
  // The texts of a column's cells below the fixed row: on the left (the start) or on the right.
  void SetColRightAligned(int col, bool right);
  // The colour of one cell's text; cells start in the grid's text colour. Kept with the cell until
  // the cell is cut off by a smaller count.
  void SetCellColour(int col, int row, Colour colour);

  // Holds the view back while many rows change, and lets it show them all at once at the end, also
  // when the changes end with an exception.
  class Update {
  public:
    explicit Update(TStringGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
    ~Update() { grid_.EndUpdate(); }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

  private:
    TStringGrid& grid_;
  };

private:
  void BeginUpdate();
  void EndUpdate();
};

}  // namespace platform
