#pragma once
// Writing a file safely: the new content goes to a temporary file beside the target, reaches the
// disk, and only then takes the target's name, so the target holds either its old content or the
// whole new one, whatever fails on the way (a full disk, a signal, a power cut). A symbolic link is
// followed to the file it names; a target that is no regular file (a folder, a FIFO, a device) or
// that is write-protected is never replaced.
// The operating-system side lives in the backend folder (posix/, and a win32/ twin beside it).

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

#if defined(_WIN32)
using FileHandle = void*;
#else
using FileHandle = int;
#endif

// What stands at a name that is to be written, once symbolic links are followed.
enum class TargetState {
  Absent,              // nothing yet: the write creates the file
  RegularFile,         // replaced by the write
  WriteProtectedFile,  // refused: the user has to lift the protection first
  Folder,              // refused
  NotAFile,            // a FIFO, a device, a socket: refused, never written in place
  ClosedFolder,        // refused: the folder takes no new file (the new content is made there first)
  ForeignLink,         // refused: a link in a sticky folder open to all (/tmp) that the system would not
                       // follow for this user either (its owner is neither the user nor the folder's)
  ForeignStickyFile,   // refused: another user's file in a sticky folder, which only its owner may replace
};

struct WriteTarget {
  std::string Path;  // the name that is written: the given one, or where its symbolic links lead;
                     // with ForeignLink the link that is not followed
  TargetState State = TargetState::Absent;
  std::string Owner;  // with ForeignLink and ForeignStickyFile: the user who owns the link or the file
};

// Follows symbolic links from path and tells what stands there. A link is followed only where the
// system itself would follow it. Throws IoError when the way there fails (a folder on the way
// missing or not searchable, a loop of links).
[[nodiscard]] WriteTarget InspectWriteTarget(const std::string& path);

// Throws the IoError that a safe write gives for a target in that state; nothing for a state that
// may be written (Absent, RegularFile).
void RefuseUnwritableTarget(TargetState state);

// Whether a file that appeared at the target while the new one was written may be replaced.
enum class ExistingFile { Replace, Keep };

// A temporary file in the target's folder that it owns, open for writing. Commit puts it in the
// target's place; anything else (a failure, the destructor) removes it and leaves the target as it was.
// SIGINT, SIGTERM and SIGHUP wait from the creation of the temporary file until it is renamed or
// removed, so that no signal leaves it behind; a signal that came meanwhile acts right after.
class FileReplacement {
 public:
  // Throws IoError for a target that may not be written and when the temporary file cannot be made.
  FileReplacement(const std::string& path, ExistingFile existing);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Appends to the new content. Throws IoError, with the temporary file removed, when it fails.
  void Write(const char* data, std::size_t size);
  // Puts what was written on the disk, closes the file and gives it the target's name. Throws
  // IoError, with the temporary file removed, when any step fails.
  void Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
