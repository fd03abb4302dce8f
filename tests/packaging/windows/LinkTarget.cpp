// link-target.exe FILE.lnk: prints, one a line in UTF-8, what the system's shell reads from the shell
// link: its target (from the link's item list, which holds every name in full, where the link's
// plain path may hold a code page's version of it), its working folder ("Start in"), and then the
// user's Documents folder to compare with. Ends with status 1 when the file is no shell link the
// shell can load.

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

void print_line(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
}

// The COM library for the life of the program.
struct ComLibrary {
  ComLibrary() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComLibrary() { CoUninitialize(); }
  ComLibrary(const ComLibrary&) = delete;
  ComLibrary& operator=(const ComLibrary&) = delete;
};

// An interface pointer released at the end of its scope.
template <class Interface>
struct Held {
  Interface* pointer = nullptr;
  Held() = default;
  ~Held() {
    if (pointer != nullptr) pointer->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: link-target FILE.lnk\n");
    return 2;
  }
  ComLibrary com;
  Held<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.pointer)))) {
    std::fprintf(stderr, "link-target: no shell link object\n");
    return 1;
  }
  Held<IPersistFile> file;
  if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.pointer))) ||
      FAILED(file.pointer->Load(argv[1], STGM_READ))) {
    std::fprintf(stderr, "link-target: not a shell link\n");
    return 1;
  }
  wchar_t target[MAX_PATH] = L"";
  wchar_t folder[MAX_PATH] = L"";
  wchar_t documents[MAX_PATH] = L"";
  PIDLIST_ABSOLUTE items = nullptr;
  const bool target_read = SUCCEEDED(link.pointer->GetIDList(&items)) && items != nullptr &&
                           SHGetPathFromIDListW(items, target);
  CoTaskMemFree(items);
  if (!target_read || FAILED(link.pointer->GetWorkingDirectory(folder, MAX_PATH)) ||
      FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents))) {
    std::fprintf(stderr, "link-target: the link's fields could not be read\n");
    return 1;
  }
  print_line(target);
  print_line(folder);
  print_line(documents);
  return 0;
}
