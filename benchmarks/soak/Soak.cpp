#include "benchmarks/soak/Soak.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "benchmarks/CampaignFile.h"
#include "data/ReadoutJournal.h"
#include "logger/Notices.h"
#include "platform/clock/DateTime.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "viewer/ViewerWindow.h"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;
namespace notices = logger::notices;

// The logger of most steps, unpaced: a small campaign, since what grows per read-out matters here, not
// the block's length (a Windows port under Wine takes a good part of a pace per byte).
const std::vector<std::string> FieldLogger{"--sensors", "1,2", "--samples", "48"};
// Pulled out during the read-out: the line dies in the block's first tenth.
const std::vector<std::string> PulledOutLogger{"--sensors", "1", "--samples", "200", "--hang-up-after", "20"};
// Slow enough for the close box to come well inside the block.
constexpr int GiveUpBlockBytes = 600;
constexpr int GiveUpAtByte = 20;
const std::vector<std::string> SlowLogger{"--pace", "2", "--sensors", "1", "--coarse", "--samples",
                                          std::to_string(GiveUpBlockBytes)};
// The exchange from which on growth counts: what happens once (first windows, first save, caches)
// has happened by then.
constexpr int SettledExchange = 20;

// Entries in the journal's folder.
int JournalSize(const std::string& folder) {
  std::error_code error;
  int entries = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    ++entries;
  }
  return entries;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

// The counts once the window system has delivered what was pending, the least of a few looks apart:
// a handle the system holds for a moment (a wait, an event of the line) is not the program's growth.
Counters SettledCounters() {
  Counters least;
  for (int look = 0; look < 3; ++look) {
    if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ServePendingEvents();
    const Counters now = ReadCounters();
    if (look == 0) {
      least = now;
      continue;
    }
    least.RssKb = std::min(least.RssKb, now.RssKb);
    least.Descriptors = std::min(least.Descriptors, now.Descriptors);
    least.GdiObjects = std::min(least.GdiObjects, now.GdiObjects);
    least.UserObjects = std::min(least.UserObjects, now.UserObjects);
  }
  return least;
}

// The counts growth is measured between: at the settled exchange, half-way to the last, and at the last.
struct Readings {
  std::optional<Counters> Settled;
  std::optional<Counters> Middle;
  Counters Last;
};

// What grew from settled to last, and the times' figures.
Figures Growth(const Readings& readings, const std::vector<double>& ms) {
  Figures figures;
  if (readings.Settled) {
    const Counters& settled = *readings.Settled;
    const Counters& last = readings.Last;
    figures.Settled = settled;
    figures.RssGrowthKb = last.RssKb - settled.RssKb;
    figures.DescriptorGrowth = last.Descriptors - settled.Descriptors;
    figures.HasGdiAndUser = last.GdiObjects >= 0;
    figures.GdiGrowth = last.GdiObjects - settled.GdiObjects;
    figures.UserGrowth = last.UserObjects - settled.UserObjects;
    // A leak grows with the exchanges, in both halves of the span. The threads' runtime makes a lock's
    // wait event the first time two threads meet at that lock, at a moment of their timing, and keeps
    // it for the process's life: one handle in one half only.
    const Counters& middle = readings.Middle.value_or(settled);
    figures.DescriptorGrowthThroughout =
        readings.Middle ? std::min(middle.Descriptors - settled.Descriptors, last.Descriptors - middle.Descriptors)
                        : figures.DescriptorGrowth;
    figures.DescriptorGrowthFirstHalf = middle.Descriptors - settled.Descriptors;
  }
  figures.ExchangeP99Ms = Percentile99(ms);
  const std::size_t ends = std::min<std::size_t>(10, ms.size() / 2);
  const double first = Median({ms.begin(), ms.begin() + static_cast<long>(ends)});
  const double lastTen = Median({ms.end() - static_cast<long>(ends), ms.end()});
  figures.LastToFirstRatio = first > 0 ? lastTen / first : 0;
  return figures;
}

class Session {
public:
  Session(LoggerSupply& supply, std::string journalFolder, std::string saveFolder)
      : supply_(supply), journal_(std::move(journalFolder)), saves_(std::move(saveFolder)) {}

