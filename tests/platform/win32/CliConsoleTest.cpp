// terramigraph-cli.exe shows its Czech output in a console letter for letter, whatever the console's
// code page, and writes UTF-8 bytes where its output is redirected; it switches the console to UTF-8
// while it runs, and the console gets its own code page back however the program ends.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the command line in this console and gives its exit status; its standard output goes to the
// file OUTPUT instead when one is given.
DWORD RunCli(const std::wstring& arguments, HANDLE output = nullptr) {
  std::wstring command = L"\"" + std::wstring(TERRGR_CLI_EXE) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &startup,
                      &process)) {
    ADD_FAILURE() << "could not start the command line: " << GetLastError();
    return 0xFFFF;
  }
  WaitForSingleObject(process.hProcess, 120000);
  DWORD status = 0xFFFF;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// Started with its output in a file, the test may have no console of its own yet: one is made (a
// window, so the test runs on a display).
bool HaveConsole() { return GetConsoleOutputCP() != 0 || (FreeConsole(), AllocConsole() != 0); }

// The console's screen buffer, made wide and high enough for the help and emptied, for the object's
// life; its lines as a user sees them.
class ScreenBuffer {
public:
  ScreenBuffer()
      : out_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr)) {
    SetConsoleScreenBufferSize(out_, {Width, Height});
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', Width * Height, {0, 0}, &done);
    SetConsoleCursorPosition(out_, {0, 0});
  }
  ~ScreenBuffer() { CloseHandle(out_); }
  ScreenBuffer(const ScreenBuffer&) = delete;
  ScreenBuffer& operator=(const ScreenBuffer&) = delete;

  [[nodiscard]] std::vector<std::wstring> Lines() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out_, &info);
    std::vector<std::wstring> lines;
    for (SHORT row = 0; row < info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(out_, line.data(), static_cast<DWORD>(line.size()), {0, row}, &read);
      line.resize(line.find_last_not_of(L' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }

private:
  static constexpr SHORT Width = 200;
  static constexpr SHORT Height = 500;
  HANDLE out_;
};

// The lines of a UTF-8 text, without their line ends.
std::vector<std::wstring> Utf8Lines(const std::string& bytes) {
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                           static_cast<int>(bytes.size()), wide.data(),
                                                           static_cast<int>(wide.size()))));
  std::vector<std::wstring> lines;
  std::wstringstream in(wide);
  for (std::wstring line; std::getline(in, line);) {
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line.substr(0, line.find_last_not_of(L' ') + 1));
  }
  return lines;
}

// The help as UTF-8 bytes in a file.
std::string HelpInAFile() {
  wchar_t folder[MAX_PATH];
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"hlp", 0, path);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(RunCli(L"--help", file), 0u);
  CloseHandle(file);
  std::string bytes;
  const HANDLE reading = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(reading, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(reading);
  DeleteFileW(path);
  return bytes;
}

TEST(CliConsole, TheCzechHelpShowsInTheConsoleAsTheUtf8ItWritesToAFileWhateverTheCodePage) {
  ASSERT_TRUE(HaveConsole()) << GetLastError();
  const std::vector<std::wstring> written = Utf8Lines(HelpInAFile());
  ASSERT_GT(written.size(), 10u);
  ASSERT_NE(written.front().find(L"Použití"), std::wstring::npos);
  const UINT own = GetConsoleOutputCP();
  for (const UINT codePage : {852u, 1250u, 437u, 65001u}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(SetConsoleOutputCP(codePage));
    const ScreenBuffer screen;
    EXPECT_EQ(RunCli(L"--help"), 0u);
    const std::vector<std::wstring> shown = screen.Lines();
    EXPECT_EQ(shown.size(), written.size());
    // The first line that differs tells enough.
    for (std::size_t line = 0; line < std::min(shown.size(), written.size()); ++line) {
      if (shown[line] == written[line]) continue;
      EXPECT_EQ(shown[line], written[line]) << "line " << line + 1;
      break;
    }
  }
  SetConsoleOutputCP(own);
}

TEST(CliConsole, TheConsolesOutputCodePageIsItsOwnAgainAfterHelpAWrongCommandLineAndAFailedOpen) {
  ASSERT_TRUE(HaveConsole()) << GetLastError();
  ASSERT_TRUE(SetConsoleOutputCP(852));
  struct Case {
    const wchar_t* Arguments;
    DWORD Status;
  };
  const Case cases[] = {
      {L"--help", 0},
      {L"readout --port COM1 --out x.txt", 2},
      {L"readout --device \\\\.\\COM199 --out x.txt", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCli(c.Arguments), c.Status);
    EXPECT_EQ(GetConsoleOutputCP(), 852u);
  }
}

}  // namespace
