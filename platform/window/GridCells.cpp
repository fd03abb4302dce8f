/*
 * Keeps a string grid's texts, per-cell colours and right-aligned columns in vectors indexed by
 * row, then column. Texts always span Rows() by Columns(), while colours and alignment grow only
 * as far as something was set, so reads past their end mean none.
 */
#include "platform/window/GridCells.h"

#include <stdexcept>

#include "platform/text/Utf8.h"

namespace platform {

namespace {

// Callers reject negatives first; a negative value would turn into a huge index here.
std::size_t Index(int value) { return static_cast<std::size_t>(value); }

}  // namespace

bool GridCells::SetColumns(int count) {
  if (count < 1 || count == columns_) return false;
  columns_ = count;
  // Texts follow the new width with empty new cells; colour rows are only cut, since they never
  // need to reach every column.
  for (std::vector<std::string>& row : rows_) row.resize(Index(count));
  for (std::vector<std::optional<Colour>>& row : colours_) {
    if (row.size() > Index(count)) row.resize(Index(count));
  }
  return true;
}

bool GridCells::SetRows(int count) {
  if (count < 1 || count == Rows()) return false;
  // New rows come with columns_ empty texts.
  rows_.resize(Index(count), std::vector<std::string>(Index(columns_)));
  if (colours_.size() > Index(count)) colours_.resize(Index(count));
  return true;
}

const std::string& GridCells::Cell(int col, int row) const {
  if (col < 0 || row < 0) throw std::out_of_range("No such grid cell");
  return rows_.at(Index(row)).at(Index(col));
}

void GridCells::SetCell(int col, int row, std::string_view text) {
  (void)Cell(col, row);
  rows_[Index(row)][Index(col)] = WellFormedUtf8(text);
}

void GridCells::SetColour(int col, int row, Colour colour) {
  (void)Cell(col, row);
  // Colouring cell (2, 3) in an uncoloured grid makes 4 colour rows, the last with 3 entries, the
  // others empty.
  if (colours_.size() <= Index(row)) colours_.resize(Index(row) + 1);
  std::vector<std::optional<Colour>>& line = colours_[Index(row)];
  if (line.size() <= Index(col)) line.resize(Index(col) + 1);
  line[Index(col)] = colour;
}

std::optional<Colour> GridCells::ColourOf(int col, int row) const {
  if (col < 0 || row < 0 || Index(row) >= colours_.size()) return std::nullopt;
  const std::vector<std::optional<Colour>>& line = colours_[Index(row)];
  return Index(col) < line.size() ? line[Index(col)] : std::nullopt;
}

bool GridCells::SetRightAligned(int col, bool right) {
  if (col < 0 || col >= columns_) return false;
  if (rightAligned_.size() <= Index(col)) rightAligned_.resize(Index(col) + 1);
  rightAligned_[Index(col)] = right;
  return true;
}

bool GridCells::RightAligned(int col) const {
  return col >= 0 && Index(col) < rightAligned_.size() && rightAligned_[Index(col)];
}

CellDrawing GridCells::Drawing(int col, int row, bool selected, Colour gridInk, Colour selectedInk) const {
  const std::optional<Colour> own = ColourOf(col, row);
  // The selection's ink wins over the cell's own colour, which wins over the grid's ink.
  return {Cell(col, row), selected ? selectedInk : own.value_or(gridInk), RightAligned(col), selected};
}

bool GridCells::BeginUpdate() {
  // A single flag, not a count: a second Begin gives false, and the first End clears it.
  if (updating_) return false;
  updating_ = true;
  return true;
}

bool GridCells::EndUpdate() {
  if (!updating_) return false;
  updating_ = false;
  return true;
}

}  // namespace platform