  Figures Run(const Plan& plan) {
    platform::Application application;
    ui::StartUp(application);
    ui::SDIAppForm->Show();
    ServePendingEvents();

    const std::size_t lastReadout = LastReadoutIndex(plan);
    Readings readings;
    std::size_t settledAt = 0;
    unsigned kindsSeen = 0;  // a bit per Step
    unsigned kindsPlanned = 0;
    for (const Step step : plan.Steps) kindsPlanned |= 1u << static_cast<unsigned>(step);
    for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
      const Step step = plan.Steps[i];
      const bool completed = RunStep(step, plan.SaveAfter[i], static_cast<int>(i) + 1);
      kindsSeen |= 1u << static_cast<unsigned>(step);
      if (step != Step::Readout || !completed) continue;
      const bool allSeen = kindsSeen == kindsPlanned;
      if (!readings.Settled && static_cast<int>(i) + 1 >= SettledExchange && allSeen) {
        readings.Settled = SettledCounters();
        settledAt = i;
      } else if (i == lastReadout) {
        readings.Last = SettledCounters();
      } else if (readings.Settled && !readings.Middle && i >= (settledAt + lastReadout) / 2) {
        readings.Middle = SettledCounters();
      }
    }
    ui::Finish();

    if (!readings.Settled) Fail("no completed read-out to count from after exchange " + std::to_string(SettledExchange));
    Figures figures = Growth(readings, readoutMs_);
    figures.JournalMissing = journalMissing_;
    figures.FirstJournalMismatch = firstJournalMismatch_;
    figures.Failures += failures_;
    if (figures.FirstFailure.empty()) figures.FirstFailure = firstFailure_;
    return figures;
  }

