#pragma once
// The save window: writes the last read-out to a file of the user's choice, reads the file back and
// shows it in a grid, every time the window becomes active.

#include <string>
#include <string_view>

#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/ValueControls.h"

namespace data {
struct SampleTable;
}

namespace ui {

inline constexpr std::string_view FileMustBeCreated = "SOUBOR MUSÍTE VYTVOŘIT!!";
inline constexpr std::string_view FileExistsOverwrite = "SOUBOR JIŽ EXISTUJE - PŘEPSAT?";
inline constexpr std::string_view OpenInChartText = "Otevřít v grafu";
inline constexpr std::string_view ViewerNotStarted = "Prohlížeč grafů terramigraph-view se nepodařilo spustit.";

// The grid shows six columns; three empty rows follow the data.
inline constexpr int SaveGridColumns = 6;
inline constexpr int SaveGridRowsBesideData = 4;

class TForm4 : public platform::TForm {
public:
  TForm4();

  platform::TLabel Label1;
  platform::TStringGrid StringGrid1;
  platform::TOpenDialog OpenDialog1;
  // The grid's context menu entry, offered once a file has been saved and shown.
  platform::TMenuItem OpenInChartItem;

  void FormActivate();

private:
  // Asks until the user names a file: a cancel is refused, an existing file needs a Yes. Gives false
  // when the run is ending meanwhile (a stop request): then nothing is saved.
  [[nodiscard]] bool ChooseFile();
  void WriteFile(const data::SampleTable& table);
  void ShowFile();
  // Opens the file just saved in the viewer.
  void OpenInChart();

  std::string shownFile_;
};

extern TForm4* Form4;

}  // namespace ui
