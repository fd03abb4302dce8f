// terramigraph-view's entry on Linux: the arguments are the system's bytes.

#include "viewer/Program.h"

int main(int argc, char** argv) { return viewer::RunProgram(argc, argv); }
