// The system's GDI+, loaded from the system folder only: never from the program's own folder, the
// current one or PATH, where a planted gdiplus.dll would run with the user's rights.

#include "platform/window/win32/GdiPlus.h"

namespace gdiplus {

namespace {

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function) {
  // GetProcAddress answers a generic function pointer; void (*)() converts to any without a warning.
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

SystemCalls Load() {
  SystemCalls calls;
  const HMODULE module = LoadLibraryExW(L"gdiplus.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return calls;
#define TERRGR_GDIPLUS_RESOLVE(NAME, PARAMETERS, ARGUMENTS) Resolve(module, #NAME, calls.NAME);
  TERRGR_GDIPLUS_CALLS(TERRGR_GDIPLUS_RESOLVE)
#undef TERRGR_GDIPLUS_RESOLVE
  Resolve(module, "GdiplusShutdown", calls.GdiplusShutdown);
  return calls;
}

}  // namespace

const SystemCalls& Calls() {
  // Loaded once and kept for the program's life, as a linked DLL would be.
  static const SystemCalls calls = Load();
  return calls;
}

}  // namespace gdiplus
