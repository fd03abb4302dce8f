#pragma once
// The command line's exit statuses: one per outcome, so a script can tell them apart.

namespace cli {

enum class ExitStatus : int {
  Done = 0,                // read-out completed and file written; settings sent; plan given; ports listed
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

// The table for --help and the README; each system adds the line of its stop signals.
inline constexpr const char* ExitStatusHelp = R"(Návratové kódy:
   0  čtení dokončeno a soubor zapsán; nastavení odesláno; plán spočítán; porty vypsány
   1  neočekávaná chyba
   2  chybný příkazový řádek
   3  port nelze otevřít
   4  logger odpověděl na požadavek chybně
   5  přenos selhal (žádná odpověď, přerušené vedení, chybný součet bloku)
   6  readout: logger nemá žádná měření
   7  setup: logger ještě nebyl přečten
   8  readout: žádné čidlo nezaznamenávalo; soubor nezapsán
   9  readout: soubor existuje a chybí --force
  10  readout: soubor nelze zapsat
  11  setup, plan: interval není celé číslo
  12  setup, plan: interval není 1 až 29999
  13  setup, plan: není zvoleno žádné čidlo
  14  setup: první měření je méně než dvě minuty dopředu
)";

}  // namespace cli
