/*
 * Qt backend of the value controls: check box, one-line edit, time picker, month calendar and
 * string grid. Each constructor makes its widget as a child of the form's window and hands it to a
 * NativeControl. It then sets the geometry and connects the widget's change signal to OnChange
 * through RunHandler. Dates travel as day numbers and times as fractions of a day, through the
 * DateTime functions. For the grid, GridModel shows GridCells to the view one row down, because
 * cell row 0 is the header. It announces each change unless an update batch is open, and
 * CellPainter draws every cell as GridCells::Drawing decides.
 */
#include "platform/window/ValueControls.h"

#include <limits>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/clock/DateTime.h"
#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

// Converts through CalendarDate; DayOfDate below is the reverse.
QDate DateOfDay(int day) {
  const CalendarDate date = DecodeDate(day);
  return {date.Year, date.Month, date.Day};
}

int DayOfDate(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }

// Draws a cell as the grid's cells say (GridCells::Drawing).
class CellPainter : public QStyledItemDelegate {
public:
  CellPainter(const GridCells& cells, QObject* parent) : QStyledItemDelegate(parent), cells_(cells) {}

  // initStyleOption fills in the cell's rect, font, palette and selection state. Model row r is
  // cell row r + 1. The highlight is filled before the text, and save/restore keeps the pen and
  // font from carrying over to the next cell. TextDontClip lets long text run past the inset rect.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    const CellDrawing cell =
        cells_.Drawing(index.column(), index.row() + 1, look.state.testFlag(QStyle::State_Selected),
                       ColourOf(look.palette.text().color()), ColourOf(look.palette.highlightedText().color()));
    if (cell.Selected) painter->fillRect(look.rect, look.palette.highlight());
    painter->save();
    painter->setFont(look.font);
    painter->setPen(ToQColor(cell.Ink));
    painter->drawText(look.rect.adjusted(CellDrawing::LeftInset, 0, -CellDrawing::RightInset, 0),
                      (cell.Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip,
                      FromUtf8(cell.Text));
    painter->restore();
  }

private:
  // Each component is 0 to 255 and fits a byte; alpha is dropped.
  static Colour ColourOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
  }

  const GridCells& cells_;
};

}  // namespace

