// terramigraph-cli.exe shows its Czech output by switching the console to UTF-8: the console gets its
// own code page back however the program ends.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the command line in this console and gives its exit status.
DWORD RunCli(const std::wstring& arguments) {
  std::wstring command = L"\"" + std::wstring(TERRGR_CLI_EXE) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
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

TEST(CliConsole, TheConsolesOutputCodePageIsItsOwnAgainAfterHelpAWrongCommandLineAndAFailedOpen) {
  // Started with its output in a file, the test may have no console of its own yet: one is made (a
  // window, so the test runs on a display).
  if (GetConsoleOutputCP() == 0) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
  }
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
