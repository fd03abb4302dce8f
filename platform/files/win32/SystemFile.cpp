// Files, folders and names through the Windows calls. The run-time library's I/O codes are the
// system's own error codes (2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, ...), so a failed call gives its last-error code as it is; only a full disk has a code of
// its own. Names are UTF-8 and reach the system as UTF-16.

#include "platform/files/SystemFile.h"

#include <windows.h>
// The system header names its own DeleteFileA or DeleteFileW so; this file defines the program's.
#undef DeleteFile

#include <limits>
#include <string>

#include "platform/files/TextFile.h"

namespace platform {

namespace {

bool HasEmbeddedNul(const std::string& path) { return path.find('\0') != std::string::npos; }

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

int CodeOf(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return IoCode::DiskFull;
  return static_cast<int>(error);
}

IoError LastError() { return IoError(CodeOf(GetLastError())); }

// The name in the system's UTF-16; IoError for a name that is no UTF-8 text.
std::wstring WideName(const std::string& path) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  if (path.empty()) return {};
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length == 0) throw LastError();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8Name(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

// The largest piece one system call moves.
DWORD Piece(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

}  // namespace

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
}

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

void SystemFile::Close() {
  if (CloseHandle(ToHandle(std::exchange(handle_, Closed))) == 0) throw LastError();
}

void SystemFile::CloseQuietly() noexcept {
  if (handle_ != Closed) CloseHandle(ToHandle(std::exchange(handle_, Closed)));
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
      return Utf8Name(path);
    }
    path.resize(length);
  }
}

void ChangeDirectory(const std::string& path) {
  if (SetCurrentDirectoryW(WideName(path).c_str()) == 0) throw LastError();
}

}  // namespace platform
