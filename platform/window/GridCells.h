#pragma once
// What a string grid shows, kept apart from the window system that shows it: the cell texts with
// row 0 the fixed row, each cell's own text colour, the columns aligned on the right, and how a
// cell is drawn. Both backends show a GridCells and ask it for every text and look they draw.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Controls.h"

namespace platform {

// How one cell below the fixed row is drawn: its text whole (never cut to an ellipsis: a date in a
// column of 70 pixels must stay readable), from 2 pixels inside its left edge to 3 inside its right,
// centred vertically, on the right or on the left, in Ink; on the selection's colour when selected.
struct CellDrawing {
  static constexpr int LeftInset = 2;
  static constexpr int RightInset = 3;
  std::string_view Text;
  Colour Ink;
  bool Right = false;
  bool Selected = false;
};

class GridCells {
public:
  [[nodiscard]] int Columns() const { return columns_; }
  // Rows with the fixed row.
  [[nodiscard]] int Rows() const { return static_cast<int>(rows_.size()); }
  // Each gives false and changes nothing for a count below 1 or the same count. Rows cut off lose
  // their texts and colours; new ones are empty.
  bool SetColumns(int count);
  bool SetRows(int count);

  // std::out_of_range for a cell outside the grid.
  [[nodiscard]] const std::string& Cell(int col, int row) const;
  // Kept, and so shown and read back, with each piece that is no UTF-8 replaced by U+FFFD.
  void SetCell(int col, int row, std::string_view text);
  // The cell's own text colour (none: the grid's); std::out_of_range for a cell outside the grid.
  void SetColour(int col, int row, Colour colour);
  [[nodiscard]] std::optional<Colour> ColourOf(int col, int row) const;
  // false and no change for a column outside the grid.
  bool SetRightAligned(int col, bool right);
  [[nodiscard]] bool RightAligned(int col) const;

  // A cell below the fixed row as drawn, in the grid's text colour or the selection's.
  [[nodiscard]] CellDrawing Drawing(int col, int row, bool selected, Colour gridInk, Colour selectedInk) const;

  // Many changes shown at once: the first Begin and the End after it give true (nested ones false).
  bool BeginUpdate();
  bool EndUpdate();
  [[nodiscard]] bool Updating() const { return updating_; }

private:
  int columns_ = 5;
  std::vector<std::vector<std::string>> rows_{5, std::vector<std::string>(5)};
  // By row and column, as far as any cell was given a colour.
  std::vector<std::vector<std::optional<Colour>>> colours_;
  std::vector<bool> rightAligned_;
  bool updating_ = false;
};

}  // namespace platform
