#pragma once
// The saved campaign the viewer's benchmarks open: four sensors of slow waves with some noise, one
// row a minute.

#include <cmath>
#include <string>

#include "data/ExportFile.h"

namespace bench {

inline void WriteCampaign(const std::string& path, int rows) {
  data::SampleTable table;
  unsigned noise = 12345;
  for (int r = 0; r < rows; ++r) {
    data::SampleRow row;
    row.Stamp = 1669507 + r;
    for (int s = 0; s < data::SensorTotal; ++s) {
      noise = noise * 1103515245u + 12345u;
      const double wave = 50 + 30 * std::sin(r / (500.0 + 300 * s)) + static_cast<double>(noise >> 28);
      row.Reading[s] = std::round(wave * 10) / 10;
    }
    table.Rows.push_back(row);
  }
  data::WriteExportFile(table, path, platform::ExistingFile::Replace);
}

}  // namespace bench
