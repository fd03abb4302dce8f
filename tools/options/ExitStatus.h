#pragma once
// The exit statuses of terramigraph-cli, terramigraph-view and logger-sim: one number means one thing
// in every program, so a script can tell the outcomes apart whichever program it runs.

#include <string>
#include <string_view>

namespace options {

enum class ExitStatus : int {
  Done = 0,                // the job is done
  Unexpected = 1,          // an error nobody foresaw
  Usage = 2,               // wrong command line
  PortNotConnected = 3,    // the port could not be opened or configured
  WrongReply = 4,          // the logger answered the request wrongly
  LinkFailed = 5,          // the transfer failed: no answer, a broken line or a wrong block sum
  NoMeasurements = 6,      // read-out: the logger holds no measurements
  NotReadOut = 7,          // setup: the logger still holds measurements not read out
  NoSensorRecorded = 8,    // read-out: no sensor was recorded, nothing to save
  FileExists = 9,          // read-out: the output file exists and --force was not given
  FileError = 10,          // a file could not be written (read-out, the viewer's exports)
  IntervalNotInteger = 11, // setup: the interval is no integer
  IntervalOutOfRange = 12, // setup: the interval is not 1 to 29999
  NoSensorChosen = 13,     // setup: no sensor chosen
  StartTooSoon = 14,       // setup: the first measurement is less than two minutes ahead
  FileNotRead = 15,        // viewer: a file is missing, unreadable or not an export file
};

[[nodiscard]] constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

// Who gives a status: a command of terramigraph-cli or the viewer; the help of each lists its own.
enum StatusScope : unsigned {
  Readout = 1u,
  Setup = 2u,
  Ports = 4u,
  Viewer = 8u,
  Plan = 16u,
  AnyCommand = Readout | Setup | Ports | Plan
};

// "Návratové kódy:" and one line per status the scope gives, for --help.
[[nodiscard]] std::string ExitStatusLines(unsigned scope);

}  // namespace options
