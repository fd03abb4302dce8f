#pragma once
// The one-page report of the open campaigns: a header with what was measured and when, the chart as
// the picture exports draw it, a table per sensor and a footer with the program. Plain code: the
// same bytes on every system for the same files.

#include <string>

namespace viewer {

class ChartScene;

// What the header says of a campaign's file.
struct CampaignFacts {
  std::string FileName;
  std::string Start;       // the first measurement
  std::string Interval;    // "10 min", or "–" with fewer than two rows
  std::string Sensors;     // "1, 2, 4": the recorded ones
  std::string Resolution;  // "0,1 %", or "0,2 %" judged by the readings
  std::string Count;       // number of measurements
  std::string ReadoutTime; // from a journal entry's name, else empty
};

[[nodiscard]] CampaignFacts FactsOf(const ChartScene& scene, int campaign);

// The report as the bytes of a PDF file; version is the program's.
[[nodiscard]] std::string PdfReport(const ChartScene& scene, const std::string& version);

}  // namespace viewer
