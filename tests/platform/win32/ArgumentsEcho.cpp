// A program for the process tests: writes each argument it got, as UTF-8, one per line after its
// length, to the file named by its first argument.

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  FILE* out = _wfopen(argv[1], L"wb");
  if (out == nullptr) return 1;
  for (int i = 2; i < argc; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    std::fprintf(out, "%zu:%s\n", text.size(), text.c_str());
  }
  std::fclose(out);
  return 0;
}
