#pragma once
// Text files with I/O checking, the run-time library's way: every failed step (create, open, read,
// write, flush, close) throws IoError with the library's code and message, and the file is closed at
// once; whatever was written before the failure stays. This is the one place where files are opened.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files/SafeWrite.h"
#include "platform/files/SystemFile.h"

namespace platform {

// Codes of the run-time library's I/O errors.
namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int FileNotOpen = 103;
inline constexpr int InvalidNumericInput = 106;
}  // namespace IoCode

// "File not found", "Disk full", ... or "I/O error <code>" for a code without a text of its own.
[[nodiscard]] std::string IoErrorMessage(int code);

// What the failed call was doing. A name that leads nowhere is a missing file when a file is
// opened, but an invalid name when one is created (its folder does not exist).
enum class FileStep { Use, Create };

// The code a user would expect for an operating-system error number (errno); an error number
// without a code of its own is kept as it is.
[[nodiscard]] int IoCodeFromErrno(int errorNumber, FileStep step = FileStep::Use);
// The message for an error number: its code's text, or "I/O error <number>" for one without a code
// of its own, also where that number equals a code (EIO is 5, the code of "File access denied").
[[nodiscard]] std::string IoErrnoMessage(int errorNumber, FileStep step = FileStep::Use);

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);
  // The error of a failed operating-system call: IoCodeFromErrno's code, IoErrnoMessage's text.
  [[nodiscard]] static IoError FromErrno(int errorNumber, FileStep step = FileStep::Use);
  [[nodiscard]] int Code() const { return code_; }

 private:
  IoError(int code, const std::string& message);

  int code_;
};

// Characters a text file holds back before it writes them, and reads at a time: each system call
// costs as much as copying several kilobytes, but from 128 KiB on the C library maps fresh memory
// pages for every buffer, which costs more.
inline constexpr std::size_t FileBufferSize = 120 * 1024;

// A text file created (or emptied) for writing. Output is buffered; Close puts it all into the file.
// The destructor closes a file that is still open, writing out what it can without throwing.
// A FIFO or a socket is refused, and never waited for.
class TextFileWriter {
 public:
  // Creates the file, or truncates it when it exists.
  explicit TextFileWriter(const std::string& path);
  // A file written beside path that takes its place on Close, safely (see FileReplacement); a
  // writer that fails or is never closed leaves the target as it was.
  [[nodiscard]] static TextFileWriter Replacing(const std::string& path,
                                                ExistingFile existing = ExistingFile::Replace);
  TextFileWriter(TextFileWriter&& other) noexcept;
  TextFileWriter& operator=(TextFileWriter&& other) noexcept;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();

  void Write(std::string_view text);
  void Write(char c);
  // Writes the buffer out and closes the file.
  void Close();
  [[nodiscard]] bool IsOpen() const { return replacement_ != nullptr || file_.IsOpen(); }
  // False for a device.
  [[nodiscard]] bool IsRegularFile() const { return replacement_ != nullptr || file_.IsRegularFile(); }

 private:
  void Flush();
  // Writes out what it can and closes, throwing nothing: for a writer left open.
  void Abandon() noexcept;
  // Closes the file, or drops the unfinished replacement, throwing nothing.
  void Release() noexcept;
  TextFileWriter() = default;

  // Where the text goes: the replacement of a writer made by Replacing, else the file.
  SystemFile file_;
  std::unique_ptr<FileReplacement> replacement_;
  // Text waiting to be written; a text longer than the rest of the buffer waits whole, too.
  std::string buffer_;
};

// A text file opened for reading. A line ends at CR; an LF right after the CR belongs to the line
// end. The text ends at the end of the file or at the first byte 26.
class TextFileReader {
 public:
  // Opens without waiting for a FIFO's writer; such a file reads as usual afterwards.
  explicit TextFileReader(const std::string& path);
  TextFileReader(TextFileReader&& other) noexcept;
  TextFileReader& operator=(TextFileReader&& other) noexcept;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;
  ~TextFileReader();

  // True when no character is left before the end of the text.
  [[nodiscard]] bool AtEnd();
  // The rest of the current line without its line end; the next read starts on the next line.
  // At the end of the text it gives an empty line.
  std::string ReadLine();
  // The same into a caller's string, which keeps its storage from line to line.
  void ReadLine(std::string& line);
  // The same for a line of at most longest characters: a longer line gives false and its first
  // longest + 1 characters, and is left there, so that no line grows memory beyond the limit.
  [[nodiscard]] bool ReadLine(std::string& line, std::size_t longest);
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  // False for a FIFO, a device or a socket.
  [[nodiscard]] bool IsRegularFile() const { return file_.IsRegularFile(); }

 private:
  // The next character without taking it, or -1 at the end of the text.
  int Peek();
  bool Fill();

  SystemFile file_;
  std::unique_ptr<char[]> buffer_;  // filled_ characters read, position_ of them taken
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool endOfText_ = false;
};

// Up to limit bytes from the start of a file, so that a file of any size is looked at in bounded
// memory. Throws IoError.
[[nodiscard]] std::string ReadFirstBytes(const std::string& path, std::size_t limit);
// A small text file's first line: its text up to the first CR, or all of it.
[[nodiscard]] std::string ReadFirstLine(const std::string& path);
// Creates or truncates the file and writes the text with no line end. Anything but a regular file
// (a FIFO, a device) is refused with "File access denied".
void WriteWholeText(const std::string& path, std::string_view text);

// Whether a file (not a folder) of that name exists.
[[nodiscard]] bool FileExists(const std::string& path);
// Whether a regular file (not a folder, FIFO or device) of that name exists.
[[nodiscard]] bool RegularFileExists(const std::string& path);
// Whether anything at all has that name: a file, a folder, a link that leads nowhere.
[[nodiscard]] bool NameInUse(const std::string& path);
// Deletes a file; false when it could not.
bool DeleteFile(const std::string& path);
[[nodiscard]] std::string CurrentDirectory();
// Throws IoError when the folder cannot be made current.
void ChangeDirectory(const std::string& path);
// Where programs keep this user's own data: $XDG_DATA_HOME, by default ~/.local/share;
// %LOCALAPPDATA% on Windows, by default the system's known folder for it. A relative path in the
// variable is passed over, as the systems' rules say. Empty when the system names no such folder.
[[nodiscard]] std::string UserDataFolder();

// The program's paths are UTF-8 texts on every system; a path built from a plain narrow string would
// be read in the system's code page on Windows and garble Czech letters.
[[nodiscard]] std::filesystem::path PathOf(std::string_view utf8);
[[nodiscard]] std::string Utf8Of(const std::filesystem::path& path);

}  // namespace platform
