#pragma once
// A long day in the field in one program session: read-outs, uploads, adapters pulled out during a
// read-out and plugged back, read-outs given up by the close box, and saves, in a fixed mixed order,
// through the real windows and a simulated logger behind "COM 1". What grows over the session is the
// figure: memory, open descriptors or handles, window-system objects, the read-out journal against
// the completed read-outs, and the time a read-out takes.
//
// The driver reaches the program only through its entry points (ui::StartUp, the forms and their
// controls); the few things a user's hand does that the window layer does not offer (a click, the
// close box) and what the system counts are one small file per system.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TForm;
}  // namespace platform

namespace soak {

// How many of each kind of step the session runs.
struct Counts {
  int Readouts = 200;
  int Uploads = 100;
  int PullOuts = 50;
  int GiveUps = 20;
  int Saves = 20;  // each right after a completed read-out
};

enum class Step { Readout, Upload, PullOut, GiveUp };

// The fixed mixed order: every kind spread evenly over the session, a read-out first; the saves ride
// on read-outs spread evenly among them.
struct Plan {
  std::vector<Step> Steps;
  std::vector<bool> SaveAfter;  // per step: a save follows (read-outs only)
};
[[nodiscard]] Plan MakePlan(const Counts& counts);

// What the system counts for this process; -1 where it has no such count.
struct Counters {
  long RssKb = -1;
  long Descriptors = -1;  // open files (Linux) or handles (Windows)
  long GdiObjects = -1;
  long UserObjects = -1;
};
[[nodiscard]] Counters ReadCounters();

// A user's hand on the windows: a click on a button, and on a form's close box. Both return once the
// window system has carried them out (a click on a button that starts an exchange: once it ended).
void Click(platform::TButton& button);
void PressCloseBox(platform::TForm& form);
// Lets the window system deliver what is pending (repaints, deferred deletions) before counting.
void ServePendingEvents();

// The simulated logger behind "COM 1": each Plug ends the one plugged before (the adapter pulled out)
// and starts a new one with logger-sim's options, ready when it returns.
class LoggerSupply {
public:
  // place: on Linux the path "COM 1" names (made a link to each logger's terminal); under Wine the
  // folder a supervisor on the Linux side watches for the next logger's options.
  explicit LoggerSupply(std::string place);
  ~LoggerSupply();
  LoggerSupply(const LoggerSupply&) = delete;
  LoggerSupply& operator=(const LoggerSupply&) = delete;

  void Plug(const std::vector<std::string>& options);

  struct State;

private:
  std::unique_ptr<State> state_;
};

// What a session gives.
struct Figures {
  long RssGrowthKb = 0;       // from the read-out at exchange 20 (file 20, or half-way in a short run) to the last
  long DescriptorGrowth = 0;  // the same, open files or handles
  long DescriptorGrowthFirstHalf = 0;   // of those, from the settled exchange to half-way to the last
  long DescriptorGrowthThroughout = 0;  // the growth in both halves of the span: what grows with the exchanges
  long GdiGrowth = 0;
  long UserGrowth = 0;
  bool HasGdiAndUser = false;
  Counters Settled;  // the counts growth is measured from
  int JournalMissing = 0;  // completed read-outs without their entry and entries without one
  std::string FirstJournalMismatch;
  int Failures = 0;        // steps that did not end as planned
  std::string FirstFailure;
  double ExchangeP99Ms = 0;      // completed read-outs, click to the save button shown
  double LastToFirstRatio = 0;   // median of the last ten read-outs / median of the first ten
};

// Runs the session: the program started (ui::StartUp) with a scripted user, the logger from supply,
// the journal in journalFolder, saves in saveFolder.
[[nodiscard]] Figures RunSession(const Counts& counts, LoggerSupply& supply, const std::string& journalFolder,
                                 const std::string& saveFolder);

// The chart viewer's one window opening files one after another (each replacing the one before), from
// files of campaigns written into folder; the same figures, the journal's aside, ExchangeP99Ms and
// LastToFirstRatio of the opening with its chart painted.
[[nodiscard]] Figures RunViewerSession(int files, const std::string& folder);

// The command line: "--readouts N" and the like into Session, "--viewer N", "--supply PLACE",
// "--check"; false on anything else.
struct Options {
  Counts Session;
  int ViewerFiles = 200;
  std::string Place;
  bool Check = false;
};
[[nodiscard]] bool ReadOptions(const std::vector<std::string>& arguments, Options& options);

}  // namespace soak
