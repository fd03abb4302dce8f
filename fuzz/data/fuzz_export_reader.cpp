// Reads arbitrary bytes as an export file: every line must split without reaching past its end,
// and no field may hold a line end, byte 26 or (fields 1 to 5) a TAB.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/ExportFile.h"
#include "platform/files/TextFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string& ScratchPath() {
  static const std::string path = "/tmp/terrgr-fuzz-reader-" + std::to_string(::getpid()) + ".txt";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string& path = ScratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }

  data::ExportReader reader;
  reader.Open(path);
  std::size_t fieldBytes = 0;
  while (const auto fields = reader.NextFields()) {
    for (int f = 0; f < data::ExportFieldTotal; ++f) {
      const std::string& text = fields->Field[f];
      Check(text.find('\r') == std::string::npos);
      Check(text.find('\x1A') == std::string::npos);
      if (f < data::ExportFieldTotal - 1) Check(text.find('\t') == std::string::npos);
      fieldBytes += text.size();
    }
  }
  reader.Close();
  Check(fieldBytes <= size);

  const std::string first = platform::ReadFirstLine(path);
  Check(first.size() <= size && first.find('\r') == std::string::npos);
  platform::DeleteFile(path);
  return 0;
}
