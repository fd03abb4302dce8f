// The open-file dialog's choice makes the chosen file's folder the current directory, Czech letters
// in its name included.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/window/Dialogs.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/win32/Native.h"

namespace {

// While `installed` lives, the dialog takes its answer from `user`. The chosen file is never
// created; only its folder is.
TEST(OpenDialogTest, ChosenFilesFolderWithCzechLettersBecomesTheCurrentDirectory) {
  wchar_t temporary[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring folder = std::wstring(temporary) + L"terrgr-složka-ěščř";
  CreateDirectoryW(folder.c_str(), nullptr);
  platform::ScriptedPrompts user;
  const platform::ScopedPrompts installed(user);
  user.AnswerFile(platform::Utf8Text(folder + L"\\měření.txt"));
  platform::TOpenDialog dialog;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, platform::Utf8Text(folder + L"\\měření.txt"));
  wchar_t current[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(platform::Utf8Text(current), platform::Utf8Text(folder));
  // Leaves the folder before removing it, because Windows will not remove a directory that is a
  // process's current directory.
  SetCurrentDirectoryW(temporary);
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
