// Writing a file safely with the Windows calls: the target keeps its old content until the new one
// is whole, no temporary file survives, a taken name is kept when replacing was not asked for, and
// a folder, a device (also by a device's reserved name) or a read-only file is never replaced.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/SafeWrite.h"
#include "platform/files/TextFile.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/SafeWriteFixtures.h"

namespace platform {
namespace {

using testsupport::FileBytes;
using testsupport::IoCodeOf;
using testsupport::NamesIn;
using testsupport::NewContent;
using testsupport::OldContent;
using testsupport::PutFileBytes;
using testsupport::ScratchFolder;

void WriteSafely(const std::string& path, const std::string& text,
                 ExistingFile existing = ExistingFile::Replace) {
  TextFileWriter writer = TextFileWriter::Replacing(path, existing);
  writer.Write(text);
  writer.Close();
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
      // A device's name with an extension, in any folder, is the device too.
      {folder.File("COM7.txt"), TargetState::NotAFile},
      {folder.File("nul.csv"), TargetState::NotAFile},
      {folder.File("Aux .txt"), TargetState::NotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(InspectWriteTarget(c.path).State, c.state);
    EXPECT_EQ(IoCodeOf([&] { WriteSafely(c.path, NewContent); }), IoCode::AccessDenied);
  }
  EXPECT_EQ(FileBytes(readOnly), OldContent);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"chraneny.txt"});
  // A name that only begins like a device's is a file.
  for (const char* name : {"COM10.txt", "com.txt", "console.txt", "LPT0.txt", "mereni.nul"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(InspectWriteTarget(folder.File(name)).State, TargetState::Absent);
  }
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder can go
}

}  // namespace
}  // namespace platform
