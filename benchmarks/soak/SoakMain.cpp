// bench_soak: a long day in the field in one program session (see Soak.h). Prints, as name value unit:
//   soak_rss_growth              resident memory, from the read-out at exchange 20 to the last (kB)
//   soak_fd_growth               open files over the same span (Linux); under Windows
//                                win_soak_handle_growth, win_soak_gdi_growth and win_soak_user_growth
//   soak_journal_missing         completed read-outs without their journal entry, and entries without one
//   soak_exchange_p99            99th percentile of a completed read-out, click to the save button (ms)
//   soak_exchange_last_to_first  median of the last ten read-outs / median of the first ten
// (under Windows each with the prefix win_).
//
//   bench_soak [--readouts N] [--uploads N] [--pull-outs N] [--give-ups N] [--saves N] [--supply PLACE]
//              [--check]
//              [--viewer N]
//
// After the session, the chart viewer's window opens N files one after another (200 unless given; 0:
// none), with the same figures named soak_view_... (no journal). Counts of 0 leave the session out.
//
// --check (the short test's way): status 1 also when descriptors or handles grew in both halves of
// the counted span, window-system objects grew at all, or the journal does not match; otherwise 1 only
// when a step did not end as planned.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/soak/Soak.h"
#include "benchmarks/soak/SoakSystem.h"
#include "data/ReadoutJournal.h"
#include "platform/window/Forms.h"

namespace {

// The figures as name value unit lines; figure names start with prefix + "soak_" + part.
void PrintFigures(const soak::Figures& figures, const soak::FigureNames& names, const std::string& part,
                  bool journal) {
  const std::string soak = std::string(names.Prefix) + "soak_" + part;
  std::printf("%srss_growth %ld kB\n", soak.c_str(), figures.RssGrowthKb);
  std::printf("%s%s %ld %s\n", soak.c_str(), names.DescriptorPart, figures.DescriptorGrowth, names.DescriptorUnit);
  if (figures.HasGdiAndUser) {
    std::printf("%sgdi_growth %ld objects\n", soak.c_str(), figures.GdiGrowth);
    std::printf("%suser_growth %ld objects\n", soak.c_str(), figures.UserGrowth);
  }
  if (journal) std::printf("%sjournal_missing %d entries\n", soak.c_str(), figures.JournalMissing);
  std::printf("%sexchange_p99 %.1f ms\n", soak.c_str(), figures.ExchangeP99Ms);
  std::printf("%sexchange_last_to_first %.3f ratio\n", soak.c_str(), figures.LastToFirstRatio);
  std::fflush(stdout);
}

// Prints the figures and says whether the run failed: a step that did not end as planned, or with
// check, something that grew or a journal that does not match.
bool Report(const soak::Figures& figures, const std::string& part, bool journal, bool check) {
  PrintFigures(figures, soak::Names(), part, journal);
  // What the growth is measured from, so that a count that counts nothing shows.
  std::fprintf(stderr,
               "bench_soak: %s counted from %ld kB, %ld %s, %ld GDI and %ld USER objects; %ld %s more half-way, "
               "%ld at the end\n",
               part.empty() ? "the program" : "the viewer", figures.Settled.RssKb, figures.Settled.Descriptors,
               soak::Names().DescriptorUnit, figures.Settled.GdiObjects, figures.Settled.UserObjects,
               figures.DescriptorGrowthFirstHalf, soak::Names().DescriptorUnit, figures.DescriptorGrowth);
  if (figures.Failures > 0) {
    std::fprintf(stderr, "bench_soak: %d steps did not end as planned; the first: %s\n", figures.Failures,
                 figures.FirstFailure.c_str());
    return true;
  }
  if (figures.JournalMissing != 0) {
    std::fprintf(stderr, "bench_soak: the journal does not match; the first: %s\n", figures.FirstJournalMismatch.c_str());
  }
  // Descriptors and handles: what grew in both halves of the span (see Figures).
  const bool grew = figures.DescriptorGrowthThroughout > 0 || figures.JournalMissing != 0 ||
                    (figures.HasGdiAndUser && (figures.GdiGrowth != 0 || figures.UserGrowth != 0));
  if (check && grew) {
    std::fprintf(stderr, "bench_soak: %s grew over the session or the journal does not match\n",
                 part.empty() ? "the program" : "the viewer");
  }
  return check && grew;
}

}  // namespace

int main(int argc, char** argv) {
  soak::Options options;
  if (!soak::ReadOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    std::fprintf(stderr, "bench_soak: wrong arguments\n");
    return 2;
  }
  // A folder of this run's own: the port file, the saves and the viewer's files, and (on Linux) the
  // journal and the port's link.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("terrgr-soak-" + std::to_string(stamp));
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  const std::string place = soak::PrepareSystem(work, options.Place);

  const soak::Counts& counts = options.Session;
  const bool session = counts.Readouts + counts.Uploads + counts.PullOuts + counts.GiveUps > 0;
  soak::Figures figures;
  soak::Figures viewer;
  {
    platform::Toolkit toolkit(argc, argv);
    if (session) {
      soak::LoggerSupply supply(place);
      figures = soak::RunSession(counts, supply, data::JournalFolder(), work.string());
    }
    if (options.ViewerFiles > 0) viewer = soak::RunViewerSession(options.ViewerFiles, work.string());
  }
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);

  bool failed = false;
  if (session) failed = Report(figures, "", true, options.Check) || failed;
  if (options.ViewerFiles > 0) failed = Report(viewer, "view_", false, options.Check) || failed;
  return failed ? 1 : 0;
}
