// Starting other programs on Windows: the program is found beside this one or on the search path,
// and it gets exactly the arguments given, whatever blanks, quotes and backslashes they hold.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/Programs.h"
#include "ui/ViewerLaunch.h"

namespace {

using namespace std::chrono_literals;

// Builds the path from UTF-8 through u8string, so Czech letters do not pass through the system
// code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The reverse of PathOf: gives the path's text as UTF-8 bytes.
std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// The text arguments_echo is expected to write: each argument as its byte length, a colon, the
// argument and a newline, so empty or blank arguments still show. For example, "-x" gives
// "2:-x\n".
std::string Echoed(const std::vector<std::string>& arguments) {
  std::string expected;
  for (const std::string& argument : arguments) expected += std::to_string(argument.size()) + ":" + argument + "\n";
  return expected;
}

// Polls up to 100 times, 100 ms apart, which is about 10 s. The text counts as finished only once
// it ends with a newline, so a half-written file is read again. Gives an empty string on timeout.
std::string WaitForFile(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::this_thread::sleep_for(100ms);
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!text.empty() && text.back() == '\n') return text;
  }
  return {};
}

TEST(ProgramsTest, OwnFolderHoldsThisProgram) {
  const std::string folder = platform::OwnFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(PathOf(folder) / "test_windows.exe")) << folder;
}

// The name is found with or without .exe and gives the same path. An unknown name, or an empty
// folder and name, gives an empty string.
TEST(ProgramsTest, ProgramBesideThisOneIsFoundWithOrWithoutItsExtension) {
  const std::string folder = platform::OwnFolder();
  const std::string found = platform::FindProgram(folder, "arguments_echo");
  EXPECT_EQ(PathOf(found).filename(), "arguments_echo.exe");
  EXPECT_EQ(platform::FindProgram(folder, "arguments_echo.exe"), found);
  EXPECT_EQ(platform::FindProgram(folder, "terramigraph-view-nowhere"), "");
  EXPECT_EQ(platform::FindProgram("", ""), "");
}

TEST(ProgramsTest, StartedProgramGetsExactlyTheArgumentsGiven) {
  const std::string program = platform::FindProgram(platform::OwnFolder(), "arguments_echo");
  ASSERT_FALSE(program.empty());
  const std::filesystem::path out = std::filesystem::temp_directory_path() / PathOf("terrgr-echo-ř.txt");
  std::filesystem::remove(out);
  // Each argument tests a quoting rule of the command line: an empty argument, embedded quotes, a
  // trailing backslash, backslashes before a quote, a tab, and leading dashes.
  const std::vector<std::string> arguments = {
      "--",  "C:\\data\\měření 1.txt", "", "with \"quotes\"", "trailing\\", "two\\\\ \\\"x", "tab\there", "-x",
  };
  // The output path is the echo program's first argument and is not echoed, so Echoed is given
  // only the rest.
  std::vector<std::string> all = {Utf8Of(out)};
  all.insert(all.end(), arguments.begin(), arguments.end());
  ASSERT_TRUE(platform::StartDetached(program, all));
  EXPECT_EQ(WaitForFile(out), Echoed(arguments));
  std::filesystem::remove(out);
}

TEST(ProgramsTest, ViewerGetsTheFilesAbsolutePathWithItsCzechLettersIntact) {
  const std::string folder = Utf8Of(std::filesystem::current_path());
  // The viewer gets "--" first and the name made absolute against the current directory, with its
  // letters kept as UTF-8.
  EXPECT_EQ(ui::ViewerArguments("měření č. 1.txt"), (std::vector<std::string>{"--", folder + "\\měření č. 1.txt"}));
}

TEST(ProgramsTest, MissingProgramIsNotStarted) {
  EXPECT_FALSE(platform::StartDetached("C:\\nowhere\\missing.exe", {"x"}));
}

}  // namespace
