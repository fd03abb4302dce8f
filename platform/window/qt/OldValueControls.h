#pragma once
// The controls that hold a value the user enters or reads: check box, one-line edit, time picker,
// month calendar and string grid, placed in pixels on their form's client area like those of
// Controls.h. Texts are UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>

namespace platform {

class TCheckBox : public QCheckBox {
public:
  TCheckBox(QWidget* form, int left, int top, int width, int height, std::string_view caption);
  [[nodiscard]] bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
};

// A one-line edit with no length limit.
class TEdit : public QLineEdit {
public:
  TEdit(QWidget* form, int left, int top, int width, int height, std::string_view text);
  [[nodiscard]] std::string Text() const;
  void SetText(std::string_view text);
};

// A time of day, edited field by field (typed digits or up and down arrows), shown as h:mm:ss.
class TDateTimePicker : public QTimeEdit {
public:
  TDateTimePicker(QWidget* form, int left, int top, int width, int height);
  // The time of day as a fraction of a day.
  [[nodiscard]] double Time() const;
  // Keeps only the time of day of the value, to the millisecond.
  void SetTime(double value);

protected:
  // One Tab stop: Tab and Shift+Tab leave the picker instead of walking its hour, minute and second
  // fields; the arrow keys still move between them.
  bool focusNextPrevChild(bool next) override;
};

// What a month calendar raises for a date outside its earliest and latest date.
class CalendarRangeError : public std::out_of_range {
public:
  using std::out_of_range::out_of_range;
};

// A month calendar with one selected date, between an earliest and a latest date (day numbers).
class TMonthCalendar : public QCalendarWidget {
public:
  TMonthCalendar(QWidget* form, int left, int top, int width, int height, int minDay, int maxDay);
  // The selected date as a day number.
  [[nodiscard]] int Date() const;
  // Selects a date; one outside the range raises CalendarRangeError and changes nothing.
  void SetDate(int day);
};

// The cell texts of a string grid; row 0 is the fixed row, shown as the column headers.
class GridCells : public QAbstractTableModel {
public:
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  [[nodiscard]] int Columns() const { return columns_; }
  [[nodiscard]] int Rows() const { return static_cast<int>(rows_.size()); }
  void SetColumns(int columns);
  void SetRows(int rows);
  [[nodiscard]] const QString& Cell(int col, int row) const;
  void SetCell(int col, int row, QString text);
  // Between the two, changes are not announced one by one; the end tells the view everything anew.
  void BeginUpdate();
  void EndUpdate();

private:
  bool updating_ = false;
  int columns_ = 5;
  std::vector<std::vector<QString>> rows_{5, std::vector<QString>(5)};
};

// A grid of text cells with one fixed row (row 0, the header) and no fixed column, read-only, all in
// the grid's font. Row counts include the fixed row. Rows cut off by a smaller RowCount lose their texts.
class TStringGrid : public QTableView {
public:
  TStringGrid(QWidget* form, int left, int top, int width, int height);
  [[nodiscard]] int ColCount() const { return cells_.Columns(); }
  void SetColCount(int count) { cells_.SetColumns(count); }
  [[nodiscard]] int RowCount() const { return cells_.Rows(); }
  void SetRowCount(int count) { cells_.SetRows(count); }
  void SetDefaultColWidth(int width);
  [[nodiscard]] std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);

  // Holds the view back while many rows change, and lets it show them all at once at the end, also
  // when the changes end with an exception.
  class Update {
  public:
    explicit Update(TStringGrid& grid) : cells_(grid.cells_) { cells_.BeginUpdate(); }
    ~Update() { cells_.EndUpdate(); }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

  private:
    GridCells& cells_;
  };

protected:
  void changeEvent(QEvent* event) override;

private:
  GridCells cells_;
};

}  // namespace platform
