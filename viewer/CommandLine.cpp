/*
 * Parses the viewer's arguments against one table of export options, turns the option library's
 * errors into Czech messages, and copies each export path into ViewerOptions. An export with no
 * data file is refused unless help is asked for. UsageText builds its option lines from the same
 * table, so the help always lists what the parser accepts.
 */
#include "viewer/CommandLine.h"

#include <string_view>
#include <utility>

#include "tools/options/OptionTable.h"

namespace viewer {

namespace {

// Each row holds the option, its value placeholder, its help text and an optional short form;
// --help takes no value and also answers to -h.
constexpr options::Option OptionTable[] = {
    {"--export-png", "VÝSTUP.png", "graf jako obrázek PNG"},
    {"--export-svg", "VÝSTUP.svg", "graf jako obrázek SVG"},
    {"--export-pdf", "VÝSTUP.pdf", "protokol na jednu stránku A4: údaje, graf a tabulka"},
    {"--export-csv", "VÝSTUP.csv", "data jako CSV (čárka, desetinná tečka, UTF-8, LF)"},
    {"--export-csv-excel", "VÝSTUP.csv", "data jako CSV pro Excel (středník, desetinná čárka, CRLF)"},
    {"--help", {}, "tato nápověda", "-h"},
};
// The column at which OptionLines starts the help texts.
constexpr std::size_t HelpColumn = 33;

std::string MessageOf(const options::ParseError& error) {
  switch (error.Kind) {
    case options::ErrorKind::ValueMissing: return "Volba " + error.Argument + " potřebuje název výstupního souboru.";
    case options::ErrorKind::GivenTwice: return "Volba " + error.Argument + " je zadána dvakrát.";
    // Only a missing value and a repeated option get their own texts; the other three kinds all
    // end in the unknown-option message below.
    case options::ErrorKind::UnknownOption:
    case options::ErrorKind::ValueNotAllowed:
    case options::ErrorKind::UnexpectedOperand: break;
  }
  return "Neznámá volba " + error.Argument + ".";
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  const options::ParsedArguments given = options::ParseArguments(args, OptionTable, true);
  ParsedCommandLine parsed;
  // On the first error nothing else is filled in.
  if (given.Error) {
    parsed.Error = MessageOf(*given.Error);
    return parsed;
  }
  ViewerOptions& view = parsed.Options;
  view.Files = given.Operands;
  view.Help = given.Has("--help");
  // The name-to-field pairs let all five export options be checked the same way.
  for (const auto& [name, output] : {std::pair{"--export-png", &view.PngOut}, std::pair{"--export-svg", &view.SvgOut},
                                     std::pair{"--export-pdf", &view.PdfOut},
                                     std::pair{"--export-csv", &view.CsvOut},
                                     std::pair{"--export-csv-excel", &view.ExcelCsvOut}}) {
    if (!given.Has(name)) continue;
    // An option given with an empty value is reported as a missing file name, so no output is
    // written to an empty path.
    if (given.Value(name).empty()) {
      parsed.Error = MessageOf({options::ErrorKind::ValueMissing, name});
      return parsed;
    }
    *output = given.Value(name);
  }
  // For example, "--export-png a.png" alone is refused, while "--export-png a.png --help" is not.
  if (view.Headless() && view.Files.empty() && !view.Help) {
    parsed.Error = "Export potřebuje alespoň jeden soubor s daty.";
  }
  return parsed;
}

std::string UsageText() {
  return "Použití: terramigraph-view [SOUBOR...]\n"
         "        terramigraph-view VOLBY SOUBOR...\n"
         "Zobrazí uložená data loggeru v grafu. S volbami exportu vytvoří soubory bez okna:\n" +
         options::OptionLines(OptionTable, HelpColumn) + options::ExitStatusLines(options::Viewer);
}

}  // namespace viewer