TCheckBox::TCheckBox(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(std::make_unique<NativeControl>(new QCheckBox(FromUtf8(caption), WindowOf(form)))) {
  auto& box = WidgetOf<QCheckBox>(*this);
  box.setGeometry(left, top, width, height);
  // toggled fires on every change of state, also when SetChecked changes it.
  QObject::connect(&box, &QCheckBox::toggled, &box, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

bool TCheckBox::Checked() const { return WidgetOf<QCheckBox>(*this).isChecked(); }

void TCheckBox::SetChecked(bool checked) { WidgetOf<QCheckBox>(*this).setChecked(checked); }

TEdit::TEdit(TForm* form, int left, int top, int width, int height, std::string_view text)
    : TControl(std::make_unique<NativeControl>(new QLineEdit(FromUtf8(text), WindowOf(form)))) {
  auto& edit = WidgetOf<QLineEdit>(*this);
  edit.setGeometry(left, top, width, height);
  // Qt's default limit is 32767 characters, so the edit is given the largest int instead.
  edit.setMaxLength(std::numeric_limits<int>::max());
  // textChanged also fires for SetText, unlike textEdited.
  QObject::connect(&edit, &QLineEdit::textChanged, &edit, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

std::string TEdit::Text() const { return WidgetOf<QLineEdit>(*this).text().toStdString(); }

void TEdit::SetText(std::string_view text) { WidgetOf<QLineEdit>(*this).setText(FromUtf8(text)); }

TDateTimePicker::TDateTimePicker(TForm* form, int left, int top, int width, int height)
    : TControl(std::make_unique<NativeControl>(new TimePickerWidget(WindowOf(form)))) {
  auto& picker = WidgetOf<TimePickerWidget>(*this);
  picker.setGeometry(left, top, width, height);
  // The hour is shown without a leading zero, while minutes and seconds always have two digits.
  picker.setDisplayFormat(QStringLiteral("h:mm:ss"));
  QObject::connect(&picker, &QTimeEdit::timeChanged, &picker, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

// Milliseconds are passed on, although the display shows only whole seconds.
double TDateTimePicker::Time() const {
  const QTime shown = WidgetOf<TimePickerWidget>(*this).time();
  return EncodeTime(shown.hour(), shown.minute(), shown.second(), shown.msec());
}

void TDateTimePicker::SetTime(double value) {
  const ClockTime clock = DecodeTime(value);
  WidgetOf<TimePickerWidget>(*this).setTime(QTime(clock.Hour, clock.Minute, clock.Second, clock.Millisecond));
}

// Calling QWidget's version skips QDateTimeEdit's, which moves between the fields, so Tab moves
// focus out of the picker.
bool TimePickerWidget::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

namespace {

// The calendar's month arrows are the style's own pictures, alike on every desktop as the rest of the
// program's look. Looking them up in the desktop's icon theme first goes through every folder of the
// theme under several names when the theme's cache is out of date: most of the program's start.
QCalendarWidget* NewCalendarWithTheStylesArrows(QWidget* parent) {
  // The old setting is put back at once, so only this widget is made without the desktop's
  // settings.
  const bool desktopAware = QGuiApplication::desktopSettingsAware();
  QGuiApplication::setDesktopSettingsAware(false);
  auto* calendar = new QCalendarWidget(parent);
  QGuiApplication::setDesktopSettingsAware(desktopAware);
  return calendar;
}

}  // namespace

TMonthCalendar::TMonthCalendar(TForm* form, int left, int top, int width, int height, int minDay, int maxDay)
    : TControl(std::make_unique<NativeControl>(NewCalendarWithTheStylesArrows(WindowOf(form)))) {
  auto& calendar = WidgetOf<QCalendarWidget>(*this);
  calendar.setGeometry(left, top, width, height);
  // Both range ends go through DateOfDay, so they are the same kind of day numbers that Date
  // returns.
  calendar.setDateRange(DateOfDay(minDay), DateOfDay(maxDay));
  calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // Short day names do not fit columns of a 183-pixel calendar.
  calendar.setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  // selectionChanged also fires when SetDate changes the selection.
  QObject::connect(&calendar, &QCalendarWidget::selectionChanged, &calendar, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

int TMonthCalendar::Date() const { return DayOfDate(WidgetOf<QCalendarWidget>(*this).selectedDate()); }

// The day is checked against the calendar's own earliest and latest dates before any selection is
// made.
void TMonthCalendar::SetDate(int day) {
  auto& calendar = WidgetOf<QCalendarWidget>(*this);
  CheckCalendarRange(day, DayOfDate(calendar.minimumDate()), DayOfDate(calendar.maximumDate()));
  calendar.setSelectedDate(DateOfDay(day));
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // Row 0 is shown as the header.
  return parent.isValid() ? 0 : cells_.Rows() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cells_.Columns(); }

// Only display text comes from here; colour and alignment are read straight from the cells by
// CellPainter. For example, view row 0 shows cell row 1.
QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return FromUtf8(cells_.Cell(index.column(), index.row() + 1));
}

// Only horizontal headers in range get text, taken from cell row 0.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= cells_.Columns()) return {};
  return FromUtf8(cells_.Cell(section, 0));
}

// Cells are enabled and selectable but not editable.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A count below 1, or the same count, is ignored. A column change resets the whole model, but
// inside a batch the batch's own reset covers it.
void GridModel::SetColumns(int columns) {
  if (columns < 1 || columns == cells_.Columns()) return;
  if (!cells_.Updating()) beginResetModel();
  cells_.SetColumns(columns);
  if (!cells_.Updating()) endResetModel();
}

// Model rows are cell rows minus one. Going from 5 cell rows (model 0 to 3) to 8 inserts model
// rows 4 to 6, that is current - 1 to rows - 2. Going from 5 to 3 removes model rows 2 to 3, that
// is rows - 1 to current - 2.
void GridModel::SetRows(int rows) {
  const int current = cells_.Rows();
  if (rows < 1 || rows == current) return;
  if (cells_.Updating()) {
    cells_.SetRows(rows);
  } else if (rows > current) {
    beginInsertRows({}, current - 1, rows - 2);
    cells_.SetRows(rows);
    endInsertRows();
  } else {
    beginRemoveRows({}, rows - 1, current - 2);
    cells_.SetRows(rows);
    endRemoveRows();
  }
}

// Row 0 changes the header section, and any other row changes model row row - 1.
void GridModel::SetCell(int col, int row, std::string_view text) {
  cells_.SetCell(col, row, text);
  if (cells_.Updating()) return;
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex changed = index(row - 1, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
  }
}

// A colour in row 0 is stored but not announced, because header sections are not drawn by
// CellPainter.
void GridModel::SetCellColour(int col, int row, Colour colour) {
  cells_.SetColour(col, row, colour);
  if (cells_.Updating() || row == 0) return;
  const QModelIndex changed = index(row - 1, col);
  emit dataChanged(changed, changed, {Qt::ForegroundRole});
}

// Nothing is announced when the cells report no change. Otherwise every model row of the column, 0
// to Rows() - 2, is marked; a grid with only the header row has none.
void GridModel::SetRightAligned(int col, bool right) {
  if (!cells_.SetRightAligned(col, right)) return;
  if (!cells_.Updating() && cells_.Rows() > 1) {
    emit dataChanged(index(0, col), index(cells_.Rows() - 2, col), {Qt::TextAlignmentRole});
  }
}

// A nested begin is ignored, so only the outermost pair resets the model. The reset starts before
// the cells are marked as updating.
void GridModel::BeginUpdate() {
  if (cells_.Updating()) return;
  beginResetModel();
  cells_.BeginUpdate();
}

// The reset ends only when cells_.EndUpdate reports the close of the outermost batch.
void GridModel::EndUpdate() {
  if (!cells_.EndUpdate()) return;
  endResetModel();
}

// The delegate is parented to the view and reads the model's cells directly. Rows and the header
// are 24 pixels high, and columns start at 64 pixels, which the user can resize.
GridWidget::GridWidget(QWidget* parent) : QTableView(parent) {
  setModel(&model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new CellPainter(model_.Cells(), this));
  verticalHeader()->hide();  // no fixed column
  verticalHeader()->setDefaultSectionSize(24);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setFixedHeight(24);
  horizontalHeader()->setDefaultSectionSize(64);
}

void GridWidget::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // Qt's header keeps a font of its own; the fixed row is drawn in the grid's font like the others.
  if (event->type() == QEvent::FontChange) horizontalHeader()->setFont(font());
}

TStringGrid::TStringGrid(TForm* form, int left, int top, int width, int height)
    : TControl(std::make_unique<NativeControl>(new GridWidget(WindowOf(form)))) {
  // The widget already holds its model and delegate, so only the geometry is left to set.
  Native().Widget().setGeometry(left, top, width, height);
}

int TStringGrid::ColCount() const { return WidgetOf<GridWidget>(*this).Model().Cells().Columns(); }

void TStringGrid::SetColCount(int count) { WidgetOf<GridWidget>(*this).Model().SetColumns(count); }

int TStringGrid::RowCount() const { return WidgetOf<GridWidget>(*this).Model().Cells().Rows(); }

void TStringGrid::SetRowCount(int count) { WidgetOf<GridWidget>(*this).Model().SetRows(count); }

// This applies only to sections whose size has not been set on its own, such as by SetColWidth.
void TStringGrid::SetDefaultColWidth(int width) {
  WidgetOf<GridWidget>(*this).horizontalHeader()->setDefaultSectionSize(width);
}

std::string TStringGrid::Cells(int col, int row) const {
  return WidgetOf<GridWidget>(*this).Model().Cells().Cell(col, row);
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  WidgetOf<GridWidget>(*this).Model().SetCell(col, row, text);
}

// This sets the width of one column in pixels.
void TStringGrid::SetColWidth(int col, int width) {
  WidgetOf<GridWidget>(*this).horizontalHeader()->resizeSection(col, width);
}

void TStringGrid::SetColRightAligned(int col, bool right) {
  WidgetOf<GridWidget>(*this).Model().SetRightAligned(col, right);
}

void TStringGrid::SetCellColour(int col, int row, Colour colour) {
  WidgetOf<GridWidget>(*this).Model().SetCellColour(col, row, colour);
}

// This must be paired with EndUpdate. Nested pairs count as one batch, and the view sees
// everything at the outermost end.
void TStringGrid::BeginUpdate() { WidgetOf<GridWidget>(*this).Model().BeginUpdate(); }

void TStringGrid::EndUpdate() { WidgetOf<GridWidget>(*this).Model().EndUpdate(); }

}  // namespace platform
