// Writing a file safely with the Windows calls: the temporary file is made beside the target, put on
// the disk with FlushFileBuffers, and takes the target's name with MoveFileExW, which replaces an
// existing file only when asked to and returns only once the move is on the disk.

#include "platform/files/SafeWrite.h"

#include <windows.h>


#include "platform/files/ReplacementSteps.h"
#include "platform/files/SystemFile.h"
#include "platform/files/TemporaryName.h"
#include "platform/files/TextFile.h"
#include "platform/files/win32/WideText.h"

namespace platform {

namespace {

// The folder part of a path with its separator, or empty for a name in the current directory.
std::string FolderOf(const std::string& path) {
  const auto separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Where a link (a reparse point) finally leads; the name itself when it is none or leads nowhere.
std::string FollowLinks(const std::string& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  const HANDLE h = CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), 0);
  if (length >= final.size()) {
    final.resize(length);
    length = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  CloseHandle(h);
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return Utf8Text(final);
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, also with an extension ("COM7.txt") and in
// any folder, name a device, not a file: a write there would go to the device or fail.
bool NamesADevice(const std::string& path) {
  std::string stem = path.substr(FolderOf(path).size());
  stem = stem.substr(0, stem.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

TargetState StateOf(const std::string& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return TargetState::Folder;
  if (!RegularFileExists(path)) return TargetState::NotAFile;
  // The read-only attribute stops every writer, administrators too.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return TargetState::WriteProtectedFile;
  return TargetState::RegularFile;
}

}  // namespace

WriteTarget InspectWriteTarget(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw IoError(IoCode::InvalidFilename);
  if (NamesADevice(path)) return {path, TargetState::NotAFile, {}};
  const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A missing folder is left to the write, which reports it as such.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {path, TargetState::Absent, {}};
    throw IoErrorOf(error);
  }
  WriteTarget target{FollowLinks(path, attributes), TargetState::Absent, {}};
  const DWORD final = target.Path == path ? attributes : GetFileAttributesW(WideName(target.Path).c_str());
  if (final != INVALID_FILE_ATTRIBUTES) target.State = StateOf(target.Path, final);
  return target;
}

void RefuseUnwritableTarget(TargetState state) {
  switch (state) {
    case TargetState::Absent:
    case TargetState::RegularFile: return;
    case TargetState::Folder:
    case TargetState::WriteProtectedFile:
    case TargetState::NotAFile:
    case TargetState::ClosedFolder:
    case TargetState::ForeignLink:
    case TargetState::ForeignStickyFile: throw IoError(IoCode::AccessDenied);
  }
}

struct FileReplacement::State {
  std::string target;
  std::string temporary;
  ExistingFile existing = ExistingFile::Replace;
  SystemFile file;

  // Closes and removes the temporary file; the target is untouched.
  void Discard() noexcept {
    file.CloseQuietly();
    if (!temporary.empty()) DeleteFileW(WideName(temporary).c_str());
    temporary.clear();
  }
  [[noreturn]] void Fail(DWORD error) {
    Discard();
    throw IoErrorOf(error);
  }
  [[noreturn]] void Refuse(TargetState state) {
    Discard();
    RefuseUnwritableTarget(state);
    throw IoError(IoCode::AccessDenied);  // not reached: only unwritable states come here
  }
};

FileReplacement::FileReplacement(const std::string& path, ExistingFile existing)
    : state_(std::make_unique<State>()) {
  const WriteTarget target = InspectWriteTarget(path);
  replacement::RefuseUnlessWritable(*state_, target);
  state_->target = target.Path;
  state_->existing = existing;
  const std::string folder = FolderOf(target.Path);
  for (int attempt = 0; !state_->file.IsOpen(); ++attempt) {
    const std::string name = TemporaryName(folder);
    const HANDLE file = CreateFileW(WideName(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      state_->file = SystemFile(file);
      state_->temporary = name;
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_EXISTS || attempt == 100) {
      state_->Fail(error);
    }
  }
}

FileReplacement::~FileReplacement() {
  if (state_) state_->Discard();
}

void FileReplacement::Write(const char* data, std::size_t size) {
  replacement::WriteOrDiscard(*state_, data, size);
}

void FileReplacement::Commit() {
  State& s = *state_;
  replacement::SyncCloseAndRecheck(s);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (s.existing == ExistingFile::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(WideName(s.temporary).c_str(), WideName(s.target).c_str(), flags) == 0) s.Fail(GetLastError());
  s.temporary.clear();
}

}  // namespace platform
