// The program's icon file is the window icon's pictures: a changed emblem needs the file written
// again (terramigraph-icon, built with the Linux programs).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ui/Emblem.h"
#include "ui/win32/IconFile.h"

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which the
// next test then reports with the path.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Compares the checked-in file byte for byte with the bytes made from the freshly drawn window
// icon, so any change to the drawing fails here until the file is written again.
TEST(IconFileTest, CheckedInIconFileHoldsTheWindowIconsPictures) {
  const std::string stored = FileBytes(TERRGR_ICON_FILE);
  ASSERT_FALSE(stored.empty()) << TERRGR_ICON_FILE;
  EXPECT_TRUE(stored == ui::IconFileBytes(ui::DrawWindowIcon()))
      << "run terramigraph-icon ui/win32/terramigraph.ico after changing the emblem";
}

TEST(IconFileTest, EachPictureIsStoredWithItsSizeAndBottomRowFirst) {
  platform::Picture picture{2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}};
  const std::string bytes = ui::IconFileBytes({picture});
  // One 2×2 picture is a 6-byte file header, a 16-byte directory entry, a 40-byte bitmap header, 4
  // pixels of 4 bytes (16), and the 1-bit mask of two rows, each padded to 4 bytes (8).
  ASSERT_EQ(bytes.size(), 6U + 16U + 40U + 16U + 8U);
  EXPECT_EQ(bytes[6], 2) << "width";
  EXPECT_EQ(bytes[7], 2) << "height";
  // The pixels start after the three headers: 6 + 16 + 40 = 62.
  const std::size_t pixels = 6 + 16 + 40;
  // The rows given top first (1,2 then 3,4) are stored bottom first, as 3,4,1,2, so the low bytes
  // at offsets 0, 4 and 8 are 3, 4 and 1.
  EXPECT_EQ(bytes[pixels], 3) << "the bottom row's first pixel comes first";
  EXPECT_EQ(bytes[pixels + 4], 4);
  EXPECT_EQ(bytes[pixels + 8], 1);
}

}  // namespace
