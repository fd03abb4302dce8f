// Files, folders and names through the Windows calls. The run-time library's I/O codes are the
// system's own error codes (2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, ...), so a failed call gives its last-error code as it is; only a full disk has a code of
// its own. Names are UTF-8 and reach the system as UTF-16.

#include "platform/files/SystemFile.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// The system header names its own DeleteFileA or DeleteFileW so; this file defines the program's.
#undef DeleteFile

#include <filesystem>
#include <limits>
#include <string>

#include "platform/files/TextFile.h"
#include "platform/files/win32/WideText.h"
#include "platform/text/Utf8.h"

namespace platform {

namespace {

bool HasEmbeddedNul(const std::string& path) { return path.find('\0') != std::string::npos; }

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

IoError LastError() { return IoErrorOf(GetLastError()); }

// Decoded by the program's own reading rather than the system's, so that bytes that are no UTF-8
// become the same U+FFFD here as everywhere else.
std::wstring Utf16(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char next = DecodeUtf8(text, at);
    if (next.Code < 0x10000) {
      wide += static_cast<wchar_t>(next.Code);
    } else {
      wide += static_cast<wchar_t>(0xD800 + ((next.Code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((next.Code - 0x10000) & 0x3FF));
    }
    at += next.Length;
  }
  return wide;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char next = DecodeUtf8(text, at);
    if (!next.WellFormed) return false;
    at += next.Length;
  }
  return true;
}

// The largest piece one system call moves.
DWORD Piece(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

}  // namespace

IoError IoErrorOf(unsigned long error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return IoError(IoCode::DiskFull);
  return IoError(static_cast<int>(error));
}

std::wstring WideName(const std::string& path) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  // The system's own conversion refuses such a name with this code.
  if (!IsUtf8(path)) throw IoErrorOf(ERROR_NO_UNICODE_TRANSLATION);
  return Utf16(path);
}

std::wstring WideText(std::string_view text) { return Utf16(text); }

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "error " + std::to_string(error);
  std::wstring words(text, length);
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' ||
                            words.back() == L'.')) {
    words.pop_back();
  }
  return Utf8Text(words);
}

SystemFile::SystemFile(const std::string& path, Access access) {
  const std::wstring name = WideName(path);
  const bool reading = access == Access::Read;
  // Others may read the file meanwhile, as the run-time library allows; a folder cannot be opened
  // this way and gives "access denied", as there.
  const HANDLE h = CreateFileW(name.c_str(), reading ? GENERIC_READ : GENERIC_WRITE,
                               FILE_SHARE_READ, nullptr, reading ? OPEN_EXISTING : CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw LastError();
  handle_ = reinterpret_cast<std::intptr_t>(h);
  regular_ = GetFileType(h) == FILE_TYPE_DISK;
}

SystemFile::SystemFile(FileHandle created) : handle_(reinterpret_cast<std::intptr_t>(created)) {}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
  DWORD count = 0;
  if (ReadFile(ToHandle(handle_), buffer, Piece(size), &count, nullptr) == 0) {
    const IoError error = LastError();
    CloseQuietly();
    throw error;
  }
  return count;
}

void SystemFile::Write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD count = 0;
    if (WriteFile(ToHandle(handle_), data + done, Piece(size - done), &count, nullptr) == 0) {
      const IoError error = LastError();
      CloseQuietly();
      throw error;
    }
    if (count == 0) {
      CloseQuietly();
      throw IoError(IoCode::DiskFull);
    }
    done += count;
  }
}

void SystemFile::Sync() {
  if (FlushFileBuffers(ToHandle(handle_)) != 0) return;
  const IoError error = LastError();
  CloseQuietly();
  throw error;
}

void SystemFile::Close() {
  const HANDLE h = ToHandle(std::exchange(handle_, Closed));
  if (CloseHandle(h) == 0) throw LastError();
}

void SystemFile::CloseQuietly() noexcept {
  if (handle_ == Closed) return;
  CloseHandle(ToHandle(std::exchange(handle_, Closed)));
}

bool FileExists(const std::string& path) {
  if (HasEmbeddedNul(path) || path.empty()) return false;
  try {
    const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  } catch (const IoError&) {
    return false;
  }
}

// A device name such as NUL opens as no disk file.
bool RegularFileExists(const std::string& path) {
  if (!FileExists(path)) return false;
  const HANDLE h = CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool regular = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return regular;
}

bool NameInUse(const std::string& path) {
  if (HasEmbeddedNul(path) || path.empty()) return false;
  try {
    return GetFileAttributesW(WideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  } catch (const IoError&) {
    return false;
  }
}

bool DeleteFile(const std::string& path) {
  if (HasEmbeddedNul(path) || path.empty()) return false;
  try {
    return DeleteFileW(WideName(path).c_str()) != 0;
  } catch (const IoError&) {
    return false;
  }
}

std::string CurrentDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0) throw LastError();
    if (length < path.size()) {
      path.resize(length);
      return Utf8Text(path);
    }
    path.resize(length);
  }
}

void ChangeDirectory(const std::string& path) {
  if (SetCurrentDirectoryW(WideName(path).c_str()) == 0) throw LastError();
}

std::string UserDataFolder() {
  // The variable is only a copy of the system's setting: a relative one (which would put the data
  // wherever the program was started) is passed over for the known folder it stands for.
  if (const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0); length != 0) {
    std::wstring folder(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), length);
    folder.resize(written < length ? written : 0);
    if (!folder.empty() && std::filesystem::path(folder).is_absolute()) return Utf8Text(folder);
  }
  PWSTR known = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &known))) {
    folder = Utf8Text(known);
  }
  CoTaskMemFree(known);
  return folder;
}

}  // namespace platform
