#include "platform/files/SafeWrite.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/ReplacementSteps.h"
#include "platform/files/SystemFile.h"
#include "platform/files/TemporaryName.h"
#include "platform/files/TextFile.h"

namespace platform {

namespace {

// More symbolic links in a row than this are taken for a loop, as the kernel does.
constexpr int MaxLinkHops = 40;

// The folder part of a path with its slash, or empty for a name in the current directory.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReadLink(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) throw IoError::FromErrno(errno);
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

std::string OwnerName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

// A folder with the sticky bit, where only a file's owner (or the folder's, or root) may replace it.
bool IsSticky(const struct stat& folder) { return (folder.st_mode & S_ISVTX) != 0; }

struct stat FolderInfo(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) info.st_mode = 0;
  return info;
}

// The system follows a link in a sticky folder that everyone may write only for the link's owner or
// when the folder's owner made it (fs.protected_symlinks), whoever asks, root too: a link that
// another user planted in /tmp would otherwise send the write wherever that user chose.
bool FollowedBySystem(const std::string& link, const struct stat& linkInfo) {
  const struct stat folder = FolderInfo(link);
  if (!IsSticky(folder) || (folder.st_mode & S_IWOTH) == 0) return true;
  return linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// The name a write to path lands on: path itself, or the end of its chain of symbolic links; a link
// that the system would not follow is where the way ends, with ForeignLink.
WriteTarget FollowLinks(std::string path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path, TargetState::Absent, {}};
    if (!FollowedBySystem(path, info)) return {path, TargetState::ForeignLink, OwnerName(info.st_uid)};
    const std::string link = ReadLink(path);
    path = link.starts_with('/') ? link : FolderOf(path) + link;
  }
  throw IoError::FromErrno(ELOOP);
}

// Only the owner of a file in a sticky folder, the folder's owner or root may rename onto it.
bool ReplaceableInItsFolder(const std::string& path, const struct stat& info) {
  const uid_t user = ::geteuid();
  if (user == 0 || info.st_uid == user) return true;
  const struct stat folder = FolderInfo(path);
  return !IsSticky(folder) || folder.st_uid == user;
}

// A regular file counts as write-protected when nobody may write it (root too, as the read-only
// attribute stops everyone) or when this process may not.
bool WriteProtected(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

TargetState StateOf(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return TargetState::Folder;
  if (!S_ISREG(info.st_mode)) return TargetState::NotAFile;
  return WriteProtected(path, info) ? TargetState::WriteProtectedFile : TargetState::RegularFile;
}

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; they act when it ends.
class SignalHold {
 public:
  SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// Gives the written file the target's name; with Keep only while that name is free.
int PlaceFile(const std::string& from, const std::string& to, ExistingFile existing) {
  if (existing == ExistingFile::Replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a hard link fails on a taken name; where there are
  // no hard links either, the name is looked at just before the rename.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Puts the new name itself on the disk. A failure here is not reported: the file is in place.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

WriteTarget InspectWriteTarget(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw IoError(IoCode::InvalidFilename);
  WriteTarget target = FollowLinks(path);
  if (target.State == TargetState::ForeignLink) return target;
  struct stat info {};
  if (::lstat(target.Path.c_str(), &info) == 0) {
    target.State = StateOf(target.Path, info);
    if (target.State == TargetState::RegularFile && !ReplaceableInItsFolder(target.Path, info)) {
      target.State = TargetState::ForeignStickyFile;
      target.Owner = OwnerName(info.st_uid);
    }
  } else if (errno != ENOENT) {
    throw IoError::FromErrno(errno);
  }
  if (replacement::Writable(target.State)) {
    // A missing folder is left to the write, which reports it as such.
    const std::string folder = FolderOf(target.Path);
    if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
      target.State = TargetState::ClosedFolder;
    }
  }
  return target;
}

void RefuseUnwritableTarget(TargetState state) {
  switch (state) {
    case TargetState::Absent:
    case TargetState::RegularFile: return;
    case TargetState::Folder: throw IoError::FromErrno(EISDIR);
    case TargetState::WriteProtectedFile:
    case TargetState::NotAFile:
    case TargetState::ClosedFolder:
    case TargetState::ForeignLink:
    case TargetState::ForeignStickyFile: throw IoError(IoCode::AccessDenied);
  }
}

struct FileReplacement::State {
  SignalHold signals;  // first made, last gone: the temporary file lives inside the hold
  std::string target;
  std::string folder;
  std::string temporary;
  ExistingFile existing = ExistingFile::Replace;
  SystemFile file;

  // Closes and removes the temporary file; the target is untouched.
  void Discard() noexcept {
    file.CloseQuietly();
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
  }
  [[noreturn]] void FailWith(int errorNumber, FileStep step = FileStep::Use) {
    Discard();
    throw IoError::FromErrno(errorNumber, step);
  }
  [[noreturn]] void Refuse(TargetState state) {
    Discard();
    RefuseUnwritableTarget(state);
    throw IoError(IoCode::AccessDenied);  // not reached: only unwritable states come here
  }
};

FileReplacement::FileReplacement(const std::string& path, ExistingFile existing) : state_(std::make_unique<State>()) {
  const WriteTarget target = InspectWriteTarget(path);
  replacement::RefuseUnlessWritable(*state_, target);
  state_->target = target.Path;
  state_->folder = FolderOf(target.Path);
  state_->existing = existing;

  struct stat old {};
  const bool replacing = target.State == TargetState::RegularFile && ::stat(target.Path.c_str(), &old) == 0;
  // A new file gets the usual mode (0666 less the umask); a replacement is closed to others until
  // it has the old file's mode.
  const mode_t mode = replacing ? 0600 : 0666;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    const std::string name = TemporaryName(state_->folder);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      state_->file = SystemFile(fd);
      state_->temporary = name;
    } else if (errno != EEXIST || attempt == 100) {
      state_->FailWith(errno, FileStep::Create);
    }
  }
  if (replacing) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) state_->FailWith(errno);
    // Only root may give a file away; the owner of a file root replaces stays its owner.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      if (::fchown(fd, old.st_uid, old.st_gid) == 0) ::fchmod(fd, old.st_mode & 07777);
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
  if (const int error = PlaceFile(s.temporary, s.target, s.existing); error != 0) s.FailWith(error);
  s.temporary.clear();
  SyncFolder(s.folder);
}

}  // namespace platform
