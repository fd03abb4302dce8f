// What a string grid holds and how its cells are drawn, the same for every backend.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/window/GridCells.h"

namespace {

using platform::CellDrawing;
using platform::Colour;
using platform::GridCells;

// GridInk and SelectedInk are handed to Drawing as the grid's ink and the selection's ink, and Red
// is a cell's own colour, so each of the three outcomes can be told apart.
constexpr Colour GridInk{0, 0, 0};
constexpr Colour SelectedInk{255, 255, 255};
constexpr Colour Red{255, 0, 0};

// Cell takes the column first, then the row; with five of each, indices run from 0 to 4, so 5 in
// either place or -1 throws out_of_range.
TEST(GridCells, ANewGridHasFiveColumnsAndFiveEmptyRows) {
  const GridCells cells;
  EXPECT_EQ(cells.Columns(), 5);
  EXPECT_EQ(cells.Rows(), 5);
  EXPECT_EQ(cells.Cell(4, 4), "");
  EXPECT_THROW((void)cells.Cell(5, 0), std::out_of_range);
  EXPECT_THROW((void)cells.Cell(0, 5), std::out_of_range);
  EXPECT_THROW((void)cells.Cell(-1, 0), std::out_of_range);
}

TEST(GridCells, CountsBelowOneOrUnchangedChangeNothing) {
  GridCells cells;
  cells.SetCell(1, 1, "17.12.2026");
  // SetRows and SetColumns return whether the count changed: zero, negative counts and the current
  // count of five all return false and leave cell (1,1) as it was.
  EXPECT_FALSE(cells.SetRows(0));
  EXPECT_FALSE(cells.SetColumns(-3));
  EXPECT_FALSE(cells.SetRows(5));
  EXPECT_FALSE(cells.SetColumns(5));
  EXPECT_EQ(cells.Rows(), 5);
  EXPECT_EQ(cells.Columns(), 5);
  EXPECT_EQ(cells.Cell(1, 1), "17.12.2026");
}

TEST(GridCells, CellsCutOffByASmallerCountComeBackEmptyAndInTheGridsInk) {
  struct Case {
    bool CutColumns;
    const char* What;
  };
  // Cutting to 2 and growing back to 5 drops cell (3,3), its text and its colour alike, since row
  // or column 3 lies beyond the cut; cell (0,1) survives both cases because 0 and 1 are both below
  // 2.
  for (const Case c : {Case{false, "rows"}, Case{true, "columns"}}) {
    GridCells cells;
    cells.SetCell(3, 3, "−12,5 °C");
    cells.SetColour(3, 3, Red);
    cells.SetCell(0, 1, "kept");
    if (c.CutColumns) {
      EXPECT_TRUE(cells.SetColumns(2));
      EXPECT_TRUE(cells.SetColumns(5));
    } else {
      EXPECT_TRUE(cells.SetRows(2));
      EXPECT_TRUE(cells.SetRows(5));
    }
    EXPECT_EQ(cells.Cell(3, 3), "") << c.What;
    EXPECT_EQ(cells.ColourOf(3, 3), std::nullopt) << c.What;
    EXPECT_EQ(cells.Cell(0, 1), "kept") << c.What;
  }
}

TEST(GridCells, ACellIsDrawnInTheSelectionsInkElseItsOwnElseTheGrids) {
  GridCells cells;
  cells.SetCell(1, 2, "3,25");
  cells.SetColour(1, 2, Red);
  // Right alignment belongs to a column: set on column 1, it makes both (1,2) and (1,1) draw
  // right-aligned, while column 2 stays left.
  EXPECT_TRUE(cells.SetRightAligned(1, true));
  struct Case {
    int Col, Row;
    bool Selected;
    Colour Ink;
    bool Right;
  };
  // With (1,2) selected, the selection's ink wins over the cell's red; (1,1) has no colour of its
  // own and falls back to the grid's ink.
  const Case cases[] = {
      {1, 2, false, Red, true},
      {1, 2, true, SelectedInk, true},
      {2, 2, false, GridInk, false},
      {1, 1, false, GridInk, true},
  };
  for (const Case& c : cases) {
    const CellDrawing drawn = cells.Drawing(c.Col, c.Row, c.Selected, GridInk, SelectedInk);
    EXPECT_EQ(drawn.Ink, c.Ink) << c.Col << "," << c.Row << (c.Selected ? " selected" : "");
    EXPECT_EQ(drawn.Right, c.Right) << c.Col << "," << c.Row;
    EXPECT_EQ(drawn.Selected, c.Selected);
  }
  EXPECT_EQ(cells.Drawing(1, 2, false, GridInk, SelectedInk).Text, "3,25");
  // Drawing checks its indices as Cell does: column 5 is one past the last and throws.
  EXPECT_THROW((void)cells.Drawing(5, 1, false, GridInk, SelectedInk), std::out_of_range);
}

TEST(GridCells, AColourOrAlignmentOutsideTheGridIsRefused) {
  GridCells cells;
  // A colour or a text outside the grid throws, while an alignment there only returns false, and
  // reading it there gives false too.
  EXPECT_THROW(cells.SetColour(5, 1, Red), std::out_of_range);
  EXPECT_THROW(cells.SetCell(0, 5, "x"), std::out_of_range);
  EXPECT_FALSE(cells.SetRightAligned(5, true));
  EXPECT_FALSE(cells.RightAligned(5));
}

// Updates nest: only the outermost BeginUpdate and its matching EndUpdate return true, and an
// EndUpdate with none open returns false, so the BeginUpdate after it still counts as the
// outermost.
TEST(GridCells, OnlyTheOutermostUpdateStartsAndEnds) {
  GridCells cells;
  EXPECT_FALSE(cells.EndUpdate());
  EXPECT_TRUE(cells.BeginUpdate());
  EXPECT_FALSE(cells.BeginUpdate());
  EXPECT_TRUE(cells.Updating());
  EXPECT_TRUE(cells.EndUpdate());
  EXPECT_FALSE(cells.Updating());
  EXPECT_FALSE(cells.EndUpdate());
}

}  // namespace
