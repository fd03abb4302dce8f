#include "ui/ViewerLaunch.h"

#include <filesystem>
#include <string>

#include "platform/files/TextFile.h"
#include "platform/process/Programs.h"

namespace ui {

namespace {

constexpr const char* ViewerName = "terramigraph-view";

}  // namespace

std::string ViewerProgramFor(const std::string& ownFolder) {
  const std::string besideOrOnPath = platform::FindProgram(ownFolder, ViewerName);
  const std::filesystem::path own = platform::PathOf(ownFolder);
  if (ownFolder.empty() || platform::PathOf(besideOrOnPath).parent_path() == own) return besideOrOnPath;
  // The build puts each program in a folder of its own under the tree's top.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(own.parent_path() / "CMakeCache.txt", ignored)) {
    return platform::FindProgram(platform::Utf8Of(own.parent_path() / "viewer"), ViewerName);
  }
  return besideOrOnPath;
}

std::string ViewerProgram() { return ViewerProgramFor(platform::OwnFolder()); }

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
