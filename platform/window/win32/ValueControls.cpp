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

// Only the date fields are filled; the time fields stay zero.
SYSTEMTIME SystemDate(int day) {
  const CalendarDate date = DecodeDate(day);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.Year);
  time.wMonth = static_cast<WORD>(date.Month);
  time.wDay = static_cast<WORD>(date.Day);
  return time;
}

// std::bad_variant_access when the control does not hold a GridState.
GridState& GridOf(const TControl& grid) { return grid.Native().StateOf<GridState>(); }

// Only the text is set; the column's width stays as it is. wide must live until SendMessageW
// returns.
void SetHeaderText(HWND list, int col, const std::string& text) {
  std::wstring wide = WideText(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = wide.data();
  SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
}

// The width is in designed pixels and is scaled for the display.
void InsertColumn(HWND list, int col, int width, const std::string& text) {
  std::wstring wide = WideText(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = Scaled(width);
  column.pszText = wide.data();
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
}

// Draws a cell as the grid's cells say (GridCells::Drawing).
LRESULT DrawCell(const NativeControl& grid, NMLVCUSTOMDRAW& draw) {
  // The list view asks first for the whole paint, then for each item, then for each subitem; each
  // subitem is drawn here and the default drawing is skipped.
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return CDRF_DODEFAULT;
  }
  const GridCells& cells = grid.StateOf<GridState>().Cells;
  // The list's rows are the grid's rows from 1 on (row 0 is the header): item 0 is grid row 1.
  const auto row = static_cast<int>(draw.nmcd.dwItemSpec + 1);
  const int col = draw.iSubItem;
  // Cells outside the grid are left undrawn.
  if (row >= cells.Rows() || col >= cells.Columns()) return CDRF_SKIPDEFAULT;
  RECT cell{};
  // LVM_GETSUBITEMRECT takes the subitem in top and the kind of area in left; column 0 asks for
  // its label, since its bounds would span the whole row.
  cell.top = draw.iSubItem;
  cell.left = draw.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageW(grid.Window, LVM_GETSUBITEMRECT, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&cell));
  // With LVIS_SELECTED as the mask, only that bit comes back.
  const bool selected =
      SendMessageW(grid.Window, LVM_GETITEMSTATE, draw.nmcd.dwItemSpec, LVIS_SELECTED) == LVIS_SELECTED;
  const auto listText = static_cast<COLORREF>(SendMessageW(grid.Window, LVM_GETTEXTCOLOR, 0, 0));
  // The cells choose the ink from the list's text colour and the highlight's text colour, given
  // the selection.
  const CellDrawing look =
      cells.Drawing(col, row, selected, ColourOf(listText), ColourOf(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  HDC dc = draw.nmcd.hdc;
  if (look.Selected) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(look.Ink));
  const std::wstring text = WideText(look.Text);
  RECT area = cell;
  area.left += CellDrawing::LeftInset;
  area.right -= CellDrawing::RightInset;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            (look.Right ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  return CDRF_SKIPDEFAULT;
}

}  // namespace

// --- TCheckBox -------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(CreateControl(form, L"BUTTON", caption, BS_AUTOCHECKBOX | WS_TABSTOP, left, top, width, height)) {
  // BN_CLICKED comes only from clicks, so SetChecked runs OnChange itself.
  Native().OnCommand = [this](WORD code) {
    if (code == BN_CLICKED && OnChange) RunHandler(OnChange);
  };
}

bool TCheckBox::Checked() const { return SendMessageW(Native().Window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  // No change means no message and no OnChange.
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
    // SetText therefore runs OnChange once through this.
    if (code == EN_CHANGE && OnChange) RunHandler(OnChange);
  };
}

std::string TEdit::Text() const { return WindowText(Native().Window); }

void TEdit::SetText(std::string_view text) { SetWindowTextW(Native().Window, WideText(text).c_str()); }

