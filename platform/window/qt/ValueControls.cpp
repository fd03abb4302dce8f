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

QDate DateOfDay(int day) {
  const CalendarDate date = DecodeDate(day);
  return {date.Year, date.Month, date.Day};
}

int DayOfDate(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }

std::string DateText(int day) {
  const CalendarDate date = DecodeDate(day);
  return std::to_string(date.Day) + "." + std::to_string(date.Month) + "." + std::to_string(date.Year);
}

// Draws a cell's text whole, 2 pixels from its left edge: a date in a column of 70 pixels must not
// be cut to an ellipsis.
class CellPainter : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    const bool selected = look.state.testFlag(QStyle::State_Selected);
    if (selected) painter->fillRect(look.rect, look.palette.highlight());
    painter->save();
    painter->setFont(look.font);
    const QVariant own = index.data(Qt::ForegroundRole);
    const QColor text = own.isValid() ? own.value<QColor>() : look.palette.text().color();
    painter->setPen(selected ? look.palette.highlightedText().color() : text);
    const Qt::Alignment side = index.data(Qt::TextAlignmentRole).toInt() == Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
    painter->drawText(look.rect.adjusted(2, 0, -3, 0), side | Qt::AlignVCenter | Qt::TextDontClip, look.text);
    painter->restore();
  }
};

}  // namespace