private:
  static std::size_t LastReadoutIndex(const Plan& plan) {
    for (std::size_t i = plan.Steps.size(); i-- > 0;) {
      if (plan.Steps[i] == Step::Readout) return i;
    }
    return plan.Steps.size();
  }

  bool RunStep(Step step, bool saveAfter, int exchange) {
    user_.ClearEvents();
    switch (step) {
      case Step::Readout: return Readout(saveAfter, exchange);
      case Step::Upload: return Upload(exchange);
      case Step::PullOut: return PullOut(exchange);
      case Step::GiveUp: return GiveUp(exchange);
    }
    return false;
  }

  void Plug(const std::vector<std::string>& options) {
    supply_.Plug(options);
    fieldLoggerPlugged_ = options == FieldLogger;
  }
  void PlugFieldLogger() {
    if (!fieldLoggerPlugged_) Plug(FieldLogger);
  }

  // The main window's "ČÍST DATA": whether the read-out completed (its save button shown, no box), and
  // how many entries the journal gained meanwhile.
  struct ReadoutClick {
    bool Completed = false;
    int NewEntries = 0;
  };
  ReadoutClick ClickReadout() {
    const int before = JournalSize(journal_);
    const auto started = Clock::now();
    Click(ui::SDIAppForm->Button2);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    ReadoutClick click;
    click.Completed = ui::Form2->Button1.Visible() && user_.Boxes().empty();
    if (click.Completed) readoutMs_.push_back(ms);
    click.NewEntries = JournalSize(journal_) - before;
    return click;
  }

  // The journal keeps exactly the read-outs that completed: kept says whether this one did.
  void CountJournal(int exchange, const ReadoutClick& click, bool kept) {
    const int mismatch = std::abs(click.NewEntries - (kept ? 1 : 0));
    if (mismatch != 0 && journalMissing_ == 0) {
      firstJournalMismatch_ = "exchange " + std::to_string(exchange) + ": " + std::to_string(click.NewEntries) +
                              " new entries after a read-out that " + (kept ? "completed" : "did not complete");
    }
    journalMissing_ += mismatch;
  }

  bool Readout(bool saveAfter, int exchange) {
    PlugFieldLogger();
    const ReadoutClick click = ClickReadout();
    CountJournal(exchange, click, click.Completed);
    if (!click.Completed) return Failed(exchange, "the read-out did not complete");
    if (!saveAfter) {
      ui::Form2->Close();
      return true;
    }
    const std::string file = (std::filesystem::path(saves_) / ("cteni-" + std::to_string(exchange) + ".txt")).string();
    user_.AnswerFile(file);
    Click(ui::Form2->Button1);
    const bool saved = ui::Form4->Visible() && user_.Boxes().empty() && std::filesystem::exists(file);
    ui::Form4->Close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return saved || Failed(exchange, "the save did not write its file");
  }

  bool Upload(int exchange) {
    PlugFieldLogger();
    Click(ui::SDIAppForm->Button1);
    ui::TForm1& form = *ui::Form1;
    if (!form.Visible()) return Failed(exchange, "no settings window");
    form.CheckBox1.SetChecked(true);
    form.CheckBox2.SetChecked(exchange % 2 == 0);
    form.CheckBox3.SetChecked(false);
    form.CheckBox4.SetChecked(false);
    form.ComboBox1.SetText(exchange % 3 == 0 ? "0,2%" : "0,1%");
    // Hours apart, so that the logger then holds a small campaign (it plays one day of measurements).
    form.Edit1.SetText(std::to_string(240 + exchange % 360));
    form.MonthCalendar1.SetDate(platform::ReadLocalClock().Day + 1);
    Click(form.Button1);
    return (user_.Boxes().empty() && !form.Visible()) || Failed(exchange, "the upload was not sent");
  }

  bool PullOut(int exchange) {
    Plug(PulledOutLogger);
    const ReadoutClick click = ClickReadout();
    CountJournal(exchange, click, click.Completed);
    const std::vector<platform::BoxRequest> boxes = user_.Boxes();
    ui::Form2->Close();
    const bool failedAsPulledOut =
        !click.Completed && boxes.size() == 1 && boxes[0].Text.starts_with(notices::ReadoutLinkFailed);
    return failedAsPulledOut || Failed(exchange, "the pulled-out adapter gave no link failure");
  }

  bool GiveUp(int exchange) {
    Plug(SlowLogger);
    user_.AnswerBox(platform::mrYes);
    // The close box once the block is well under way. The look at the bar is posted to the window
    // thread behind the read-out's own progress, every few milliseconds: a timer's tick comes only
    // when nothing else is waiting, which on a busy machine may be never during the block.
    std::atomic<bool> over = false;
    int looks = 0;
    bool pressed = false;
    const auto look = [&] {
      ++looks;
      const platform::TProgressBar& bar = ui::Form2->ProgressBar1;
      if (over || pressed || bar.Max() != GiveUpBlockBytes || bar.Position() < GiveUpAtByte) return;
      pressed = true;
      PressCloseBox(*ui::Form2);
    };
    std::thread watcher([&] {
      while (!over) {
        platform::PostToWindowThread(*ui::Form2, look);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    const ReadoutClick click = ClickReadout();
    over = true;
    watcher.join();
    // The looks still on their way run now, while what they refer to is there.
    ServePendingEvents();
    // On a busy machine the answer may come after the whole block did: that read-out completed, and
    // the journal rightly keeps it, though the window then closes as asked.
    const platform::TProgressBar& bar = ui::Form2->ProgressBar1;
    CountJournal(exchange, click, click.Completed || (bar.Max() == GiveUpBlockBytes && bar.Position() == bar.Max()));
    const bool completed = click.Completed;
    const std::vector<platform::BoxRequest> boxes = user_.Boxes();
    const bool givenUp = !completed && !ui::Form2->Visible() && boxes.size() == 1 &&
                         boxes[0].Text == notices::CancelReadoutQuestion;
    if (ui::Form2->Visible()) ui::Form2->Close();
    return givenUp || Failed(exchange, "the read-out was not given up (the bar looked at " + std::to_string(looks) +
                                           " times" + (completed ? ", completed)" : ")"));
  }

  bool Failed(int exchange, const std::string& what) {
    std::string boxes;
    for (const platform::BoxRequest& box : user_.Boxes()) boxes += " [" + box.Text + "]";
    Fail("exchange " + std::to_string(exchange) + ": " + what + boxes);
    return false;
  }
  void Fail(const std::string& what) {
    if (failures_++ == 0) firstFailure_ = what;
  }

  LoggerSupply& supply_;
  std::string journal_;
  std::string saves_;
  platform::ScriptedPrompts user_;
  platform::ScopedPrompts scope_{user_};
  bool fieldLoggerPlugged_ = false;
  int journalMissing_ = 0;
  std::string firstJournalMismatch_;
  int failures_ = 0;
  std::string firstFailure_;
  std::vector<double> readoutMs_;
};

}  // namespace

Plan MakePlan(const Counts& counts) {
  const std::array<std::pair<Step, int>, 4> kinds{{{Step::Readout, counts.Readouts},
                                                   {Step::Upload, counts.Uploads},
                                                   {Step::PullOut, counts.PullOuts},
                                                   {Step::GiveUp, counts.GiveUps}}};
  std::array<int, 4> done{};
  Plan plan;
  int readouts = 0;
  int saves = 0;
  for (;;) {
    // The kind furthest behind its even share goes next; ties go to the earlier kind, so read-outs first.
    std::optional<std::size_t> next;
    double nextShare = 2;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (done[k] >= kinds[k].second) continue;
      const double share = (done[k] + 0.5) / kinds[k].second;
      if (share < nextShare) {
        nextShare = share;
        next = k;
      }
    }
    if (!next) break;
    ++done[*next];
    plan.Steps.push_back(kinds[*next].first);
    bool save = false;
    if (kinds[*next].first == Step::Readout) {
      ++readouts;
      // The saves spread over the read-outs the same way.
      save = saves < counts.Saves &&
             static_cast<long long>(saves) * counts.Readouts < static_cast<long long>(readouts) * counts.Saves;
      if (save) ++saves;
    }
    plan.SaveAfter.push_back(save);
  }
  return plan;
}

