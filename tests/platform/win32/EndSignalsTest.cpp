// The session's end reaches the program as an end request on the window thread.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/window/EndSignals.h"
#include "platform/window/win32/Native.h"

namespace {

TEST(EndSignalsTest, SessionEndRunsTheEndRequestAndLetsTheSessionEnd) {
  int requests = 0;
  platform::OnEndRequest([&] { ++requests; });
  HWND window = platform::PostWindow();
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(requests, 0) << "asked only";
  SendMessageW(window, WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(requests, 0) << "the end was called off";
  SendMessageW(window, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(requests, 1);
  platform::OnEndRequest({});
}

}  // namespace
