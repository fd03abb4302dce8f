// Every program file carries what Explorer and the system read from it: the version in Czech with
// the company, the product, a description and the licence, the manifest, and the program's icon at
// every size the system asks for; and it imports no DLL that a file beside it could stand in for.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The programs, each with the version resource's description's start.
const std::vector<std::wstring> Programs = {TERRGR_PROGRAM_FILES};

std::wstring VersionText(const std::vector<BYTE>& data, const std::wstring& name) {
  wchar_t* text = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\040504B0\\" + name;
  if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr) {
    return {};
  }
  return std::wstring(text, wcsnlen(text, length));
}

// A program file loaded as data only, to read its resources.
class ProgramFile {
public:
  explicit ProgramFile(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ProgramFile() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  [[nodiscard]] bool Loaded() const { return module_ != nullptr; }

  [[nodiscard]] std::string Resource(const wchar_t* type, int id) const {
    const HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module_, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(module_, found));
  }

private:
  HMODULE module_;
};

TEST(ProgramResources, EveryProgramHasItsCzechVersionWithCompanyProductDescriptionAndLicence) {
  for (const std::wstring& program : Programs) {
    SCOPED_TRACE(std::string(program.begin(), program.end()));
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0405) << "Czech";
    EXPECT_EQ(translation[1], 1200) << "Unicode";
    EXPECT_EQ(VersionText(data, L"ProductName"), L"terramigraph");
    EXPECT_EQ(VersionText(data, L"CompanyName"), L"The terramigraph developers");
    EXPECT_EQ(VersionText(data, L"FileVersion"), TERRGR_VERSION);
    EXPECT_EQ(VersionText(data, L"ProductVersion"), TERRGR_VERSION);
    EXPECT_NE(VersionText(data, L"LegalCopyright").find(L"GPL-3.0-or-later"), std::wstring::npos);
    EXPECT_NE(VersionText(data, L"FileDescription").find(L"logger"), std::wstring::npos);
    EXPECT_NE(VersionText(data, L"FileDescription").find(L"ř"), std::wstring::npos) << "Czech letters survive";
  }
}

TEST(ProgramResources, EveryProgramHasTheManifestAndTheIconAtEverySize) {
  for (const std::wstring& program : Programs) {
    SCOPED_TRACE(std::string(program.begin(), program.end()));
    const ProgramFile file(program);
    ASSERT_TRUE(file.Loaded());
    const std::string manifest = file.Resource(MAKEINTRESOURCEW(24), 1);
    for (const char* part : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
                             ">true</dpiAware>", ">UTF-8</activeCodePage>"}) {
      EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
    // The icon group: a 6-byte header, then 14 bytes per picture starting with its width (0 for 256).
    const std::string group = file.Resource(MAKEINTRESOURCEW(14), 1);
    ASSERT_GE(group.size(), 6u);
    std::vector<int> widths;
    for (std::size_t at = 6; at + 14 <= group.size(); at += 14) {
      const int width = static_cast<unsigned char>(group[at]);
      widths.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 24, 32, 48, 256}));
  }
}

// The DLLs a program file imports by name, in lower case, read from its import table.
std::vector<std::string> ImportedDlls(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](std::size_t offset, auto& value) {
    if (offset + sizeof value > bytes.size()) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
  };
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS64 nt{};
  if (!at(0, dos) || !at(static_cast<std::size_t>(dos.e_lfanew), nt)) return {};
  const std::size_t sections = static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                               nt.FileHeader.SizeOfOptionalHeader;
  // A relative address in the loaded image, as an offset in the file.
  auto fileOffset = [&](DWORD address) -> std::size_t {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section{};
      if (!at(sections + i * sizeof section, section)) break;
      if (address >= section.VirtualAddress && address < section.VirtualAddress + section.SizeOfRawData) {
        return address - section.VirtualAddress + section.PointerToRawData;
      }
    }
    return bytes.size();
  };
  std::vector<std::string> dlls;
  const DWORD table = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  IMAGE_IMPORT_DESCRIPTOR entry{};
  for (std::size_t offset = fileOffset(table); at(offset, entry) && entry.Name != 0; offset += sizeof entry) {
    const std::size_t name = fileOffset(entry.Name);
    if (name >= bytes.size()) break;
    std::string dll(bytes.c_str() + name);
    std::transform(dll.begin(), dll.end(), dll.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    dlls.push_back(dll);
  }
  return dlls;
}

TEST(ProgramImports, EveryProgramImportsOnlyDllsTheSystemLoadsFromItsOwnFolder) {
  // The system's known DLLs, which it never looks for beside a program, and the common controls,
  // which the manifest (checked above) takes from the system's side-by-side store. Any other DLL is
  // loaded at run time from the system folder only, as GDI+ is.
  const std::set<std::string> known = {"advapi32.dll", "comdlg32.dll", "gdi32.dll",    "kernel32.dll",
                                       "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "setupapi.dll",
                                       "shell32.dll",  "shlwapi.dll",  "user32.dll",   "comctl32.dll"};
  for (const std::wstring& program : Programs) {
    SCOPED_TRACE(std::string(program.begin(), program.end()));
    const std::vector<std::string> imported = ImportedDlls(program);
    EXPECT_NE(std::find(imported.begin(), imported.end(), "kernel32.dll"), imported.end());
    for (const std::string& dll : imported) EXPECT_TRUE(known.count(dll) != 0) << dll;
  }
}

}  // namespace
