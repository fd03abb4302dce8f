// export_ratio: decoding, writing and reading back the largest tables, against writing the same bytes
// with one fwrite and reading them back with one fread. Prints "export_ratio <x> ratio".

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ExportFile.h"
#include "data/SampleTable.h"

namespace {

// The process's own CPU time, kernel time included: the raw file work is almost all kernel time,
// while wall time would also count the waits for the other programs sharing the machine, which
// fall mostly on the longer runs.
double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::unique_ptr<logger::ReadoutRecord> FullRecord(std::uint8_t mode, std::uint16_t count) {
  auto record = std::make_unique<logger::ReadoutRecord>();
  record->Header = {mode, 0x19, 0x79, 0x83, 0x01, 0x2C, static_cast<std::uint8_t>(count >> 8),
                    static_cast<std::uint8_t>(count & 0xFF)};
  record->Count = count;
  std::mt19937 random(12345);
  for (std::uint8_t& b : record->SampleBlock) b = static_cast<std::uint8_t>(random());
  return record;
}

// Decodes, writes and reads back one table, as the save window does; gives the length of every
// last field summed, to keep the work alive.
std::size_t ExportAndReadBack(const logger::ReadoutRecord& record, const std::string& path) {
  const data::SampleTable table = data::DecodeSampleTable(record);
  data::WriteExportFile(table, path, platform::ExistingFile::Replace);

  data::ExportReader reader;
  reader.Open(path);
  std::size_t fields = 0;
  while (const auto line = reader.NextFields()) fields += line->Field[5].size();
  reader.Close();
  return fields;
}

std::size_t WriteAndReadRaw(const std::string& bytes, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    throw std::runtime_error("raw write failed");
  }
  std::fclose(out);
  std::string back(bytes.size(), '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr || std::fread(back.data(), 1, back.size(), in) != back.size()) {
    throw std::runtime_error("raw read failed");
  }
  std::fclose(in);
  return static_cast<std::size_t>(back[back.size() / 2]);
}

std::string FileBytes(const std::string& path) {
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
    throw std::runtime_error("cannot read " + path);
  }
  std::fclose(in);
  return bytes;
}

// The fastest of many runs of each: other load on the machine only ever adds time. The two kinds
// take turns, so that both meet the same spells of load. The files are removed after every run,
// untimed, so that no run waits for the write-back of the one before.
struct Fastest {
  double ours = 1e9;
  double raw = 1e9;
};

template <typename Ours, typename Raw>
Fastest FastestSeconds(int runs, const std::vector<std::string>& paths, Ours ours, Raw raw) {
  Fastest fastest;
  const auto timed = [&](auto& work, double& best) {
    const double start = CpuSeconds();
    work();
    best = std::min(best, CpuSeconds() - start);
    for (const std::string& path : paths) std::filesystem::remove(path);
  };
  for (int i = 0; i < runs; ++i) {
    timed(ours, fastest.ours);
    timed(raw, fastest.raw);
  }
  return fastest;
}

}  // namespace

int main() {
  const auto coarse = FullRecord(16 | 1, 16384);  // 16384 rows of one coarse sensor
  const auto fine = FullRecord(15, 8192);         // 2048 rows of four fine sensors
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("terrgr-bench-export-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  const std::string coarsePath = folder + "/coarse.txt";
  const std::string finePath = folder + "/fine.txt";

  volatile std::size_t sink = 0;
  sink = sink + ExportAndReadBack(*coarse, coarsePath) + ExportAndReadBack(*fine, finePath);
  const std::string coarseBytes = FileBytes(coarsePath);
  const std::string fineBytes = FileBytes(finePath);

  constexpr int Runs = 201;
  const std::vector<std::string> paths = {coarsePath, finePath};
  const Fastest fastest = FastestSeconds(
      Runs, paths,
      [&] { sink = sink + ExportAndReadBack(*coarse, coarsePath) + ExportAndReadBack(*fine, finePath); },
      [&] { sink = sink + WriteAndReadRaw(coarseBytes, coarsePath) + WriteAndReadRaw(fineBytes, finePath); });
  std::filesystem::remove_all(folder);

  std::printf("export_ratio %.2f ratio\n", fastest.ours / fastest.raw);
  return 0;
}
