/*
 * Maps system error numbers to the run-time library's I/O codes and messages, and does buffered
 * text writing and reading over SystemFile. TextFileWriter gathers text in a buffer. It flushes
 * either to a plain file or, when made by Replacing, to a FileReplacement that takes the target's
 * name only on Close; a writer dropped without Close gives up the replacement. TextFileReader
 * fills its buffer on demand and splits lines at CR or CR LF; a byte 26 ends the text for good.
 * The free helpers read the start of a file or write a whole text.
 */
#include "platform/files/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfFileMark = 26;

}  // namespace

std::string IoErrorMessage(int code) {
  switch (code) {
    case IoCode::FileNotFound: return "File not found";
    case IoCode::InvalidFilename: return "Invalid filename";
    case IoCode::TooManyOpenFiles: return "Too many open files";
    case IoCode::AccessDenied: return "File access denied";
    case IoCode::ReadBeyondEnd: return "Read beyond end of file";
    case IoCode::DiskFull: return "Disk full";
    case IoCode::InvalidNumericInput: return "Invalid numeric input";
    // A code with no message of its own is shown by number.
    default: return "I/O error " + std::to_string(code);
  }
}

// The code of an error number that has one of its own.
std::optional<int> MappedIoCode(int errorNumber, FileStep step) {
  switch (errorNumber) {
    case ENOENT:
    // The same missing path is an invalid name when a file is created, since a folder on the way
    // is missing, but a missing file when one is opened.
    case ENOTDIR: return step == FileStep::Create ? IoCode::InvalidFilename : IoCode::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL: return IoCode::InvalidFilename;
    case EMFILE:
    case ENFILE: return IoCode::TooManyOpenFiles;
    // A folder where a file was meant cannot be used as one: access is refused.
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return IoCode::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return IoCode::DiskFull;
    default: return std::nullopt;
  }
}

int IoCodeFromErrno(int errorNumber, FileStep step) {
  // An error number with no mapping of its own becomes the code unchanged.
  return MappedIoCode(errorNumber, step).value_or(errorNumber);
}

std::string IoErrnoMessage(int errorNumber, FileStep step) {
  const std::optional<int> code = MappedIoCode(errorNumber, step);
  return code ? IoErrorMessage(*code) : "I/O error " + std::to_string(errorNumber);
}

IoError::IoError(int code) : IoError(code, IoErrorMessage(code)) {}

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

IoError IoError::FromErrno(int errorNumber, FileStep step) {
  return IoError(IoCodeFromErrno(errorNumber, step), IoErrnoMessage(errorNumber, step));
}

// ---------------------------------------------------------------------------------------------

TextFileWriter::TextFileWriter(const std::string& path)
    : file_(path, SystemFile::Access::CreateOrTruncate) {
  buffer_.reserve(FileBufferSize);
}

TextFileWriter TextFileWriter::Replacing(const std::string& path, ExistingFile existing) {
  TextFileWriter writer;
  // The replacement throws IoError for a refused target or an unmakeable temporary file, and then
  // no writer is returned.
  writer.replacement_ = std::make_unique<FileReplacement>(path, existing);
  writer.buffer_.reserve(FileBufferSize);
  return writer;
}

TextFileWriter::TextFileWriter(TextFileWriter&& other) noexcept
    : file_(std::move(other.file_)),
      replacement_(std::move(other.replacement_)),
      buffer_(std::move(other.buffer_)) {}

TextFileWriter& TextFileWriter::operator=(TextFileWriter&& other) noexcept {
  if (this != &other) {
    // The old content is flushed, or its unfinished replacement dropped, before this writer takes
    // over the other's file.
    Abandon();
    file_ = std::move(other.file_);
    replacement_ = std::move(other.replacement_);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

TextFileWriter::~TextFileWriter() { Abandon(); }

void TextFileWriter::Abandon() noexcept {
  if (!IsOpen()) return;
  // An unfinished replacement must not take the target's place.
  if (replacement_) return Release();
  try {
    // A plain file gets its buffered text before it is closed, so dropping the writer does not
    // lose that text.
    Flush();
  } catch (const IoError&) {
    // Nobody is left to tell; Flush has closed the file.
  }
  file_.CloseQuietly();
}

void TextFileWriter::Release() noexcept {
  file_.CloseQuietly();
  replacement_.reset();
}

void TextFileWriter::Write(std::string_view text) {
  if (!IsOpen()) throw IoError(IoCode::FileNotOpen);
  buffer_.append(text);
  // Smaller writes collect in the buffer until it reaches FileBufferSize.
  if (buffer_.size() >= FileBufferSize) Flush();
}

void TextFileWriter::Write(char c) { Write(std::string_view(&c, 1)); }

void TextFileWriter::Close() {
  if (!IsOpen()) throw IoError(IoCode::FileNotOpen);
  // Everything still buffered must reach the temporary file before Commit gives that file the
  // target's name.
  Flush();
  if (replacement_) {
    // Gone after Commit whatever happens: on failure it takes the temporary file with it.
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    replacement->Commit();
    return;
  }
  file_.Close();
}

void TextFileWriter::Flush() {
  // A failed write closes the file, or drops the replacement; what was held back goes with it.
  try {
    if (replacement_) {
      replacement_->Write(buffer_.data(), buffer_.size());
    } else {
      file_.Write(buffer_.data(), buffer_.size());
    }
  } catch (const IoError&) {
    // The buffer is cleared before the rethrow, so a later call cannot write the same text again.
    buffer_.clear();
    Release();
    throw;
  }
  buffer_.clear();
}

// ---------------------------------------------------------------------------------------------

TextFileReader::TextFileReader(const std::string& path) : file_(path, SystemFile::Access::Read) {
  // The buffer is left uninitialised; only the first filled_ bytes are ever read.
  buffer_ = std::make_unique_for_overwrite<char[]>(FileBufferSize);
}

TextFileReader::TextFileReader(TextFileReader&& other) noexcept
    : file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)),
      position_(std::exchange(other.position_, 0)),
      filled_(std::exchange(other.filled_, 0)),
      endOfText_(other.endOfText_) {}

