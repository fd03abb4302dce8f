#pragma once
// Starts terramigraph-view on a saved file, as a program of its own beside this one.

#include <string>
#include <vector>

namespace ui {

// The viewer next to the running program's own executable, else the one found on PATH; empty when
// there is none.
[[nodiscard]] std::string ViewerProgram();

// What the viewer is given for the file (UTF-8, a relative name made absolute).
[[nodiscard]] std::vector<std::string> ViewerArguments(const std::string& file);

// Starts the viewer on the file, detached and without a shell; false when it could not be started.
bool OpenInViewer(const std::string& file);

}  // namespace ui
