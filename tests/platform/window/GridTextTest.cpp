// A grid's texts as every backend keeps them: built into the Qt backend's suite and the Win32 one.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/window/Forms.h"
#include "platform/window/ValueControls.h"

namespace {

TEST(StringGrid, BytesThatAreNoUtf8ReadBackAsTheReplacementCharacterInTheHeaderAndTheLines) {
  platform::TForm form("Mřížka", 100, 80, 400, 300);
  platform::TStringGrid grid(&form, 10, 10, 300, 200);
  const std::string R = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"−12,5 °C", "−12,5 °C"},
      {"měření\xFF.txt", "měření" + R + ".txt"},
      {"a\xE2\x82(", "a" + R + "("},     // a character broken off: one replacement
      {"\xC0\xAF", R + R},               // an overlong form: one per byte
      {"\xED\xA0\x80", R + R + R},       // a surrogate
      {"cut\xF0\x9F\x98", "cut" + R},    // cut off at the end
  };
  for (int row : {0, 1}) {
    for (const auto& [text, kept] : cases) {
      grid.SetCells(1, row, text);
      EXPECT_EQ(grid.Cells(1, row), kept) << "row " << row << ": " << text;
    }
  }
}

}  // namespace
