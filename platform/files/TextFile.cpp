#include "platform/files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfFileMark = 26;

// A name the operating system would cut short is no valid name.
bool HasEmbeddedNul(const std::string& path) { return path.find('\0') != std::string::npos; }

void CloseQuietly(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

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
    default: return "I/O error " + std::to_string(code);
  }
}

// The code of an error number that has one of its own.
std::optional<int> MappedIoCode(int errorNumber, FileStep step) {
  switch (errorNumber) {
    case ENOENT:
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
    case EDQUOT: return IoCode::DiskFull;
    default: return std::nullopt;
  }
}

int IoCodeFromErrno(int errorNumber, FileStep step) {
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

TextFileWriter::TextFileWriter(const std::string& path) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  // Without O_NONBLOCK, opening a FIFO waits for a reader, for good if none comes.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) throw errno == ENXIO ? IoError(IoCode::AccessDenied) : IoError::FromErrno(errno, FileStep::Create);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) FailWith(errno);
  regular_ = S_ISREG(info.st_mode);
  // A FIFO or a socket is no file to write; a device (/dev/full, say) is written as before.
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) FailWith(EACCES);
  if (regular_ && ::ftruncate(fd_, 0) != 0) FailWith(errno);
  if (!regular_ && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) FailWith(errno);
  buffer_.reserve(FileBufferSize);
}

TextFileWriter TextFileWriter::Replacing(const std::string& path, ExistingFile existing) {
  TextFileWriter writer;
  writer.replacement_ = std::make_unique<FileReplacement>(path, existing);
  writer.fd_ = writer.replacement_->Handle();
  writer.buffer_.reserve(FileBufferSize);
  return writer;
}

TextFileWriter::TextFileWriter(TextFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      replacement_(std::move(other.replacement_)),
      regular_(other.regular_),
      buffer_(std::move(other.buffer_)) {}

TextFileWriter& TextFileWriter::operator=(TextFileWriter&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    replacement_ = std::move(other.replacement_);
    regular_ = other.regular_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

TextFileWriter::~TextFileWriter() { Abandon(); }

void TextFileWriter::Abandon() noexcept {
  if (fd_ < 0) return;
  // An unfinished replacement must not take the target's place.
  if (replacement_) return Release();
  try {
    Flush();
  } catch (const IoError&) {
    // Nobody is left to tell; Flush has closed the file.
  }
  CloseQuietly(fd_);
}

void TextFileWriter::Release() noexcept {
  if (replacement_) {
    fd_ = -1;  // the replacement's own
    replacement_.reset();
  } else {
    CloseQuietly(fd_);
  }
}

void TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0) throw IoError(IoCode::FileNotOpen);
  buffer_.append(text);
  if (buffer_.size() >= FileBufferSize) Flush();
}

void TextFileWriter::Write(char c) { Write(std::string_view(&c, 1)); }

void TextFileWriter::Close() {
  if (fd_ < 0) throw IoError(IoCode::FileNotOpen);
  Flush();
  if (replacement_) {
    fd_ = -1;
    // Gone after Commit whatever happens: on failure it takes the temporary file with it.
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    replacement->Commit();
    return;
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) throw IoError::FromErrno(errno);
}

void TextFileWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailWith(errno);
    if (n == 0) FailWith(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void TextFileWriter::FailWith(int errorNumber) {
  buffer_.clear();
  Release();
  throw IoError::FromErrno(errorNumber);
}

// ---------------------------------------------------------------------------------------------

TextFileReader::TextFileReader(const std::string& path) {
  if (HasEmbeddedNul(path)) throw IoError(IoCode::InvalidFilename);
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for good if none comes.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw IoError::FromErrno(errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) FailWith(errno);
  if (S_ISDIR(info.st_mode)) FailWith(EISDIR);
  regular_ = S_ISREG(info.st_mode);
  // Reads of anything else wait for data as before.
  if (!regular_ && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) FailWith(errno);
  buffer_ = std::make_unique_for_overwrite<char[]>(FileBufferSize);
}

TextFileReader::TextFileReader(TextFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      position_(std::exchange(other.position_, 0)),
      filled_(std::exchange(other.filled_, 0)),
      endOfText_(other.endOfText_),
      regular_(other.regular_) {}

TextFileReader& TextFileReader::operator=(TextFileReader&& other) noexcept {
  if (this != &other) {
    CloseQuietly(fd_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    position_ = std::exchange(other.position_, 0);
    filled_ = std::exchange(other.filled_, 0);
    endOfText_ = other.endOfText_;
    regular_ = other.regular_;
  }
  return *this;
}

TextFileReader::~TextFileReader() { CloseQuietly(fd_); }

bool TextFileReader::AtEnd() { return Peek() < 0; }

std::string TextFileReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void TextFileReader::ReadLine(std::string& line) {
  line.clear();
  // The buffered characters up to a CR or a byte 26 belong to the line; at the end of the buffer
  // the line goes on in the next fill.
  while (Peek() >= 0) {
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* stop = std::find_if(begin, end, [](char c) { return c == CarriageReturn || c == EndOfFileMark; });
    line.append(begin, stop);
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop != end) break;
  }
  if (Peek() == CarriageReturn) {
    ++position_;
    if (Peek() == LineFeed) ++position_;
  }
}

void TextFileReader::Close() {
  if (fd_ < 0) throw IoError(IoCode::FileNotOpen);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) throw IoError::FromErrno(errno);
}

int TextFileReader::Peek() {
  if (endOfText_) return -1;
  if (position_ == filled_ && !Fill()) {
    endOfText_ = true;
    return -1;
  }
  const char c = buffer_[position_];
  if (c == EndOfFileMark) {
    endOfText_ = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

bool TextFileReader::Fill() {
  if (fd_ < 0) throw IoError(IoCode::FileNotOpen);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get(), FileBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailWith(errno);
    position_ = 0;
    filled_ = static_cast<std::size_t>(n);
    return n > 0;
  }
}

void TextFileReader::FailWith(int errorNumber) {
  CloseQuietly(fd_);
  throw IoError::FromErrno(errorNumber);
}

// ---------------------------------------------------------------------------------------------

std::string ReadFirstLine(const std::string& path) {
  TextFileReader reader(path);
  std::string line = reader.ReadLine();
  reader.Close();
  return line;
}

void WriteWholeText(const std::string& path, std::string_view text) {
  // Only a regular file is written: a device is refused before it is opened where possible.
  if (FileExists(path) && !RegularFileExists(path)) throw IoError(IoCode::AccessDenied);
  TextFileWriter writer(path);
  if (!writer.IsRegularFile()) throw IoError(IoCode::AccessDenied);
  writer.Write(text);
  writer.Close();
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return !HasEmbeddedNul(path) && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return !HasEmbeddedNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

}  // namespace platform