TextFileReader& TextFileReader::operator=(TextFileReader&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    buffer_ = std::move(other.buffer_);
    position_ = std::exchange(other.position_, 0);
    filled_ = std::exchange(other.filled_, 0);
    endOfText_ = other.endOfText_;
  }
  return *this;
}

TextFileReader::~TextFileReader() = default;

bool TextFileReader::AtEnd() { return Peek() < 0; }

std::string TextFileReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void TextFileReader::ReadLine(std::string& line) { (void)ReadLine(line, std::string::npos); }

bool TextFileReader::ReadLine(std::string& line, std::size_t longest) {
  line.clear();
  // The buffered characters up to a CR or a byte 26 belong to the line; at the end of the buffer
  // the line goes on in the next fill.
  while (Peek() >= 0) {
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* stop = std::find_if(begin, end, [](char c) { return c == CarriageReturn || c == EndOfFileMark; });
    // With longest at npos this room is huge, so the too-long branch below is never taken.
    const std::size_t room = longest - line.size();
    // Example: with longest 4 and "abcdef\r" buffered, the room is 4 and the run is 6. The line
    // gets "abcde", one character more than allowed so the caller can see the overflow, and the
    // rest stays unread.
    if (static_cast<std::size_t>(stop - begin) > room) {
      line.append(begin, room + 1);
      position_ += room + 1;
      return false;
    }
    line.append(begin, stop);
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    // A CR or a byte 26 was found. Otherwise the buffer ran out, and the next Peek refills it so
    // the line can go on.
    if (stop != end) break;
  }
  // Only CR ends a line: a lone LF stays in the line's text. An LF after the CR is skipped even
  // when it arrives in the next fill, and a byte 26 is left for Peek to report.
  if (Peek() == CarriageReturn) {
    ++position_;
    if (Peek() == LineFeed) ++position_;
  }
  return true;
}

void TextFileReader::Close() {
  if (!file_.IsOpen()) throw IoError(IoCode::FileNotOpen);
  file_.Close();
}

int TextFileReader::Peek() {
  // The end of the text is sticky: once reached, no further read is attempted.
  if (endOfText_) return -1;
  if (position_ == filled_ && !Fill()) {
    endOfText_ = true;
    return -1;
  }
  const char c = buffer_[position_];
  // A byte 26 ends the text even when more bytes follow it in the file.
  if (c == EndOfFileMark) {
    endOfText_ = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

bool TextFileReader::Fill() {
  if (!file_.IsOpen()) throw IoError(IoCode::FileNotOpen);
  // Read gives 0 only at the end of the file, and that ends the text.
  filled_ = file_.Read(buffer_.get(), FileBufferSize);
  position_ = 0;
  return filled_ > 0;
}

// ---------------------------------------------------------------------------------------------

std::string ReadFirstBytes(const std::string& path, std::size_t limit) {
  SystemFile file(path, SystemFile::Access::Read);
  // The string is sized to the limit and then trimmed to what was actually read; a short file
  // gives fewer bytes.
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    const std::size_t n = file.Read(bytes.data() + filled, limit - filled);
    if (n == 0) break;
    filled += n;
  }
  bytes.resize(filled);
  // Close reports a failure the system gives on closing as IoError.
  file.Close();
  return bytes;
}

std::string ReadFirstLine(const std::string& path) {
  TextFileReader reader(path);
  // An empty file gives an empty line.
  std::string line = reader.ReadLine();
  reader.Close();
  return line;
}

void WriteWholeText(const std::string& path, std::string_view text) {
  // Only a regular file is written: a device is refused before it is opened where possible.
  if (FileExists(path) && !RegularFileExists(path)) throw IoError(IoCode::AccessDenied);
  TextFileWriter writer(path);
  // This catches a FIFO or a device that stood at the path once it was opened. The throw destroys
  // the writer, which flushes its empty buffer and closes.
  if (!writer.IsRegularFile()) throw IoError(IoCode::AccessDenied);
  writer.Write(text);
  writer.Close();
}

// The bytes are copied as char8_t, so the path is read as UTF-8 whatever the system's narrow
// encoding is.
std::filesystem::path PathOf(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace platform
