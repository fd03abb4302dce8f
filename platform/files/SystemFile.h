#pragma once
// One file of the operating system, opened for reading or created for writing. Every failed step
// throws IoError with the code a user of the run-time library would see and leaves the file closed.
// One backend per system implements it (posix/, win32/), with the folder and name calls of
// TextFile.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/files/SafeWrite.h"

namespace platform {

class SystemFile {
 public:
  enum class Access { Read, CreateOrTruncate };

  SystemFile() = default;
  // Opens an existing file that is no folder for reading, or creates or truncates one for writing.
  // Neither waits for the other end of a FIFO; a FIFO or a socket is refused for writing.
  SystemFile(const std::string& path, Access access);
  // Takes over a regular file just created for writing, which it closes from then on.
  explicit SystemFile(FileHandle created);
  SystemFile(SystemFile&& other) noexcept : handle_(std::exchange(other.handle_, Closed)), regular_(other.regular_) {}
  SystemFile& operator=(SystemFile&& other) noexcept {
    if (this != &other) {
      CloseQuietly();
      handle_ = std::exchange(other.handle_, Closed);
      regular_ = other.regular_;
    }
    return *this;
  }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile() { CloseQuietly(); }

  [[nodiscard]] bool IsOpen() const { return handle_ != Closed; }
  // False for a FIFO, a device or a socket.
  [[nodiscard]] bool IsRegularFile() const { return regular_; }
  // A failed read, write or sync closes the file and throws IoError.
  // Up to size bytes into buffer; 0 at the end of the file.
  [[nodiscard]] std::size_t Read(char* buffer, std::size_t size);
  // All size bytes, or IoError.
  void Write(const char* data, std::size_t size);
  // Puts what was written on the disk.
  void Sync();
  // Closes the file; IoError when the system reports a failure, the file is closed either way.
  void Close();
  void CloseQuietly() noexcept;

 private:
  static constexpr std::intptr_t Closed = -1;

  // A descriptor or a system handle, whichever the backend uses.
  std::intptr_t handle_ = Closed;
  bool regular_ = true;
};

}  // namespace platform
