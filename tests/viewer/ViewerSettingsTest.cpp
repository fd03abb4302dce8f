// What the viewer remembers between runs, read back from a file anybody may have written: a size and
// a line length beyond which nothing is read, places that lie on no screen, names that a menu would
// take for its own marks.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/DataFixtures.h"
#include "viewer/ViewerSettings.h"

namespace {

using viewer::LoadSettings;
using viewer::ViewerSettings;

class ViewerSettingsTest : public ::testing::Test {
 protected:
  // Every call rewrites the same settings file name, truncating it first; a nonzero sparseSize
  // then pads it with zero bytes to that length.
  std::string Write(const std::string& bytes, std::uintmax_t sparseSize = 0) {
    const std::string path = scratch_.File("terramigraph-view.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    if (sparseSize > 0) std::filesystem::resize_file(path, sparseSize);
    return path;
  }
  testsupport::ScratchFolder scratch_;
};

TEST_F(ViewerSettingsTest, WhatLiesBeyondTheLimitsIsPassedOverAndTheRestIsRead) {
  const std::string longest(viewer::LongestSettingValue, 'a');
  const std::string tooLong(viewer::LongestSettingValue + 1, 'b');
  const std::string huge(4'000'000, 'c');
  struct Case {
    const char* Name;
    std::string Bytes;
    std::uintmax_t SparseSize;
    std::vector<std::string> Recent;
    std::string Folder;
  };
  // A value exactly LongestSettingValue long is kept, one a character longer is dropped, and an
  // overlong folder leaves LastFolder empty. The 4000000-character line pushes the next line past
  // the read limit. In the limit case the "#" line ends 18 bytes before SettingsFileRead, so the
  // next recent line crosses it.
  const Case cases[] = {
      {"values at and beyond the limit", "recent=" + longest + "\r\nrecent=" + tooLong + "\r\nfolder=" + tooLong + "\r\n",
       0, {longest}, ""},
      {"a recent file of four million characters, then the limit", "recent=" + huge + "\r\nrecent=/a.txt\r\n", 0, {}, ""},
      {"a file of a gigabyte", "recent=/a.txt\r\nfolder=/d\r\n", 1ull << 30, {"/a.txt"}, "/d"},
      // The line the limit cuts, and everything after it, is not read.
      {"a line across the limit",
       std::string(viewer::SettingsFileRead - 20, '#') + "\r\nrecent=/cut-off-by-the-limit.txt\r\nrecent=/beyond.txt\r\n",
       0, {}, ""},
      {"the end of the text", "recent=/a.txt\r\n\x1a" "recent=/b.txt\r\n", 0, {"/a.txt"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerSettings settings = LoadSettings(Write(c.Bytes, c.SparseSize));
    EXPECT_EQ(settings.RecentFiles, c.Recent);
    EXPECT_EQ(settings.LastFolder, c.Folder);
  }
}

TEST_F(ViewerSettingsTest, ABoundsLineIsTakenOnlyWithFourNumbersThatCanLieOnAScreen) {
  struct Case {
    const char* Line;
    std::optional<platform::ScreenRect> Bounds;
  };
  // Negative coordinates are accepted, as for a screen to the left of the main one. Width and
  // height must be positive, there must be exactly four numbers, and no extra character or blank
  // may appear.
  const Case cases[] = {
      {"bounds=10,20,800,600", platform::ScreenRect{10, 20, 800, 600}},
      {"bounds=-1900,0,800,600", platform::ScreenRect{-1900, 0, 800, 600}},
      {"bounds=2147483647,2147483647,2147483647,2147483647", std::nullopt},
      {"bounds=99999999999999999999,0,800,600", std::nullopt},
      {"bounds=0,0,-800,600", std::nullopt},
      {"bounds=0,0,800,0", std::nullopt},
      {"bounds=0,0,800", std::nullopt},
      {"bounds=0,0,800,600,7", std::nullopt},
      {"bounds=0,0,800,600x", std::nullopt},
      {"bounds= 0,0,800,600", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadSettings(Write(std::string(c.Line) + "\r\n")).Bounds, c.Bounds) << c.Line;
  }
}

TEST_F(ViewerSettingsTest, ValuesTheReaderWouldPassOverAreNotWritten) {
  ViewerSettings settings;
  // Of the three paths, only the first is written: the second is one character too long and the
  // third holds a CR.
  settings.Remember({"/kept.txt", std::string(viewer::LongestSettingValue + 1, 'x'), "/with\rcr.txt"});
  settings.LastFolder = std::string(viewer::LongestSettingValue + 1, 'y');
  const std::string path = scratch_.File("written.txt");
  ASSERT_TRUE(viewer::SaveSettings(path, settings));
  const ViewerSettings back = LoadSettings(path);
  EXPECT_EQ(back.RecentFiles, std::vector<std::string>{"/kept.txt"});
  EXPECT_EQ(back.LastFolder, "");
  // Bounds the whole file, so the dropped values cannot have been written and merely skipped on
  // reading.
  EXPECT_LE(std::filesystem::file_size(path), 100u);
}

TEST(RecentFileCaption, AMenuShowsTheNameAsWritten) {
  // A single & is doubled, so that the menu shows it instead of taking it as a mnemonic mark. A
  // tab becomes a blank, and each control character or byte that is not valid UTF-8 becomes the
  // same three-byte sequence. Other non-ASCII text passes unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/a&b.txt", "/data/a&&b.txt"},
      {"/data/&&.txt", "/data/&&&&.txt"},
      {"/data/a\tb.txt", "/data/a b.txt"},
      {"/data/a\x01\x7f.txt", "/data/a\xEF\xBF\xBD\xEF\xBF\xBD.txt"},
      {"/data/a\xC2\x85\xC2\x9F.txt", "/data/a\xEF\xBF\xBD\xEF\xBF\xBD.txt"},  // C1 controls
      {"/data/a\xFF\xE2\x82.txt", "/data/a\xEF\xBF\xBD\xEF\xBF\xBD.txt"},      // no UTF-8
      {"/data/měření 1.txt", "/data/měření 1.txt"},
  };
  for (const auto& [path, caption] : cases) EXPECT_EQ(viewer::RecentFileCaption(path), caption) << path;
}

}  // namespace
