#pragma once
// The viewer program, from its command line to its exit code; each system's entry gives it the
// arguments as UTF-8 (Windows) or as the system's bytes (Linux).

namespace viewer {

int RunProgram(int argc, char** argv);

}  // namespace viewer
