// A DLL that lies beside the test programs, as one planted beside a program unzipped into Downloads.
extern "C" __declspec(dllexport) int TerrgrPlanted() { return 1; }
