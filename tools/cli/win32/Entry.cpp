// The program's entry on Windows: the wide arguments, since the narrow ones come in the ANSI code
// page, which cannot hold every name; standard output and error written to a console as wide text,
// to a file or a pipe as UTF-8 bytes; the console set to UTF-8 while the program runs, and given its
// own code page back however the program ends (done, an error, Ctrl+C).

#include <windows.h>

#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "platform/process/LibrarySearch.h"
#include "platform/text/Utf8.h"
#include "tools/cli/Console.h"

namespace {

// The console's output code page set to UTF-8 for the object's life.
class Utf8ConsoleOutput {
public:
  Utf8ConsoleOutput() : saved_(GetConsoleOutputCP()) {
    if (saved_ != 0) SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8ConsoleOutput() {
    if (saved_ != 0) SetConsoleOutputCP(saved_);
  }
  Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
  Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
  UINT saved_;  // 0: no console
};

// UTF-8 text written to a console through WriteConsoleW, which shows every Czech letter whatever the
// console's code page and font: bytes in a console's code page are what a console garbles.
class ConsoleBuffer final : public std::streambuf {
public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    // A character cut between two writes waits for its rest.
    const std::size_t whole = platform::WholeCharactersLength(pending_);
    const std::wstring wide = platform::WideText(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    DWORD written = 0;
    for (std::size_t at = 0; at < wide.size(); at += written) {
      if (!WriteConsoleW(console_, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr) ||
          written == 0) {
        break;
      }
    }
    return count;
  }

private:
  HANDLE console_;
  std::string pending_;
};

// The stream written through a ConsoleBuffer for the object's life, when its handle is a console.
class ConsoleStream {
public:
  ConsoleStream(std::ostream& stream, DWORD handle) : stream_(stream) {
    const HANDLE console = GetStdHandle(handle);
    DWORD mode = 0;
    if (console == nullptr || console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return;
    buffer_.emplace(console);
    stream_.flush();
    saved_ = stream_.rdbuf(&*buffer_);
  }
  ~ConsoleStream() {
    if (saved_ != nullptr) stream_.rdbuf(saved_);
  }
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

private:
  std::ostream& stream_;
  std::optional<ConsoleBuffer> buffer_;
  std::streambuf* saved_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  platform::SearchLibrariesInSystemFolderOnly();
  const Utf8ConsoleOutput console;
  const ConsoleStream output(std::cout, STD_OUTPUT_HANDLE);
  const ConsoleStream errors(std::cerr, STD_ERROR_HANDLE);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(platform::Utf8Text(argv[i]));
  return cli::RunProgram(arguments);
}
