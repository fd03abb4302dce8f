#include "ui/ViewerLaunch.h"

#include <filesystem>
#include <string>

#include "platform/files/TextFile.h"
#include "platform/process/Programs.h"

namespace ui {

namespace {

constexpr const char* ViewerName = "terramigraph-view";

}  // namespace

std::string ViewerProgram() { return platform::FindProgram(platform::OwnFolder(), ViewerName); }

std::vector<std::string> ViewerArguments(const std::string& file) {
  std::error_code ignored;
  const std::string absolute = platform::Utf8Of(std::filesystem::absolute(platform::PathOf(file), ignored));
  // "--" first, so that a file whose name begins with a dash is read as a file, not as an option.
  return {"--", absolute};
}

bool OpenInViewer(const std::string& file) {
  const std::string program = ViewerProgram();
  if (program.empty()) return false;
  return platform::StartDetached(program, ViewerArguments(file));
}

}  // namespace ui
