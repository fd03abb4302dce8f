// Writing a file safely with the Windows calls: the target keeps its old content until the new one
// is whole, no temporary file survives, a taken name is kept when replacing was not asked for, and
// a folder, a device or a read-only file is never replaced.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/SafeWrite.h"
#include "platform/files/TextFile.h"
#include "tests/data/DataFixtures.h"

namespace platform {
namespace {

using data::test::FileBytes;
using data::test::PutFileBytes;
using data::test::ScratchFolder;

const std::string OldContent = "the user's older file\r";
const std::string NewContent = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";

// The names in a folder, so that a temporary file left behind shows.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The I/O code the action throws, or 0.
int IoCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& error) {
    return error.Code();
  }
  return 0;
}

void WriteSafely(const std::string& path, const std::string& text,
                 ExistingFile existing = ExistingFile::Replace) {
  TextFileWriter writer = TextFileWriter::Replacing(path, existing);
  writer.Write(text);
  writer.Close();
}

TEST(SafeWrite, TheTargetKeepsItsOldContentUntilTheNewOneIsCompleteAndNoOtherFileRemains) {
  ScratchFolder folder;
  const std::string target = folder.File("mereni.txt");
  PutFileBytes(target, OldContent);
  TextFileWriter writer = TextFileWriter::Replacing(target);
  writer.Write(NewContent);
  writer.Write(std::string(2 * FileBufferSize, 'x'));  // beyond one buffer: some of it is on disk already
  EXPECT_EQ(FileBytes(target), OldContent);
  writer.Close();
  EXPECT_EQ(FileBytes(target), NewContent + std::string(2 * FileBufferSize, 'x'));
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"mereni.txt"});
}

TEST(SafeWrite, AWriterThatIsNeverClosedLeavesTheOldFileAndNoTemporaryFile) {
  ScratchFolder folder;
  const std::string target = folder.File("mereni.txt");
  PutFileBytes(target, OldContent);
  {
    TextFileWriter writer = TextFileWriter::Replacing(target);
    writer.Write(std::string(3 * FileBufferSize, 'x'));
  }
  EXPECT_EQ(FileBytes(target), OldContent);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"mereni.txt"});
}

TEST(SafeWrite, ANameTakenWhileTheFileWasWrittenIsKeptUnlessReplacingWasAsked) {
  ScratchFolder folder;
  const std::string target = folder.File("mereni.txt");
  TextFileWriter writer = TextFileWriter::Replacing(target, ExistingFile::Keep);
  writer.Write(NewContent);
  PutFileBytes(target, OldContent);  // another program was quicker
  EXPECT_EQ(IoCodeOf([&] { writer.Close(); }), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(FileBytes(target), OldContent);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"mereni.txt"});

  WriteSafely(target, NewContent, ExistingFile::Replace);
  EXPECT_EQ(FileBytes(target), NewContent);
}

TEST(SafeWrite, AFolderADeviceOrAReadOnlyFileIsRefusedAndLeftAsItWas) {
  ScratchFolder folder;
  const std::string readOnly = folder.File("chraneny.txt");
  PutFileBytes(readOnly, OldContent);
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  struct Case {
    std::string path;
    TargetState state;
  };
  const Case cases[] = {
      {readOnly, TargetState::WriteProtectedFile},
      {folder.Path().string(), TargetState::Folder},
      {"NUL", TargetState::NotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(InspectWriteTarget(c.path).State, c.state);
    EXPECT_EQ(IoCodeOf([&] { WriteSafely(c.path, NewContent); }), IoCode::AccessDenied);
  }
  EXPECT_EQ(FileBytes(readOnly), OldContent);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"chraneny.txt"});
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder can go
}

}  // namespace
}  // namespace platform