// --- TDateTimePicker -------------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TForm* form, int left, int top, int width, int height)
    : TControl(CreateControl(form, DATETIMEPICK_CLASSW, "", DTS_TIMEFORMAT | WS_TABSTOP, left, top, width, height)) {
  // H is the 24-hour clock with no leading zero.
  SendMessageW(Native().Window, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"H:mm:ss"));
  Native().OnNotify = [this](NMHDR& header) -> LRESULT {
    if (header.code == DTN_DATETIMECHANGE && OnChange) RunHandler(OnChange);
    return 0;
  };
}

double TDateTimePicker::Time() const {
  SYSTEMTIME shown{};
  SendMessageW(Native().Window, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  // The date part of the picker is not used.
  return EncodeTime(shown.wHour, shown.wMinute, shown.wSecond, shown.wMilliseconds);
}

void TDateTimePicker::SetTime(double value) {
  const ClockTime clock = DecodeTime(value);
  // The picker shows a time of day; the date beside it is any valid one.
  SYSTEMTIME time = SystemDate(FirstCalendarDay);
  // Each clock field is cast to WORD as it stands.
  time.wHour = static_cast<WORD>(clock.Hour);
  time.wMinute = static_cast<WORD>(clock.Minute);
  time.wSecond = static_cast<WORD>(clock.Second);
  time.wMilliseconds = static_cast<WORD>(clock.Millisecond);
  // GDT_VALID says the time is set, not cleared.
  SendMessageW(Native().Window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  // The system tells only of the user's changes.
  if (OnChange) RunHandler(OnChange);
}

// --- TMonthCalendar --------------------------------------------------------------------------------

TMonthCalendar::TMonthCalendar(TForm* form, int left, int top, int width, int height, int minDay, int maxDay)
    : TControl(CreateControl(form, MONTHCAL_CLASSW, "", WS_TABSTOP, left, top, width, height)) {
  // The range is kept for SetDate's check.
  Native().State.emplace<CalendarState>(CalendarState{minDay, maxDay});
  SYSTEMTIME range[2] = {SystemDate(minDay), SystemDate(maxDay)};
  // GDTR_MIN | GDTR_MAX sets both ends from range[0] and range[1].
  SendMessageW(Native().Window, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  Native().OnNotify = [this](NMHDR& header) -> LRESULT {
    if (header.code == MCN_SELCHANGE && OnChange) RunHandler(OnChange);
    return 0;
  };
}

int TMonthCalendar::Date() const {
  SYSTEMTIME selected{};
  SendMessageW(Native().Window, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
  // The time fields of the selection are not used.
  return EncodeDate(selected.wYear, selected.wMonth, selected.wDay);
}

void TMonthCalendar::SetDate(int day) {
  const auto& range = Native().StateOf<CalendarState>();
  // The day is checked against the stored range before the control is touched.
  CheckCalendarRange(day, range.First, range.Last);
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
  // The state is put in first; the columns and rows then come from its defaults.
  const GridState& made = native.State.emplace<GridState>();
  HWND list = native.Window;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (int col = 0; col < made.Cells.Columns(); ++col) InsertColumn(list, col, made.DefaultWidth, "");
  // One list item fewer than grid rows, as row 0 is the header: 5 rows give 4 items.
  SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(made.Cells.Rows() - 1), 0);
  // The list view takes the text colour itself, as it draws with it.
  native.OnTextColour = [list](Colour text) { SendMessageW(list, LVM_SETTEXTCOLOR, 0, ColourRef(text)); };
  // The list view asks for each text it shows (its rows are the grid's rows 1 on).
  native.OnNotify = [&native](NMHDR& header) -> LRESULT {
    if (header.code == NM_CUSTOMDRAW) return DrawCell(native, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    if (header.code != LVN_GETDISPINFOW) return 0;
    auto& shown = reinterpret_cast<NMLVDISPINFOW&>(header).item;
    // No text asked for, or no buffer, leaves nothing to do.
    if ((shown.mask & LVIF_TEXT) == 0 || shown.cchTextMax <= 0) return 0;
    GridState& grid = native.StateOf<GridState>();
    const int row = shown.iItem + 1;
    const int col = shown.iSubItem;
    const bool inside = row < grid.Cells.Rows() && col < grid.Cells.Columns();
    // Cells outside the grid show empty.
    grid.Shown = inside ? WideText(grid.Cells.Cell(col, row)) : std::wstring();
    // The copy leaves room for the terminator: with cchTextMax 260 and a 300-character text, 259
    // characters are copied.
    const std::size_t length = std::min(grid.Shown.size(), static_cast<std::size_t>(shown.cchTextMax - 1));
    std::copy_n(grid.Shown.begin(), length, shown.pszText);
    shown.pszText[length] = L'\0';
    return 0;
  };
}

int TStringGrid::ColCount() const { return GridOf(*this).Cells.Columns(); }

void TStringGrid::SetColCount(int count) {
  GridState& grid = GridOf(*this);
  const int before = grid.Cells.Columns();
  // SetColumns returning false leaves the list view as it is.
  if (!grid.Cells.SetColumns(count)) return;
  HWND list = Native().Window;
  for (int col = before; col < count; ++col) InsertColumn(list, col, grid.DefaultWidth, "");
  // Deleting from the last column down keeps the lower indexes valid.
  for (int col = before - 1; col >= count; --col) SendMessageW(list, LVM_DELETECOLUMN, static_cast<WPARAM>(col), 0);
  // Every header is set again from row 0.
  for (int col = 0; col < count; ++col) SetHeaderText(list, col, grid.Cells.Cell(col, 0));
}

int TStringGrid::RowCount() const { return GridOf(*this).Cells.Rows(); }

void TStringGrid::SetRowCount(int count) {
  if (!GridOf(*this).Cells.SetRows(count)) return;
  // LVSICF_NOSCROLL keeps the list where it is scrolled to.
  SendMessageW(Native().Window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count - 1), LVSICF_NOSCROLL);
}

void TStringGrid::SetDefaultColWidth(int width) {
  GridState& grid = GridOf(*this);
  grid.DefaultWidth = width;
  for (int col = 0; col < grid.Cells.Columns(); ++col) {
    // Every column goes back to the default width, including those SetColWidth changed;
    // SetColWidth stores no width.
    SendMessageW(Native().Window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), Scaled(width));
  }
}

std::string TStringGrid::Cells(int col, int row) const { return GridOf(*this).Cells.Cell(col, row); }

void TStringGrid::SetCells(int col, int row, std::string_view text) {
  GridCells& cells = GridOf(*this).Cells;
  cells.SetCell(col, row, text);
  // Row 0 is the header; any other row redraws only its own list item, and not while an update is
  // on.
  if (row == 0) {
    SetHeaderText(Native().Window, col, cells.Cell(col, 0));
  } else if (!cells.Updating()) {
    // The first and last items to redraw are both row - 1.
    SendMessageW(Native().Window, LVM_REDRAWITEMS, static_cast<WPARAM>(row - 1), row - 1);
  }
}

void TStringGrid::SetColWidth(int col, int width) {
  SendMessageW(Native().Window, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), Scaled(width));
}

void TStringGrid::SetColRightAligned(int col, bool right) {
  GridCells& cells = GridOf(*this).Cells;
  // The alignment touches the column in every row, so the whole list is drawn again.
  if (cells.SetRightAligned(col, right) && !cells.Updating()) InvalidateRect(Native().Window, nullptr, TRUE);
}

void TStringGrid::SetCellColour(int col, int row, Colour colour) {
  GridCells& cells = GridOf(*this).Cells;
  cells.SetColour(col, row, colour);
  // Row 0 is the header, so its colour is not redrawn here.
  if (row > 0 && !cells.Updating()) SendMessageW(Native().Window, LVM_REDRAWITEMS, static_cast<WPARAM>(row - 1), row - 1);
}

void TStringGrid::BeginUpdate() {
  // Drawing stops only when Cells.BeginUpdate reports true.
  if (GridOf(*this).Cells.BeginUpdate()) SendMessageW(Native().Window, WM_SETREDRAW, FALSE, 0);
}

void TStringGrid::EndUpdate() {
  if (!GridOf(*this).Cells.EndUpdate()) return;
  // Drawing is turned back on and the whole list invalidated, covering every redraw skipped while
  // Updating.
  SendMessageW(Native().Window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Native().Window, nullptr, TRUE);
}

}  // namespace platform
