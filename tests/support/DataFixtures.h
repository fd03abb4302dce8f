#pragma once
// Records, scratch folders and raw file bytes for the measurement-data tests.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ExportFile.h"
#include "logger/Encodings.h"
#include "logger/Readout.h"

namespace data {

// Readable failure messages: the six fields with their blanks and control characters escaped.
inline void PrintTo(const ExportFields& fields, std::ostream* out) {
  *out << '(';
  for (std::size_t i = 0; i < fields.Field.size(); ++i) {
    if (i > 0) *out << ", ";
    *out << '"';
    const std::string& text = fields.Field[i];
    if (text.size() > 40) {
      *out << text.size() << " characters";
    } else {
      for (char c : text) {
        if (c == '\t') *out << "\\t";
        else if (c == '\r') *out << "\\r";
        else if (c == '\n') *out << "\\n";
        else *out << c;
      }
    }
    *out << '"';
  }
  *out << ')';
}

}  // namespace data

namespace testsupport {

// A record as a completed read-out leaves it: header bytes, Count and the sample bytes.
inline logger::ReadoutRecord MakeRecord(std::uint8_t mode, logger::MinuteStamp start,
                                        std::uint16_t interval, std::uint16_t count,
                                        const std::vector<std::uint8_t>& block) {
  logger::ReadoutRecord record;
  const auto startBytes = logger::Split24(start);
  const auto intervalBytes = logger::Split16(interval);
  const auto countBytes = logger::Split16(count);
  record.Header = {mode,          startBytes[0],    startBytes[1], startBytes[2],
                   intervalBytes[0], intervalBytes[1], countBytes[0], countBytes[1]};
  record.Count = count;
  std::copy(block.begin(), block.end(), record.SampleBlock.begin());
  record.LastReadoutCompleted = true;
  return record;
}

// A fresh folder in the temporary folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = std::filesystem::temp_directory_path() / ("terrgr-data-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no fresh scratch folder");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
