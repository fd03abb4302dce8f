#include "ui/ViewerLaunch.h"

#include <filesystem>

#include "platform/process/Programs.h"

namespace ui {

namespace {

constexpr const char* ViewerName = "terramigraph-view";

}  // namespace

std::string ViewerProgram() { return platform::FindProgram(platform::OwnFolder(), ViewerName); }

bool OpenInViewer(const std::string& file) {
  const std::string program = ViewerProgram();
  if (program.empty()) return false;
  // "--" first, so that a file whose name begins with a dash is read as a file, not as an option.
  std::error_code ignored;
  const std::filesystem::path path = std::filesystem::absolute(file, ignored);
  return platform::StartDetached(program, {"--", path.string()});
}

}  // namespace ui
