#pragma once
// Windows only: where the program's later LoadLibrary calls look for a DLL.

namespace platform {

// Called first in every Windows program: from then on a DLL named without a folder is looked for in
// the system folder only, never beside the program or in the folder it starts in, where a planted
// DLL (one unzipped into Downloads with the program) would run with the user's rights. False where
// the system cannot narrow the search (Windows 7 without its 2011 loader update).
bool SearchLibrariesInSystemFolderOnly();

}  // namespace platform
