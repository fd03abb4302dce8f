#pragma once
// Starts terramigraph-view on a saved file, as a program of its own beside this one.

#include <string>

namespace ui {

// The viewer next to the running program's own executable, else the one found on PATH; empty when
// there is none.
[[nodiscard]] std::string ViewerProgram();

// Starts the viewer on the file, detached and without a shell; false when it could not be started.
bool OpenInViewer(const std::string& file);

}  // namespace ui