TCheckBox::TCheckBox(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(std::make_unique<NativeControl>(new QCheckBox(FromUtf8(caption), WindowOf(form)))) {
  auto& box = WidgetOf<QCheckBox>(*this);
  box.setGeometry(left, top, width, height);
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
  edit.setMaxLength(std::numeric_limits<int>::max());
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
  picker.setDisplayFormat(QStringLiteral("h:mm:ss"));
  QObject::connect(&picker, &QTimeEdit::timeChanged, &picker, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

double TDateTimePicker::Time() const {
  const QTime shown = WidgetOf<TimePickerWidget>(*this).time();
  return EncodeTime(shown.hour(), shown.minute(), shown.second(), shown.msec());
}

void TDateTimePicker::SetTime(double value) {
  const ClockTime clock = DecodeTime(value);
  WidgetOf<TimePickerWidget>(*this).setTime(QTime(clock.Hour, clock.Minute, clock.Second, clock.Millisecond));
}

bool TimePickerWidget::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

namespace {

// The calendar's month arrows are the style's own pictures, alike on every desktop as the rest of the
// program's look. Looking them up in the desktop's icon theme first goes through every folder of the
// theme under several names when the theme's cache is out of date: most of the program's start.
QCalendarWidget* NewCalendarWithTheStylesArrows(QWidget* parent) {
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
  calendar.setDateRange(DateOfDay(minDay), DateOfDay(maxDay));
  calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // Short day names do not fit columns of a 183-pixel calendar.
  calendar.setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  QObject::connect(&calendar, &QCalendarWidget::selectionChanged, &calendar, [this] {
    if (OnChange) RunHandler(OnChange);
  });
}

int TMonthCalendar::Date() const { return DayOfDate(WidgetOf<QCalendarWidget>(*this).selectedDate()); }

void TMonthCalendar::SetDate(int day) {
  auto& calendar = WidgetOf<QCalendarWidget>(*this);
  const int first = DayOfDate(calendar.minimumDate());
  const int last = DayOfDate(calendar.maximumDate());
  // Qt would quietly clamp the date; the calendar the program was written for refuses it.
  if (day < first || day > last) {
    throw CalendarRangeError("Date " + DateText(day) + " is outside the calendar's range " + DateText(first) +
                             " to " + DateText(last));
  }
  calendar.setSelectedDate(DateOfDay(day));
}

int GridCells::rowCount(const QModelIndex& parent) const {
  // Row 0 is shown as the header.
  return parent.isValid() ? 0 : Rows() - 1;
}

int GridCells::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GridCells::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto col = static_cast<std::size_t>(index.column());
  const auto row = static_cast<std::size_t>(index.row() + 1);
  switch (role) {
    case Qt::DisplayRole: return Cell(index.column(), index.row() + 1);
    case Qt::ForegroundRole:
      if (row < colours_.size() && col < colours_[row].size() && colours_[row][col].isValid()) return colours_[row][col];
      return {};
    case Qt::TextAlignmentRole:
      return col < rightAligned_.size() && rightAligned_[col] ? QVariant(static_cast<int>(Qt::AlignRight)) : QVariant();
    default: return {};
  }
}

QVariant GridCells::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
  return Cell(section, 0);
}

Qt::ItemFlags GridCells::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridCells::SetColumns(int columns) {
  if (columns < 1 || columns == columns_) return;
  if (!updating_) beginResetModel();
  columns_ = columns;
  for (std::vector<QString>& row : rows_) row.resize(static_cast<std::size_t>(columns));
  for (std::vector<QColor>& row : colours_) row.resize(static_cast<std::size_t>(columns));
  if (!updating_) endResetModel();
}

void GridCells::SetRows(int rows) {
  const int current = Rows();
  if (rows < 1 || rows == current) return;
  if (rows < current && colours_.size() > static_cast<std::size_t>(rows)) colours_.resize(static_cast<std::size_t>(rows));
  if (updating_) {
    rows_.resize(static_cast<std::size_t>(rows), std::vector<QString>(static_cast<std::size_t>(columns_)));
  } else if (rows > current) {
    beginInsertRows({}, current - 1, rows - 2);
    rows_.resize(static_cast<std::size_t>(rows), std::vector<QString>(static_cast<std::size_t>(columns_)));
    endInsertRows();
  } else {
    beginRemoveRows({}, rows - 1, current - 2);
    rows_.resize(static_cast<std::size_t>(rows));
    endRemoveRows();
  }
}

const QString& GridCells::Cell(int col, int row) const {
  return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
}

void GridCells::SetCell(int col, int row, QString text) {
  rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) = std::move(text);
  if (updating_) return;
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex changed = index(row - 1, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
  }
}

void GridCells::SetCellColour(int col, int row, QColor colour) {
  (void)Cell(col, row);  // throws for a cell outside the grid
  colours_.resize(rows_.size());
  for (std::vector<QColor>& line : colours_) line.resize(static_cast<std::size_t>(columns_));
  colours_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = colour;
  if (updating_ || row == 0) return;
  const QModelIndex changed = index(row - 1, col);
  emit dataChanged(changed, changed, {Qt::ForegroundRole});
}

void GridCells::SetRightAligned(int col, bool right) {
  if (col < 0 || col >= columns_) return;
  if (rightAligned_.size() <= static_cast<std::size_t>(col)) rightAligned_.resize(static_cast<std::size_t>(col) + 1);
  rightAligned_[static_cast<std::size_t>(col)] = right;
  if (!updating_ && Rows() > 1) emit dataChanged(index(0, col), index(Rows() - 2, col), {Qt::TextAlignmentRole});
}

void GridCells::BeginUpdate() {
  if (updating_) return;
  beginResetModel();
  updating_ = true;
}

void GridCells::EndUpdate() {
  if (!updating_) return;
  updating_ = false;
  endResetModel();
}

GridWidget::GridWidget(QWidget* parent) : QTableView(parent) {
  setModel(&cells_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new CellPainter(this));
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
  Native().Widget().setGeometry(left, top, width, height);
}

int TStringGrid::ColCount() const { return WidgetOf<GridWidget>(*this).Cells().Columns(); }

void TStringGrid::SetColCount(int count) { WidgetOf<GridWidget>(*this).Cells().SetColumns(count); }

int TStringGrid::RowCount() const { return WidgetOf<GridWidget>(*this).Cells().Rows(); }

void TStringGrid::SetRowCount(int count) { WidgetOf<GridWidget>(*this).Cells().SetRows(count); }

void TStringGrid::SetDefaultColWidth(int width) {
  WidgetOf<GridWidget>(*this).horizontalHeader()->setDefaultSectionSize(width);
}

std::string TStringGrid::Cells(int col, int row) const {
  return WidgetOf<GridWidget>(*this).Cells().Cell(col, row).toStdString();
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  WidgetOf<GridWidget>(*this).Cells().SetCell(col, row, FromUtf8(text));
}

void TStringGrid::SetColWidth(int col, int width) {
  WidgetOf<GridWidget>(*this).horizontalHeader()->resizeSection(col, width);
}

void TStringGrid::SetColRightAligned(int col, bool right) {
  WidgetOf<GridWidget>(*this).Cells().SetRightAligned(col, right);
}

void TStringGrid::SetCellColour(int col, int row, Colour colour) {
  WidgetOf<GridWidget>(*this).Cells().SetCellColour(col, row, ToQColor(colour));
}

void TStringGrid::BeginUpdate() { WidgetOf<GridWidget>(*this).Cells().BeginUpdate(); }

void TStringGrid::EndUpdate() { WidgetOf<GridWidget>(*this).Cells().EndUpdate(); }

}  // namespace platform
