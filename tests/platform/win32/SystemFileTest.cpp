// The Windows file calls: a failed step throws the system's own error code as the I/O code, names
// are UTF-8 throughout, and the folder calls see the same names as the files.

#include <windows.h>
// The system header names its own DeleteFileA or DeleteFileW so; the tests call the program's.
#undef DeleteFile

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "tests/support/IoErrorFixtures.h"
#include "platform/files/TextFile.h"
#include "platform/files/win32/WideText.h"

namespace platform {
namespace {

using testsupport::CheckedIoCodeOf;
using testsupport::ScratchFolder;

// A handle that keeps every other opener of the file out while it lives.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ExclusiveHolder() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
  [[nodiscard]] bool Holds() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(SystemFile, FailedStepsThrowTheSystemsErrorCodeAsTheIoCode) {
  ScratchFolder folder;
  const std::string held = folder.File("held.txt");
  WriteWholeText(held, "COM 1");
  const ExclusiveHolder holder(held);
  ASSERT_TRUE(holder.Holds());
  struct Case {
    const char* what;
    std::function<void()> action;
    int code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"read a missing file", [&] { TextFileReader r(folder.File("missing.txt")); }, 2,
       "File not found"},
      {"create in a missing folder", [&] { TextFileWriter w(folder.File("none\\x.txt")); }, 3,
       "Invalid filename"},
      {"read a folder", [&] { TextFileReader r(folder.Path().string()); }, 5, "File access denied"},
      {"create where a folder is", [&] { TextFileWriter w(folder.Path().string()); }, 5,
       "File access denied"},
      {"create a file another program holds", [&] { TextFileWriter w(held); }, 32, "I/O error 32"},
      {"read a file another program holds", [&] { TextFileReader r(held); }, 32, "I/O error 32"},
      {"create with a character no name may hold", [&] { TextFileWriter w(folder.File("a<b.txt")); },
       123, "I/O error 123"},
      {"create a name that is no UTF-8", [&] { TextFileWriter w(folder.Path().string() + "\\a\xFF.txt"); }, 1113,
       "I/O error 1113"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code(), c.code) << c.what;
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

// A name in the scratch folder as the program holds names: UTF-8.
std::string Utf8Name(const ScratchFolder& folder, const std::string& name) {
  return folder.Path().string() + "\\" + name;
}

// The same name as the system's wide text, made by the C++ library's own UTF-8 reading.
std::filesystem::path WideName(const ScratchFolder& folder, const char8_t* name) {
  return folder.Path() / std::filesystem::path(name);
}

TEST(SystemFile, NamesWithCzechLettersReachTheSameFileEveryWay) {
  ScratchFolder folder;
  const std::string name = Utf8Name(folder, "měření žluťoučký.txt");
  WriteWholeText(name, "COM 2");
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(ReadFirstLine(name), "COM 2");
  // The system sees the name as its own letters, not as UTF-8 bytes read in another code page.
  const DWORD attributes = GetFileAttributesW(WideName(folder, u8"měření žluťoučký.txt").c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFile(name));
  EXPECT_FALSE(FileExists(name));
  EXPECT_FALSE(DeleteFile(name));
}

TEST(SystemFile, CurrentDirectoryFollowsAChangeIntoAFolderWithCzechLetters) {
  ScratchFolder folder;
  const std::string inner = Utf8Name(folder, "složka");
  ASSERT_TRUE(CreateDirectoryW(WideName(folder, u8"složka").c_str(), nullptr));
  const std::string before = CurrentDirectory();
  ChangeDirectory(inner);
  WriteWholeText("nastav.txt", "COM 3");
  EXPECT_EQ(CurrentDirectory(), inner);
  ChangeDirectory(before);
  EXPECT_EQ(ReadFirstLine(inner + "\\nastav.txt"), "COM 3");
  EXPECT_EQ(CheckedIoCodeOf([&] { ChangeDirectory(folder.File("none")); }), 2);
}

TEST(WideText, CharactersBecomeUtf16AndEachPieceThatIsNoUtf8OneReplacement) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""},
      {"měření", L"m\x011B\x0159" L"en\x00ED"},
      {"\xF0\x9F\x98\x80!", L"\xD83D\xDE00!"},  // beyond 16 bits: a surrogate pair
      {"a\xFF" "b", L"a\xFFFD" L"b"},
      {"a\xE2\x82(", L"a\xFFFD("},
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},
      {"cut\xC5", L"cut\xFFFD"},
  };
  for (const auto& [text, wide] : cases) EXPECT_EQ(WideText(text), wide) << text;
}

TEST(SystemFile, FileExistsCountsFilesButNotFoldersOrNothing) {
  ScratchFolder folder;
  WriteWholeText(folder.File("a.txt"), "");
  EXPECT_TRUE(FileExists(folder.File("a.txt")));
  EXPECT_FALSE(FileExists(folder.Path().string()));
  EXPECT_FALSE(FileExists(folder.File("b.txt")));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace platform
