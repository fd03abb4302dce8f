#pragma once
// A window manager's _NET_WM_PING, sent to one window every 50 ms from a display connection of its own,
// for watching whether a program keeps answering while it works.

#include <functional>
#include <optional>

namespace testsupport {

// Pings the window until stopRequested() is true and gives the longest time to an answer in
// milliseconds; a ping still unanswered at the end counts until then. Nothing when there is no X
// display.
std::optional<double> LongestPingAnswerMs(unsigned long window, const std::function<bool()>& stopRequested);

}  // namespace testsupport
