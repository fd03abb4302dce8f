#include "viewer/CommandLine.h"

#include <utility>

namespace viewer {

namespace {

std::string* OutputOf(ViewerOptions& options, const std::string& option) {
  if (option == "--export-png") return &options.PngOut;
  if (option == "--export-svg") return &options.SvgOut;
  if (option == "--export-pdf") return &options.PdfOut;
  if (option == "--export-csv") return &options.CsvOut;
  if (option == "--export-csv-excel") return &options.ExcelCsvOut;
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  ViewerOptions& options = parsed.Options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.Files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      options.Help = true;
    } else if (std::string* output = OutputOf(options, argument)) {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        parsed.Error = "Volba " + argument + " potřebuje název výstupního souboru.";
        return parsed;
      }
      *output = arguments[++i];
    } else {
      parsed.Error = "Neznámá volba " + argument + ".";
      return parsed;
    }
  }
  if (options.Headless() && options.Files.empty() && !options.Help) {
    parsed.Error = "Export potřebuje alespoň jeden soubor s daty.";
  }
  return parsed;
}

std::string UsageText() {
  return "Použití: terramigraph-view [SOUBOR...]\n"
         "        terramigraph-view VOLBY SOUBOR...\n"
         "Zobrazí uložená data loggeru v grafu. S volbami exportu vytvoří soubory bez okna:\n"
         "  --export-png VÝSTUP.png        graf jako obrázek PNG\n"
         "  --export-svg VÝSTUP.svg        graf jako obrázek SVG\n"
         "  --export-pdf VÝSTUP.pdf        protokol na jednu stránku A4: údaje, graf a tabulka\n"
         "  --export-csv VÝSTUP.csv        data jako CSV (čárka, desetinná tečka, UTF-8, LF)\n"
         "  --export-csv-excel VÝSTUP.csv  data jako CSV pro Excel (středník, desetinná čárka, CRLF)\n"
         "  -h, --help                     tato nápověda\n"
         "Návratový kód: 0 hotovo, 2 chybný příkazový řádek, 3 soubor nelze přečíst nebo není\n"
         "exportním souborem, 4 výstup nelze zapsat.\n";
}

}  // namespace viewer
