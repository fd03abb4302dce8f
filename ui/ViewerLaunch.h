#pragma once
// Starts terramigraph-view on a saved file, as a program of its own beside this one.

#include <string>
#include <vector>

namespace ui {

// The viewer for a program in ownFolder: the one beside it; in a build tree (a CMakeCache.txt in the
// folder above), the one built there (viewer/); else the one found on PATH. Empty when there is none.
[[nodiscard]] std::string ViewerProgramFor(const std::string& ownFolder);
// The same for the running program.
[[nodiscard]] std::string ViewerProgram();

// What the viewer is given for the file (UTF-8, a relative name made absolute).
[[nodiscard]] std::vector<std::string> ViewerArguments(const std::string& file);

// Starts the viewer on the file, detached and without a shell; false when it could not be started.
bool OpenInViewer(const std::string& file);

}  // namespace ui
