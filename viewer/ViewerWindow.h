#pragma once
// The viewer's main window, on the window layer: the chart above, the statistics of the visible
// range below, the hover text at the bottom; files opened from the menu, by drag and drop, from the
// recent-files list or the command line. The same source serves both systems.

#include <optional>
#include <string>
#include <vector>

#include "platform/window/Controls.h"
#include "platform/window/Forms.h"
#include "platform/window/Menus.h"
#include "platform/window/PaintBox.h"
#include "platform/window/ValueControls.h"
#include "viewer/ChartView.h"
#include "viewer/ViewerSettings.h"

namespace viewer {

class ViewerWindow : public platform::TForm {
 public:
  ViewerWindow();

  // Adds the files as campaigns beside those already open (a file already open is read again).
  // Gives back the message of every file that could not be read; the others are shown.
  std::vector<std::string> AddFiles(const std::vector<std::string>& paths);
  // The same, telling the user in one box what could not be read.
  void OpenFiles(const std::vector<std::string>& paths);
  void CloseFiles();

  [[nodiscard]] ChartView& Chart() { return chart_; }
  [[nodiscard]] platform::TPaintBox& ChartBox() { return box_; }
  // Row 0 holds the column names, row 1 + n the statistics of series n.
  [[nodiscard]] platform::TStringGrid& StatsTable() { return stats_; }
  [[nodiscard]] const ViewerSettings& Settings() const { return settings_; }
  // Fills the table from the visible range now instead of at the next pause.
  void RefreshStats();

  // The menu's actions, for tests and the keys. The open dialog starts in folder (empty: where the
  // last choice was).
  void ChooseFiles(const std::string& folder = {});
  // "Poslední čtení…": the open dialog in the read-out journal, or a box saying there is none yet.
  void ChooseFromJournal();
  void ExportPicture(bool svg);
  void ExportCsv(bool excel);
  // The one-page PDF report of what the chart shows.
  void ExportReport();
  void SetAlignedStarts(bool aligned);

 private:
  void BuildMenus();
  void FillRecentMenu();
  void Remember(const std::vector<std::string>& paths);
  void UpdateTitle();
  void ShowError(const std::string& text);
  void LayOut();
  void PlaceOnScreen();
  void KeepPlace();
  // See SuggestedExportName.
  [[nodiscard]] std::string SuggestedName(const std::string& ending) const;
  // The save dialog for an export of one file type (its name and extension, "csv"): in the last
  // folder, offering a name of the open files with the ending, "." and the extension unless given.
  // The last folder follows the choice.
  [[nodiscard]] std::optional<std::string> ChooseExportPath(const std::string& title, const std::string& typeName,
                                                            const std::string& extension, std::string ending = {});

  ViewerSettings settings_;
  platform::TMainMenu menu_;
  platform::Menu recentMenu_{nullptr};
  std::vector<platform::MenuEntry> recentEntries_;  // in the order of settings_.RecentFiles
  platform::MenuEntry alignEntry_{nullptr};
  platform::TPaintBox box_;
  platform::TStringGrid stats_;
  platform::TLabel hover_;
  platform::TTimer statsTimer_;
  ChartView chart_;
};

}  // namespace viewer
