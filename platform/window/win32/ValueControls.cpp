// Check boxes, the edit, the time picker, the month calendar and the grid: the system's own controls.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/clock/DateTime.h"
#include "platform/window/Dialogs.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

SYSTEMTIME SystemDate(int day) {
  const CalendarDate date = DecodeDate(day);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.Year);
  time.wMonth = static_cast<WORD>(date.Month);
  time.wDay = static_cast<WORD>(date.Day);
  return time;
}

std::string DateText(int day) {
  const CalendarDate date = DecodeDate(day);
  return std::to_string(date.Day) + "." + std::to_string(date.Month) + "." + std::to_string(date.Year);
}

struct CalendarRange {
  int First = 0;
  int Last = 0;
};

// The grid's cells, row 0 the header; the list view shows rows 1 on and asks for their texts.
struct GridCells {
  int Columns = 5;
  std::vector<std::vector<std::string>> Rows = std::vector<std::vector<std::string>>(5, std::vector<std::string>(5));
  int DefaultWidth = 64;
  bool Updating = false;
  std::wstring Shown;  // the text last handed to the list view
  std::vector<bool> RightAligned;  // by column
  // A cell's own text colour, by row and column (rows past the end have none).
  std::vector<std::vector<std::optional<Colour>>> Colours;
  [[nodiscard]] std::optional<Colour> ColourOf(std::size_t row, std::size_t col) const {
    return row < Colours.size() && col < Colours[row].size() ? Colours[row][col] : std::nullopt;
  }
};

GridCells& CellsOf(const TControl& grid) { return *static_cast<GridCells*>(grid.Native().Extra.get()); }

void SetHeaderText(HWND list, int col, const std::string& text) {
  std::wstring wide = WideText(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = wide.data();
  SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
}

void InsertColumn(HWND list, int col, int width, const std::string& text) {
  std::wstring wide = WideText(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = Scaled(width);
  column.pszText = wide.data();
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
}

// Draws a cell's text whole, 2 pixels from its left edge: the list view would cut a date in a column
// of 70 pixels to an ellipsis.
LRESULT DrawCell(const NativeControl& grid, NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return CDRF_DODEFAULT;
  }
  const auto& cells = *static_cast<const GridCells*>(grid.Extra.get());
  const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec + 1);
  const auto col = static_cast<std::size_t>(draw.iSubItem);
  if (row >= cells.Rows.size() || col >= cells.Rows[row].size()) return CDRF_SKIPDEFAULT;
  RECT cell{};
  cell.top = draw.iSubItem;
  cell.left = draw.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(grid.Window, LVM_GETSUBITEMRECT, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&cell));
  const bool selected =
      SendMessageW(grid.Window, LVM_GETITEMSTATE, draw.nmcd.dwItemSpec, LVIS_SELECTED) == LVIS_SELECTED;
  HDC dc = draw.nmcd.hdc;
  if (selected) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  const std::optional<Colour> own = cells.ColourOf(row, col);
  const auto listText = static_cast<COLORREF>(SendMessageW(grid.Window, LVM_GETTEXTCOLOR, 0, 0));
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (own ? ColourRef(*own) : listText));
  const std::wstring text = WideText(cells.Rows[row][col]);
  RECT area = cell;
  area.left += 2;
  area.right -= 3;
  const bool right = col < cells.RightAligned.size() && cells.RightAligned[col];
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            (right ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  return CDRF_SKIPDEFAULT;
}

}  // namespace

// --- TCheckBox -------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(CreateControl(form, L"BUTTON", caption, BS_AUTOCHECKBOX | WS_TABSTOP, left, top, width, height)) {
  Native().OnCommand = [this](WORD code) {
    if (code == BN_CLICKED && OnChange) RunHandler(OnChange);
  };
}

bool TCheckBox::Checked() const { return SendMessageW(Native().Window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  if (checked == Checked()) return;
  // The system tells only of clicks.
  SendMessageW(Native().Window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnChange) RunHandler(OnChange);
}

// --- TEdit -----------------------------------------------------------------------------------------

TEdit::TEdit(TForm* form, int left, int top, int width, int height, std::string_view text)
    : TControl(CreateControl(form, L"EDIT", text, ES_AUTOHSCROLL | WS_TABSTOP, left, top, width, height,
                             WS_EX_CLIENTEDGE)) {
  // 0: as long as the system allows.
  SendMessageW(Native().Window, EM_SETLIMITTEXT, 0, 0);
  // Also sent for a text the program sets.
  Native().OnCommand = [this](WORD code) {
    if (code == EN_CHANGE && OnChange) RunHandler(OnChange);
  };
}

std::string TEdit::Text() const { return WindowText(Native().Window); }

void TEdit::SetText(std::string_view text) { SetWindowTextW(Native().Window, WideText(text).c_str()); }

// --- TDateTimePicker -------------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TForm* form, int left, int top, int width, int height)
    : TControl(CreateControl(form, DATETIMEPICK_CLASSW, "", DTS_TIMEFORMAT | WS_TABSTOP, left, top, width, height)) {
  SendMessageW(Native().Window, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"H:mm:ss"));
  Native().OnNotify = [this](NMHDR& header) -> LRESULT {
    if (header.code == DTN_DATETIMECHANGE && OnChange) RunHandler(OnChange);
    return 0;
  };
}

