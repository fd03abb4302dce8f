// Files, folders and names through the POSIX calls; errors by their error number (errno).

#include "platform/files/SystemFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/TextFile.h"

namespace platform {

namespace {

// A name the operating system would cut short is no valid name.
bool HasEmbeddedNul(const std::string& path) { return path.find('\0') != std::string::npos; }

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

SystemFile::SystemFile(const std::string& path, Access access) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  const bool reading = access == Access::Read;
  // Without O_NONBLOCK, opening a FIFO waits for its other end, for good if none comes.
  const int flags = (reading ? O_RDONLY : O_WRONLY | O_CREAT) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    if (reading) throw IoError::FromErrno(errno);
    throw errno == ENXIO ? IoError(IoCode::AccessDenied) : IoError::FromErrno(errno, FileStep::Create);
  }
  handle_ = fd;
  const auto fail = [this](int error) {
    CloseQuietly();
    throw IoError::FromErrno(error);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(errno);
  if (reading && S_ISDIR(info.st_mode)) fail(EISDIR);
  regular_ = S_ISREG(info.st_mode);
  // A FIFO or a socket is no file to write; a device (/dev/full, say) is written like a file.
  if (!reading && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) fail(EACCES);
  if (!reading && regular_ && ::ftruncate(fd, 0) != 0) fail(errno);
  // Reads and writes of anything but a regular file wait for data (the open did not).
  if (!regular_ && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) fail(errno);
}

SystemFile::SystemFile(FileHandle created) : handle_(created) {}

std::size_t SystemFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(Descriptor(handle_), buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    const int error = errno;
    CloseQuietly();
    throw IoError::FromErrno(error);
  }
}

void SystemFile::Write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(Descriptor(handle_), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      CloseQuietly();
      throw IoError::FromErrno(error);
    }
    done += static_cast<std::size_t>(n);
  }
}

void SystemFile::Sync() {
  if (::fsync(Descriptor(handle_)) == 0) return;
  const int error = errno;
  CloseQuietly();
  throw IoError::FromErrno(error);
}

void SystemFile::Close() {
  const int fd = Descriptor(std::exchange(handle_, Closed));
  if (::close(fd) != 0) throw IoError::FromErrno(errno);
}

void SystemFile::CloseQuietly() noexcept {
  if (handle_ == Closed) return;
  ::close(Descriptor(std::exchange(handle_, Closed)));
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !HasEmbeddedNul(path) && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return !HasEmbeddedNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameInUse(const std::string& path) {
  struct stat info {};
  return !HasEmbeddedNul(path) && ::lstat(path.c_str(), &info) == 0;
}

bool DeleteFile(const std::string& path) {
  return !HasEmbeddedNul(path) && ::unlink(path.c_str()) == 0;
}

std::string CurrentDirectory() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) throw IoError::FromErrno(errno);
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

void ChangeDirectory(const std::string& path) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  if (::chdir(path.c_str()) != 0) throw IoError::FromErrno(errno);
}

std::string UserDataFolder() {
  // Only an absolute path counts, as the base-directory rules say for these variables.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') return data;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/share";
  }
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return std::string(user->pw_dir) + "/.local/share";
  }
  return {};
}

}  // namespace platform
