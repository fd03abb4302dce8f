#include "ui/ViewerLaunch.h"

#include <filesystem>
#include <string>

#include "platform/process/Programs.h"

namespace ui {

namespace {

constexpr const char* ViewerName = "terramigraph-view";

}  // namespace

std::string ViewerProgram() { return platform::FindProgram(platform::OwnFolder(), ViewerName); }

std::vector<std::string> ViewerArguments(const std::string& file) {
  // The name is UTF-8 both ways: the system's narrow code page would garble Czech letters.
  std::error_code ignored;
  const std::filesystem::path path = std::filesystem::absolute(std::u8string(file.begin(), file.end()), ignored);
  const std::u8string absolute = path.u8string();
  // "--" first, so that a file whose name begins with a dash is read as a file, not as an option.
  return {"--", std::string(absolute.begin(), absolute.end())};
}

bool OpenInViewer(const std::string& file) {
  const std::string program = ViewerProgram();
  if (program.empty()) return false;
  return platform::StartDetached(program, ViewerArguments(file));
}

}  // namespace ui
