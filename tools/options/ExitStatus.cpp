/*
 * Builds the list of exit statuses for a program's help. Each table entry pairs a status with the
 * scopes that give it and its Czech text, and ExitStatusLines keeps only the entries whose scope
 * bits overlap the scope asked for. A status can therefore appear more than once with different
 * wording.
 */
#include "tools/options/ExitStatus.h"

#include <cstdio>

namespace options {

namespace {

// Scope is a set of StatusScope bits, so one entry can serve several commands at once.
struct StatusLine {
  ExitStatus Status;
  unsigned Scope;
  std::string_view Text;
};

// In the order of the numbers; one status may read differently for the command line and the viewer.
constexpr StatusLine StatusLines[] = {
    {ExitStatus::Done, AnyCommand, "čtení dokončeno a soubor zapsán; nastavení odesláno; plán spočítán; porty vypsány"},
    {ExitStatus::Done, Viewer, "hotovo"},
    {ExitStatus::Unexpected, AnyCommand | Viewer, "neočekávaná chyba"},
    {ExitStatus::Usage, AnyCommand | Viewer, "chybný příkazový řádek"},
    {ExitStatus::PortNotConnected, Readout | Setup, "port nelze otevřít"},
    {ExitStatus::WrongReply, Readout | Setup, "logger odpověděl na požadavek chybně"},
    {ExitStatus::LinkFailed, Readout | Setup, "přenos selhal (žádná odpověď, přerušené vedení, chybný součet bloku)"},
    {ExitStatus::NoMeasurements, Readout, "readout: logger nemá žádná měření"},
    {ExitStatus::NotReadOut, Setup, "setup: logger ještě nebyl přečten"},
    {ExitStatus::NoSensorRecorded, Readout, "readout: žádný snímač nezaznamenával; soubor nezapsán"},
    {ExitStatus::FileExists, Readout, "readout: soubor existuje a chybí --force"},
    {ExitStatus::FileError, Readout, "readout: soubor nelze zapsat"},
    {ExitStatus::FileError, Viewer, "výstup nelze zapsat"},
    {ExitStatus::IntervalNotInteger, Setup | Plan, "setup, plan: interval není celé číslo"},
    {ExitStatus::IntervalOutOfRange, Setup | Plan, "setup, plan: interval není 1 až 29999"},
    {ExitStatus::NoSensorChosen, Setup | Plan, "setup, plan: není zvolen žádný snímač"},
    {ExitStatus::StartTooSoon, Setup, "setup: první měření je méně než dvě minuty dopředu"},
    {ExitStatus::FileNotRead, Viewer, "soubor nelze přečíst nebo není exportním souborem"},
};

}  // namespace

std::string ExitStatusLines(unsigned scope) {
  std::string lines = "Návratové kódy:\n";
  for (const StatusLine& line : StatusLines) {
    // For example, scope Readout (1) keeps the AnyCommand line for Done but skips the Viewer line
    // "hotovo"; scope Viewer (8) does the opposite. A scope holding both bits prints code 0 twice.
    if ((line.Scope & scope) == 0) continue;
    char code[8];
    // "%4d  " right-aligns the code in four columns and adds two spaces, e.g. "  10  ". Six
    // characters plus the terminator fit the 8-byte buffer.
    std::snprintf(code, sizeof code, "%4d  ", Code(line.Status));
    lines += code + std::string(line.Text) + "\n";
  }
  return lines;
}

}  // namespace options
