// The program's entry: arguments and terminals here are UTF-8 as they are.

#include "tools/cli/Console.h"

int main(int argc, char** argv) { return cli::RunProgram({argv, argv + argc}); }
