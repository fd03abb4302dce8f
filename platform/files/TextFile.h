#pragma once
// Text files with I/O checking, the run-time library's way: every failed step (create, open, read,
// write, flush, close) throws IoError with the library's code and message, and the file is closed at
// once; whatever was written before the failure stays. This is the one place where files are opened.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/SafeWrite.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // Formats text straight into the buffer: put(out) writes at most maxLength characters from out
  // and gives back the end of what it wrote. Spares a copy per line for many short lines.
  template <typename Put>
  void WriteFormatted(std::size_t maxLength, Put put) {
    char* room = Room(maxLength);
    Commit(static_cast<std::size_t>(put(room) - room));
  }
  // Writes the buffer out and closes the file.
  void Close();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  // False for a device.
  [[nodiscard]] bool IsRegularFile() const { return regular_; }

 private:
  // Where length more characters go at the end of the buffered text.
  char* Room(std::size_t length) {
    if (fd_ >= 0 && capacity_ - used_ >= length) return buffer_.get() + used_;
    return Enlarge(length);
  }
  // Throws when the file is not open; otherwise makes room for length more characters.
  char* Enlarge(std::size_t length);
  // Takes length characters put at Room as written.
  void Commit(std::size_t length) {
    used_ += length;
    if (used_ >= FileBufferSize) Flush();
  }
  void Flush();
  // Writes out what it can and closes, throwing nothing: for a writer left open.
  void Abandon() noexcept;
  [[noreturn]] void FailWith(int errorNumber);
  // Closes the file, or drops the unfinished replacement, throwing nothing.
  void Release() noexcept;
  TextFileWriter() = default;

  int fd_ = -1;
  // Set for a writer made by Replacing: it owns the file that fd_ writes to.
  std::unique_ptr<FileReplacement> replacement_;
  bool regular_ = true;
  // Buffered text waits in the first used_ of capacity_ characters; the storage is not cleared
  // first, since every character is written before it is used.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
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
  // The same into a caller's string, which keeps its capacity from line to line.
  void ReadLine(std::string& line);
  // The same without a copy where it can; the text stays valid until the next read or Close.
  std::string_view ReadLineView();
  // The next line as ReadLineView gives it into line; false at the end of the text.
  bool NextLineView(std::string_view& line);
  void Close();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  // False for a FIFO, a device or a socket.
  [[nodiscard]] bool IsRegularFile() const { return regular_; }

 private:
  // The next line when it lies whole in the buffer, without a copy; otherwise false, nothing taken.
  bool TakeBufferedLine(std::string_view& line);
  // The next byte without taking it, or -1 at the end of the text.
  int Peek();
  bool Fill();
  [[noreturn]] void FailWith(int errorNumber);

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;  // filled_ characters read, position_ of them taken
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool endOfText_ = false;
  bool regular_ = true;
  std::string line_;  // for a line that ReadLineView cannot show in the buffer
};

// Bit k set for each k-th of the 16 characters from at that is one of Stops, no other bit: sixteen
// characters looked at in a few steps, for the many short lines of measurement files.
template <char... Stops>
[[nodiscard]] std::uint32_t StopMask(const char* at) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Stops)))), ...);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
#else
  std::uint32_t mask = 0;
  for (int k = 0; k < 16; ++k) mask |= static_cast<std::uint32_t>(((at[k] == Stops) || ...)) << k;
  return mask;
#endif
}

// The first character in [begin, end) that is one of Stops, or end.
template <char... Stops>
[[nodiscard]] const char* FindFirstOf(const char* begin, const char* end) {
  for (; end - begin >= 16; begin += 16) {
    if (const std::uint32_t mask = StopMask<Stops...>(begin)) return begin + std::countr_zero(mask);
  }
  // The last few characters one by one.
  for (; begin != end; ++begin) {
    if (((*begin == Stops) || ...)) return begin;
  }
  return end;
}

// A small text file's first line: its text up to the first CR, or all of it.
[[nodiscard]] std::string ReadFirstLine(const std::string& path);
// Creates or truncates the file and writes the text with no line end. Anything but a regular file
// (a FIFO, a device) is refused with "File access denied".
void WriteWholeText(const std::string& path, std::string_view text);

// Whether a file (not a folder) of that name exists.
[[nodiscard]] bool FileExists(const std::string& path);
// Whether a regular file (not a folder, FIFO or device) of that name exists.
[[nodiscard]] bool RegularFileExists(const std::string& path);
// Deletes a file; false when it could not.
bool DeleteFile(const std::string& path);
[[nodiscard]] std::string CurrentDirectory();
// Throws IoError when the folder cannot be made current.
void ChangeDirectory(const std::string& path);

}  // namespace platform