double TDateTimePicker::Time() const {
  SYSTEMTIME shown{};
  SendMessageW(Native().Window, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  return EncodeTime(shown.wHour, shown.wMinute, shown.wSecond, shown.wMilliseconds);
}

void TDateTimePicker::SetTime(double value) {
  const ClockTime clock = DecodeTime(value);
  // The picker shows a time of day; the date beside it is any valid one.
  SYSTEMTIME time = SystemDate(FirstCalendarDay);
  time.wHour = static_cast<WORD>(clock.Hour);
  time.wMinute = static_cast<WORD>(clock.Minute);
  time.wSecond = static_cast<WORD>(clock.Second);
  time.wMilliseconds = static_cast<WORD>(clock.Millisecond);
  SendMessageW(Native().Window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  // The system tells only of the user's changes.
  if (OnChange) RunHandler(OnChange);
}

// --- TMonthCalendar --------------------------------------------------------------------------------

TMonthCalendar::TMonthCalendar(TForm* form, int left, int top, int width, int height, int minDay, int maxDay)
    : TControl(CreateControl(form, MONTHCAL_CLASSW, "", WS_TABSTOP, left, top, width, height)) {
  Native().Extra = std::make_shared<CalendarRange>(CalendarRange{minDay, maxDay});
  SYSTEMTIME range[2] = {SystemDate(minDay), SystemDate(maxDay)};
  SendMessageW(Native().Window, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  Native().OnNotify = [this](NMHDR& header) -> LRESULT {
    if (header.code == MCN_SELCHANGE && OnChange) RunHandler(OnChange);
    return 0;
  };
}

int TMonthCalendar::Date() const {
  SYSTEMTIME selected{};
  SendMessageW(Native().Window, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
  return EncodeDate(selected.wYear, selected.wMonth, selected.wDay);
}

void TMonthCalendar::SetDate(int day) {
  const auto& range = *static_cast<CalendarRange*>(Native().Extra.get());
  // The system's calendar would refuse it quietly; the one the program was written for raises.
  if (day < range.First || day > range.Last) {
    throw CalendarRangeError("Date " + DateText(day) + " is outside the calendar's range " + DateText(range.First) +
                             " to " + DateText(range.Last));
  }
  SYSTEMTIME date = SystemDate(day);
  SendMessageW(Native().Window, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
  // The system tells only of the user's choices.
  if (OnChange) RunHandler(OnChange);
}

// --- TStringGrid -----------------------------------------------------------------------------------

TStringGrid::TStringGrid(TForm* form, int left, int top, int width, int height)
    : TControl(CreateControl(form, WC_LISTVIEWW, "",
                             LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOSORTHEADER | WS_TABSTOP, left, top,
                             width, height, WS_EX_CLIENTEDGE)) {
  NativeControl& native = Native();
  auto cells = std::make_shared<GridCells>();
  native.Extra = cells;
  HWND list = native.Window;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (int col = 0; col < cells->Columns; ++col) InsertColumn(list, col, cells->DefaultWidth, "");
  SendMessageW(list, LVM_SETITEMCOUNT, cells->Rows.size() - 1, 0);
  native.OnTextColour = [list](Colour text) { SendMessageW(list, LVM_SETTEXTCOLOR, 0, ColourRef(text)); };
  // The list view asks for each text it shows (its rows are the grid's rows 1 on).
  native.OnNotify = [&native](NMHDR& header) -> LRESULT {
    if (header.code == NM_CUSTOMDRAW) return DrawCell(native, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    if (header.code != LVN_GETDISPINFOW) return 0;
    auto& shown = reinterpret_cast<NMLVDISPINFOW&>(header).item;
    if ((shown.mask & LVIF_TEXT) == 0 || shown.cchTextMax <= 0) return 0;
    auto& grid = *static_cast<GridCells*>(native.Extra.get());
    const auto row = static_cast<std::size_t>(shown.iItem + 1);
    const auto col = static_cast<std::size_t>(shown.iSubItem);
    grid.Shown = row < grid.Rows.size() && col < grid.Rows[row].size() ? WideText(grid.Rows[row][col]) : std::wstring();
    const std::size_t length = std::min(grid.Shown.size(), static_cast<std::size_t>(shown.cchTextMax - 1));
    std::copy_n(grid.Shown.begin(), length, shown.pszText);
    shown.pszText[length] = L'\0';
    return 0;
  };
}

int TStringGrid::ColCount() const { return CellsOf(*this).Columns; }

void TStringGrid::SetColCount(int count) {
  GridCells& cells = CellsOf(*this);
  if (count < 1 || count == cells.Columns) return;
  HWND list = Native().Window;
  for (int col = cells.Columns; col < count; ++col) InsertColumn(list, col, cells.DefaultWidth, "");
  for (int col = cells.Columns - 1; col >= count; --col) SendMessageW(list, LVM_DELETECOLUMN, static_cast<WPARAM>(col), 0);
  cells.Columns = count;
  for (std::vector<std::string>& row : cells.Rows) row.resize(static_cast<std::size_t>(count));
  for (int col = 0; col < count; ++col) SetHeaderText(list, col, cells.Rows[0][static_cast<std::size_t>(col)]);
}

int TStringGrid::RowCount() const { return static_cast<int>(CellsOf(*this).Rows.size()); }

void TStringGrid::SetRowCount(int count) {
  GridCells& cells = CellsOf(*this);
  if (count < 1 || count == RowCount()) return;
  cells.Rows.resize(static_cast<std::size_t>(count), std::vector<std::string>(static_cast<std::size_t>(cells.Columns)));
  if (cells.Colours.size() > cells.Rows.size()) cells.Colours.resize(cells.Rows.size());
  SendMessageW(Native().Window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count - 1), LVSICF_NOSCROLL);
}

void TStringGrid::SetDefaultColWidth(int width) {
  GridCells& cells = CellsOf(*this);
  cells.DefaultWidth = width;
  for (int col = 0; col < cells.Columns; ++col) {
    SendMessageW(Native().Window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), Scaled(width));
  }
}

std::string TStringGrid::Cells(int col, int row) const {
  return CellsOf(*this).Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  GridCells& cells = CellsOf(*this);
  cells.Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) = std::string(text);
  if (row == 0) {
    SetHeaderText(Native().Window, col, cells.Rows[0][static_cast<std::size_t>(col)]);
  } else if (!cells.Updating) {
    SendMessageW(Native().Window, LVM_REDRAWITEMS, static_cast<WPARAM>(row - 1), row - 1);
  }
}

void TStringGrid::SetColWidth(int col, int width) {
  SendMessageW(Native().Window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), Scaled(width));
}

void TStringGrid::SetColRightAligned(int col, bool right) {
  GridCells& cells = CellsOf(*this);
  if (col < 0 || col >= cells.Columns) return;
  if (cells.RightAligned.size() <= static_cast<std::size_t>(col)) cells.RightAligned.resize(static_cast<std::size_t>(col) + 1);
  cells.RightAligned[static_cast<std::size_t>(col)] = right;
  if (!cells.Updating) InvalidateRect(Native().Window, nullptr, TRUE);
}

void TStringGrid::SetCellColour(int col, int row, Colour colour) {
  GridCells& cells = CellsOf(*this);
  (void)Cells(col, row);  // throws for a cell outside the grid
  const auto r = static_cast<std::size_t>(row);
  if (cells.Colours.size() <= r) cells.Colours.resize(r + 1);
  if (cells.Colours[r].size() < static_cast<std::size_t>(cells.Columns)) cells.Colours[r].resize(static_cast<std::size_t>(cells.Columns));
  cells.Colours[r][static_cast<std::size_t>(col)] = colour;
  if (row > 0 && !cells.Updating) SendMessageW(Native().Window, LVM_REDRAWITEMS, static_cast<WPARAM>(row - 1), row - 1);
}

void TStringGrid::BeginUpdate() {
  GridCells& cells = CellsOf(*this);
  if (cells.Updating) return;
  cells.Updating = true;
  SendMessageW(Native().Window, WM_SETREDRAW, FALSE, 0);
}

void TStringGrid::EndUpdate() {
  GridCells& cells = CellsOf(*this);
  if (!cells.Updating) return;
  cells.Updating = false;
  SendMessageW(Native().Window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Native().Window, nullptr, TRUE);
}

}  // namespace platform
