/*
 * Tests the text file layer's error handling and small file helpers. It checks how
 * operating-system errors become numbered IoError codes with fixed messages, and that a failed
 * write closes the file while keeping what already reached it. It also covers port-choice files,
 * file existence and the current directory. Failures are provoked with /dev/full, resource limits
 * and /proc/self/mem, which fail the same way for root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "tests/support/IoErrorFixtures.h"
#include "data/ExportFile.h"
#include "platform/files/TextFile.h"

namespace platform {
namespace {

using testsupport::CheckedIoCodeOf;
using testsupport::FileBytes;
using testsupport::PutFileBytes;
using testsupport::ScratchFolder;

TEST(TextFile, ErrorMessagesFollowTheRunTimeLibrary) {
  // Codes without a text of their own get "I/O error" followed by the number.
  const std::vector<std::pair<int, std::string>> cases = {
      {2, "File not found"},    {3, "Invalid filename"},         {4, "Too many open files"},
      {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {103, "I/O error 103"},     {27, "I/O error 27"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(IoErrorMessage(code), message);
    const IoError error(code);
    EXPECT_EQ(error.Code(), code);
    EXPECT_STREQ(error.what(), message.c_str());
  }
}

TEST(TextFile, OperatingSystemErrorsMapToTheCodesAUserExpects) {
  const std::vector<std::pair<int, int>> cases = {
      {ENOENT, 2}, {ENOTDIR, 2}, {ENAMETOOLONG, 3}, {EISDIR, 5}, {EINVAL, 3}, {EMFILE, 4},
      {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},        {EROFS, 5},  {ETXTBSY, 5}, {ENOSPC, 101},
      {EDQUOT, 101}, {EIO, EIO}, {EFBIG, EFBIG},
  };
  // EIO and EFBIG have no code of their own and pass through as their errno numbers.
  for (const auto& [errorNumber, code] : cases) EXPECT_EQ(IoCodeFromErrno(errorNumber), code) << errorNumber;
  // Creating a file, a name that leads nowhere means its folder is missing: an invalid name.
  EXPECT_EQ(IoCodeFromErrno(ENOENT, FileStep::Create), 3);
  // The same errno gives 3 when creating but 2 when reading, so the step has to be passed in.
  EXPECT_EQ(IoCodeFromErrno(ENOTDIR, FileStep::Create), 3);
  EXPECT_EQ(IoCodeFromErrno(EISDIR, FileStep::Create), 5);
}

TEST(TextFile, FailedStepsThrowTheirCodeEvenForRoot) {
  ScratchFolder folder;
  const std::string longName = folder.File(std::string(300, 'n') + ".txt");
  const std::string aFile = folder.File("plain.txt");
  PutFileBytes(aFile, "x");
  struct Case {
    const char* what;
    std::function<void()> action;
    int code;
  };
  const std::vector<Case> cases = {
      {"create in a missing folder", [&] { TextFileWriter w(folder.File("none/x.txt")); }, 3},
      {"create under a file taken for a folder", [&] { TextFileWriter w(aFile + "/x.txt"); }, 3},
      {"create where a folder is", [&] { TextFileWriter w(folder.Path().string()); }, 5},
      {"create with an over-long name", [&] { TextFileWriter w(longName); }, 3},
      {"read a missing file", [&] { TextFileReader r(folder.File("missing.txt")); }, 2},
      {"read a folder", [&] { TextFileReader r(folder.Path().string()); }, 5},
      {"read with an over-long name", [&] { TextFileReader r(longName); }, 3},
      {"close on a full disk",
       [] {
         // A short write stays in the buffer, so the ENOSPC from /dev/full first shows at Close,
         // as code 101.
         TextFileWriter w("/dev/full");
         w.Write("COM1");
         w.Close();
       },
       101},
      {"write more than the buffer on a full disk",
       [] {
         TextFileWriter w("/dev/full");
         // A megabyte exceeds the buffer, so Write itself has to flush and fails there, with no
         // Close needed.
         w.Write(std::string(1 << 20, 'x'));
       },
       101},
      {"change to a missing folder", [&] { ChangeDirectory(folder.File("none")); }, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckedIoCodeOf(c.action), c.code) << c.what;
}

TEST(TextFile, AFailedWriteClosesTheFileAtOnce) {
  TextFileWriter writer("/dev/full");
  EXPECT_EQ(CheckedIoCodeOf([&] { writer.Write(std::string(1 << 20, 'x')); }), 101);
  EXPECT_FALSE(writer.IsOpen());
  // Once closed by the failure, the writer refuses further writes with FileNotOpen.
  EXPECT_EQ(CheckedIoCodeOf([&] { writer.Write("more"); }), IoCode::FileNotOpen);
}

TEST(TextFile, WhatWasWrittenBeforeAFailureStaysInTheFile) {
  // A file-size limit stops writing part-way even for root; the kernel then reports EFBIG.
  ScratchFolder folder;
  const std::string path = folder.File("partial.txt");
  constexpr rlim_t Limit = 100000;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = Limit;
  // SIGXFSZ is ignored so that going past the limit makes the write fail with EFBIG instead of
  // killing the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);

  TextFileWriter writer(path);
  std::string written;
  const int code = CheckedIoCodeOf([&] {
    for (int line = 0; line < 30000; ++line) {
      const std::string text = std::to_string(line) + "\tline\r";
      writer.Write(text);
      written += text;
    }
    writer.Close();
  });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(code, EFBIG);
  EXPECT_FALSE(writer.IsOpen());
  // Each line takes at least 7 bytes, so 30000 lines exceed 100000, and the file must hold exactly
  // the first 100000 bytes written.
  EXPECT_EQ(FileBytes(path), written.substr(0, Limit));
}

TEST(TextFile, AnErrorWithoutATextOfItsOwnIsAnIoErrorWithItsNumberAlsoWhereThatNumberIsACode) {
  // Reading unmapped memory fails with EIO even for root. EIO is 5, the code of "File access
  // denied"; a device that cannot deliver must not read as a refusal of access.
  TextFileReader reader("/proc/self/mem");
  try {
    (void)reader.ReadLine();
    ADD_FAILURE() << "the read did not fail";
  } catch (const IoError& error) {
    // The message shows the number 5 rather than the "File access denied" text that belongs to
    // code 5.
    EXPECT_STREQ(error.what(), "I/O error 5");
  }
  EXPECT_FALSE(reader.IsOpen());
}

TEST(TextFile, OpeningBeyondTheProcessLimitIsTooManyOpenFiles) {
  ScratchFolder folder;
  const std::string path = folder.File("a.txt");
  PutFileBytes(path, "x");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The lowest free descriptor number becomes the limit, so the next open has no number left.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int code = CheckedIoCodeOf([&] { TextFileReader r(path); });
  // The limit is restored before the check, so a failing expectation cannot leave the process
  // starved of descriptors.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(code, 4);
}

TEST(ExportFile, ReadingAMissingFileFailsWithFileNotFound) {
  ScratchFolder folder;
  data::ExportReader reader;
  EXPECT_EQ(CheckedIoCodeOf([&] { reader.Open(folder.File("gone.txt")); }), 2);
  // A failed Open leaves the reader unopened, so reading afterwards throws FileNotOpen.
  EXPECT_EQ(CheckedIoCodeOf([&] { (void)reader.NextFields(); }), IoCode::FileNotOpen);
}

TEST(TextFile, PortChoiceFileHoldsItsTextWithNoLineEnd) {
  ScratchFolder folder;
  const std::string path = folder.File("nastav.txt");
  PutFileBytes(path, "old and longer content");
  // The longer old content is truncated, and no line end is added.
  WriteWholeText(path, "COM2");
  EXPECT_EQ(FileBytes(path), "COM2");
  EXPECT_EQ(ReadFirstLine(path), "COM2");

  const std::vector<std::pair<std::string, std::string>> firstLines = {
      {"COM3\r\nCOM4\r", "COM3"}, {"CO\x1AM1", "CO"}, {"", ""}, {"COM1\nx", "COM1\nx"}};
  for (const auto& [bytes, line] : firstLines) {
    PutFileBytes(path, bytes);
    EXPECT_EQ(ReadFirstLine(path), line);
  }
}

TEST(TextFile, FileExistsCountsFilesButNotFolders) {
  ScratchFolder folder;
  const std::string path = folder.File("f.txt");
  EXPECT_FALSE(FileExists(path));
  PutFileBytes(path, "");
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(folder.Path().string()));
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  // Deleting a file that is not there gives false rather than throwing.
  EXPECT_FALSE(DeleteFile(path));
}

TEST(TextFile, ChangingTheCurrentDirectoryIsSeenByRelativeNames) {
  ScratchFolder folder;
  const std::string before = CurrentDirectory();
  ChangeDirectory(folder.Path().string());
  const std::string now = CurrentDirectory();
  WriteWholeText("rel.txt", "COM4");
  // The old directory is restored before any expectation, so later tests still resolve relative
  // names as before.
  ChangeDirectory(before);

  // CurrentDirectory gives the resolved path, so the comparison is made against the scratch
  // folder's canonical form.
  EXPECT_EQ(now, std::filesystem::canonical(folder.Path()).string());
  EXPECT_EQ(FileBytes(folder.File("rel.txt")), "COM4");
  EXPECT_EQ(CurrentDirectory(), before);
}

}  // namespace
}  // namespace platform
