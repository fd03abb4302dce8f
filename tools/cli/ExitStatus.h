#pragma once
// The command line's exit statuses: one per outcome, so a script can tell them apart.

namespace cli {

enum class ExitStatus : int {
  Done = 0,                // read-out completed and file written; settings sent; ports listed
  Unexpected = 1,          // an error nobody foresaw
  Usage = 2,               // wrong command line
  PortNotConnected = 3,    // the port could not be opened or configured
  WrongReply = 4,          // the logger answered the request wrongly
  LinkFailed = 5,          // the transfer failed: no answer, a broken line or a wrong block sum
  NoMeasurements = 6,      // read-out: the logger holds no measurements
  NotReadOut = 7,          // setup: the logger still holds measurements not read out
  NoSensorRecorded = 8,    // read-out: no sensor was recorded, nothing to save
  FileExists = 9,          // read-out: the output file exists and --force was not given
  FileError = 10,          // read-out: the output file could not be written
  IntervalNotInteger = 11, // setup: the interval is no integer
  IntervalOutOfRange = 12, // setup: the interval is not 1 to 29999
  NoSensorChosen = 13,     // setup: no sensor chosen
  StartTooSoon = 14,       // setup: the first measurement is less than two minutes ahead
};

[[nodiscard]] constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

// The table for --help and the README.
inline constexpr const char* ExitStatusHelp = R"(Exit status:
   0  read-out completed and file written; settings sent; ports listed
   1  unexpected error
   2  wrong command line
   3  the port could not be opened
   4  the logger answered the request wrongly
   5  the transfer failed (no answer, broken line, wrong block sum)
   6  read-out: the logger holds no measurements
   7  setup: the logger has not been read out yet
   8  read-out: no sensor was recorded; no file written
   9  read-out: the file exists and --force was not given
  10  read-out: the file could not be written
  11  setup: the interval is no integer
  12  setup: the interval is not 1 to 29999
  13  setup: no sensor chosen
  14  setup: the first measurement is less than two minutes ahead
 128+n  stopped by signal n (SIGINT, SIGTERM, SIGHUP) before the next byte;
        the port is released and no file is written
)";

}  // namespace cli
