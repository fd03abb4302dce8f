#pragma once
// What the safe-write tests of every system share: the two contents and a look at a folder that
// shows a temporary file left behind.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/TextFile.h"

namespace testsupport {

inline const std::string OldContent = "the user's older file\r";
inline const std::string NewContent = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";

// The names in a folder, so that a temporary file left behind shows.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The I/O code the action throws, or 0.
inline int IoCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::IoError& error) {
    return error.Code();
  }
  return 0;
}

}  // namespace testsupport