Figures RunSession(const Counts& counts, LoggerSupply& supply, const std::string& journalFolder,
                   const std::string& saveFolder) {
  Session session(supply, journalFolder, saveFolder);
  return session.Run(MakePlan(counts));
}

Figures RunViewerSession(int files, const std::string& folder) {
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i) {
    paths.push_back((std::filesystem::path(folder) / ("kampan-" + std::to_string(i + 1) + ".txt")).string());
    bench::WriteCampaign(paths.back(), 300 + 97 * (i % 11));
  }
  platform::ScriptedPrompts user;
  platform::ScopedPrompts scope(user);
  platform::Application application;
  viewer::ViewerWindow* window = nullptr;
  application.CreateForm(window);
  window->Show();
  ServePendingEvents();

  // A short run counts from half-way, so that its span is not empty.
  const int settledFile = std::max(std::min(SettledExchange, files / 2), 1);
  const int middleFile = (settledFile + files) / 2;
  Readings readings;
  std::vector<double> ms;
  int failures = 0;
  std::string firstFailure;
  for (int i = 0; i < files; ++i) {
    const auto started = Clock::now();
    window->CloseFiles();
    window->OpenFiles({paths[static_cast<std::size_t>(i)]});
    window->Repaint();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (!user.Boxes().empty() && failures++ == 0) firstFailure = "file " + std::to_string(i + 1) + ": " + user.Boxes()[0].Text;
    user.ClearEvents();
    if (i + 1 == files) {
      readings.Last = SettledCounters();
    } else if (i + 1 == settledFile) {
      readings.Settled = SettledCounters();
    } else if (i + 1 == middleFile && middleFile > settledFile) {
      readings.Middle = SettledCounters();
    }
  }
  Figures figures = Growth(readings, ms);
  figures.Failures = failures;
  figures.FirstFailure = firstFailure;
  if (!readings.Settled) {
    figures.Failures++;
    figures.FirstFailure = "fewer than 2 files";
  }
  return figures;
}

bool ReadOptions(const std::vector<std::string>& arguments, Options& options) {
  Counts& counts = options.Session;
  const std::array<std::pair<std::string_view, int*>, 6> numbers{{{"--readouts", &counts.Readouts},
                                                                 {"--uploads", &counts.Uploads},
                                                                 {"--pull-outs", &counts.PullOuts},
                                                                 {"--give-ups", &counts.GiveUps},
                                                                 {"--saves", &counts.Saves},
                                                                 {"--viewer", &options.ViewerFiles}}};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--check") {
      options.Check = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return false;
    const std::string& value = arguments[++i];
    if (argument == "--supply") {
      options.Place = value;
      continue;
    }
    const auto number = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.first == argument; });
    if (number == numbers.end()) return false;
    *number->second = std::atoi(value.c_str());
    if (*number->second < 0) return false;
  }
  return true;
}

}  // namespace soak
