// Writing a file safely, the same on every system: the target keeps its old content until the new
// one is whole, and no other file remains in its folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/TextFile.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/SafeWriteFixtures.h"

namespace platform {
namespace {

using testsupport::FileBytes;
using testsupport::NamesIn;
using testsupport::NewContent;
using testsupport::OldContent;
using testsupport::PutFileBytes;
using testsupport::ScratchFolder;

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

}  // namespace
}  // namespace platform
