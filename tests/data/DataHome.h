#pragma once
// Points the user's data folder (XDG_DATA_HOME; LOCALAPPDATA on Windows) somewhere of the test's own
// for the lifetime of this object, and back to what it was afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class ScopedDataHome {
 public:
#if defined(_WIN32)
  static constexpr const char* Variable = "LOCALAPPDATA";
#else
  static constexpr const char* Variable = "XDG_DATA_HOME";
#endif

  explicit ScopedDataHome(const std::string& folder) {
    if (const char* old = std::getenv(Variable)) previous_ = old;
    Set(folder.c_str());
  }
  ~ScopedDataHome() { Set(previous_ ? previous_->c_str() : nullptr); }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

 private:
  static void Set(const char* value) {
#if defined(_WIN32)
    _putenv_s(Variable, value != nullptr ? value : "");
#else
    if (value != nullptr) {
      ::setenv(Variable, value, 1);
    } else {
      ::unsetenv(Variable);
    }
#endif
  }

  std::optional<std::string> previous_;
};

}  // namespace testsupport
