/*
 * Builds the viewer's main window and wires it together: the paint box's paint, mouse and key
 * events go to a ChartView, and the chart's callbacks redraw the box, set the hover label and
 * start the statistics timer. Menu items lead to file opening, the journal, exports and view
 * commands. Files reach the chart through AddFiles, which loads each one, replaces any earlier
 * copy in the scene, and records the opened paths in the recent list and the settings file. It
 * then updates the title, the chart and the table. Settings are loaded in the constructor and
 * saved when files are remembered and when the window closes.
 */
#include "viewer/ViewerWindow.h"

#include <algorithm>
#include <filesystem>

#include "data/ReadoutJournal.h"
#include "platform/files/TextFile.h"
#include "platform/window/Dialogs.h"
#include "viewer/Exports.h"

namespace viewer {

namespace {

constexpr int StatsDelayMs = 40;
constexpr int StatusHeight = 20;
constexpr int NumberColumnWidth = 100;
const char* const WindowName = "Terramigraph – graf";
const char* const StatsHeader[] = {"Řada", "Počet", "Minimum", "Maximum", "Průměr"};
constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour Grey{128, 128, 128};

using platform::Key;
using platform::ShortCut;

std::string FolderOf(const std::string& path) { return platform::Utf8Of(platform::PathOf(path).parent_path()); }

}  // namespace

// settings_ is the first member, so it is loaded before BuildMenus and PlaceOnScreen read it;
// chart_ is declared last.
ViewerWindow::ViewerWindow()
    : TForm(WindowName, 0, 0, 1100, 750),
      settings_(LoadSettings(SettingsPath())),
      menu_(*this),
      box_(this, 0, 0, 320, 200),
      stats_(this, 0, 0, 320, 120),
      hover_(this, 4, 0, ""),
      statsTimer_(*this) {
  // The five columns match StatsHeader and the five texts of RefreshStats; row 0 is the header,
  // and the number columns are right-aligned.
  stats_.SetColCount(5);
  stats_.SetRowCount(1);
  for (int column = 0; column < 5; ++column) {
    stats_.SetCells(column, 0, StatsHeader[column]);
    stats_.SetColRightAligned(column, column > 0);
  }

  // The chart is painted at the box's size at the moment of painting.
  box_.OnPaint = [this](platform::Canvas& canvas) { chart_.Paint(canvas, box_.Width(), box_.Height()); };
  box_.OnMouseDown = [this](platform::MouseButton button, PointF at, platform::ShiftState shift) {
    chart_.MouseDown(button, at, shift);
  };
  box_.OnMouseMove = [this](PointF at, platform::ShiftState) { chart_.MouseMove(at); };
  box_.OnMouseUp = [this](platform::MouseButton button, PointF at, platform::ShiftState) { chart_.MouseUp(button, at); };
  box_.OnMouseLeave = [this] { chart_.MouseLeave(); };
  box_.OnMouseWheel = [this](double notches, PointF at, platform::ShiftState shift) { chart_.Wheel(notches, at, shift); };
  box_.OnKeyDown = [this](const platform::KeyPress& key) { chart_.KeyDown(key); };

  chart_.OnRepaint = [this] { box_.Invalidate(); };
  chart_.OnHoverText = [this](const std::string& text) { hover_.SetCaption(text); };
  // The table follows the chart at most every few tens of milliseconds, so a pan stays smooth.
  statsTimer_.SetInterval(StatsDelayMs);
  // The timer turns itself off, so each burst of view changes gives one refresh.
  statsTimer_.OnTimer = [this] {
    statsTimer_.SetEnabled(false);
    RefreshStats();
  };
  chart_.OnViewChanged = [this] {
    // A running timer is left alone, so steady panning still refreshes the table about every
    // StatsDelayMs instead of putting the refresh off over and over.
    if (!statsTimer_.Enabled()) statsTimer_.SetEnabled(true);
  };

  OnResize = [this] { LayOut(); };
  // Closing stores the window's place and size in the settings file.
  OnClose = [this] { KeepPlace(); };
  AcceptDroppedFiles([this](const std::vector<std::string>& paths) { OpenFiles(paths); });
  SetMinimumClientSize(400, 300);

  // Menus need the loaded recent list; after placement LayOut sizes the controls, and RefreshStats
  // sets the table to the header row while no file is open.
  BuildMenus();
  PlaceOnScreen();
  LayOut();
  UpdateTitle();
  RefreshStats();
}

void ViewerWindow::BuildMenus() {
  platform::Menu file = menu_.AddMenu("&Soubor");
  file.AddItem("&Otevřít…", [this] { ChooseFiles(); }, ShortCut{Key::LetterO, true});
  // The read-outs the program kept, newest last by name.
  file.AddItem("Poslední čtení…", [this] { ChooseFromJournal(); });
  // Kept so that FillRecentMenu can add and clear its entries later.
  recentMenu_ = file.AddSubmenu("&Nedávné soubory");
  file.AddSeparator();
  file.AddItem("Uložit graf jako &PNG…", [this] { ExportPicture(false); });
  file.AddItem("Uložit graf jako &SVG…", [this] { ExportPicture(true); });
  file.AddItem("Exportovat &CSV…", [this] { ExportCsv(false); });
  file.AddItem("Exportovat CSV pro &Excel…", [this] { ExportCsv(true); });
  file.AddItem("Exportovat protokol PDF…", [this] { ExportReport(); });
  file.AddSeparator();
  file.AddItem("&Zavřít soubory", [this] { CloseFiles(); }, ShortCut{Key::LetterW, true});
  file.AddItem("&Konec", [this] { Close(); }, ShortCut{Key::LetterQ, true});

  platform::Menu view = menu_.AddMenu("&Zobrazení");
  view.AddItem("&Přiblížit", [this] { chart_.ZoomIn(); }, ShortCut{Key::Plus});
  view.AddItem("&Oddálit", [this] { chart_.ZoomOut(); }, ShortCut{Key::Minus});
  view.AddItem("&Celý rozsah", [this] { chart_.ResetView(); }, ShortCut{Key::Home});
  view.AddSeparator();
  // Kept so that SetAlignedStarts can set the check mark when it is not called from the menu.
  alignEntry_ = view.AddCheckItem("&Zarovnat začátky", false, [this](bool aligned) { SetAlignedStarts(aligned); });

  platform::Menu help = menu_.AddMenu("&Nápověda");
  help.AddItem("&Ovládání grafu", [] {
    platform::Prompts().ShowBox({platform::BoxKind::Information, "Ovládání grafu",
                                 "Kolečko myši: přiblížit a oddálit čas (s Ctrl i hodnoty).\n"
                                 "Tažení levým tlačítkem: přiblížit vybraný obdélník.\n"
                                 "Tažení pravým nebo prostředním tlačítkem: posun.\n"
                                 "Klik na položku legendy: zobrazit nebo skrýt snímač.\n"
                                 "+ a −: přiblížit a oddálit, Home: celý rozsah.\n"
                                 "Šipky: posun, 1 až 4: zobrazit nebo skrýt snímač.\n"
                                 "Zarovnat začátky: kampaně od svého prvního měření.",
                                 platform::mbOK});
  });
  // Runs after the submenu exists, filling it from the loaded settings.
  FillRecentMenu();
}

void ViewerWindow::FillRecentMenu() {
  const std::vector<std::string>& recent = settings_.RecentFiles;
  // The entries stay and change their captions: under Wine a shown window's menu made anew for every
  // opened file (the bar redrawn for each entry) grew the working set by about 20 kB a file.
  if (recent.size() < recentEntries_.size()) {
    // Entries can only be cleared all together, so a shorter list rebuilds them all; a longer or
    // equal one relabels the existing entries and appends the rest. E.g. 3 entries and 5 paths: 0
    // to 2 relabelled, 3 and 4 added.
    recentMenu_.Clear();
    recentEntries_.clear();
  }
  for (std::size_t i = 0; i < recent.size(); ++i) {
    if (i < recentEntries_.size()) {
      recentEntries_[i].SetCaption(RecentFileCaption(recent[i]));
      continue;
    }
    // The entry opens whatever file is at its place when chosen; a copy, as opening changes the list.
    recentEntries_.push_back(recentMenu_.AddItem(RecentFileCaption(recent[i]), [this, i] {
      // The bounds test covers a list grown shorter; the copy matters because OpenFiles reorders
      // RecentFiles through Remember.
      if (i < settings_.RecentFiles.size()) OpenFiles({std::string(settings_.RecentFiles[i])});
    }));
  }
  if (recentMenu_.Enabled() != !recent.empty()) recentMenu_.SetEnabled(!recent.empty());
}

std::vector<std::string> ViewerWindow::AddFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> errors;
  std::vector<std::string> opened;
  ChartScene& scene = chart_.Scene();
  for (const std::string& path : paths) {
    LoadResult loaded = LoadCampaign(path);
    // A file that fails adds its message and does not stop the others.
    if (!loaded.Ok()) {
      errors.push_back(loaded.Error);
      continue;
    }
    // A file opened again replaces its earlier copy, read afresh.
    scene.RemoveCampaign(loaded.Data.Path);
    scene.AddCampaign(std::move(loaded.Data));
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathOf(path), ignored);
    // An absolute path makes recent entries work from any working folder and lets Remember match a
    // file named in two ways; if absolute fails, the path as given is kept.
    opened.push_back(absolute.empty() ? path : platform::Utf8Of(absolute));
  }
  // Remember ignores an empty list, so a batch that wholly failed leaves the settings file
  // untouched.
  Remember(opened);
  UpdateTitle();
  chart_.SceneChanged();
  RefreshStats();
  return errors;
}

void ViewerWindow::OpenFiles(const std::vector<std::string>& paths) {
  const std::vector<std::string> errors = AddFiles(paths);
  if (errors.empty()) return;
  std::string text;
  // Messages are joined by a blank line: "A" and "B" give "A\n\nB".
  for (const std::string& error : errors) text += (text.empty() ? "" : "\n\n") + error;
  ShowError(text);
}

void ViewerWindow::CloseFiles() {
  // The recent list is not changed by closing files.
  chart_.Scene().Clear();
  UpdateTitle();
  chart_.SceneChanged();
  RefreshStats();
}

void ViewerWindow::SetAlignedStarts(bool aligned) {
  alignEntry_.SetChecked(aligned);
  chart_.SetAlignedStarts(aligned);
}

void ViewerWindow::RefreshStats() {
  const ChartScene& scene = chart_.Scene();
  const int rows = static_cast<int>(scene.AllSeries().size());
  // The Update object lives through the whole fill of the table.
  const platform::TStringGrid::Update update(stats_);
  stats_.SetRowCount(rows + 1);
  for (int i = 0; i < rows; ++i) {
    const ChartScene::Series& series = scene.AllSeries()[i];
    const SeriesStats stats = scene.VisibleStats(i);
    // A series with no rows in view shows a count of 0 and a dash for minimum, maximum and mean.
    const bool any = stats.Count > 0;
    const std::string texts[5] = {scene.SeriesName(i) + (series.Visible ? "" : " (skrytý)"), std::to_string(stats.Count),
                                  any ? NumberLabel(stats.Minimum, 1) : "–", any ? NumberLabel(stats.Maximum, 1) : "–",
                                  any ? NumberLabel(stats.Mean, 2) : "–"};
    for (int column = 0; column < 5; ++column) {
      stats_.SetCells(column, i + 1, texts[column]);
      // A hidden series is grey in every cell; a visible one has its name in the series colour and
      // its numbers in black.
      stats_.SetCellColour(column, i + 1, !series.Visible ? Grey : column == 0 ? series.Colour : Black);
    }
  }
}

void ViewerWindow::ChooseFiles(const std::string& folder) {
  platform::OpenFilesRequest request;
  request.Title = "Otevřít uložená data";
  // A given folder, such as the journal's, wins over the last folder.
  request.StartFolder = folder.empty() ? settings_.LastFolder : folder;
  request.Filters = {{"Data loggeru", {"*.txt"}}, {"Všechny soubory", {"*"}}};
  const std::vector<std::string> paths = platform::ChooseOpenFiles(request);
  if (paths.empty()) return;
  // The folder is taken from the first chosen file before opening, so it is kept even if reading
  // fails; it is written to disk at the next save.
  settings_.LastFolder = FolderOf(paths.front());
  OpenFiles(paths);
}

void ViewerWindow::ChooseFromJournal() {
  const std::string folder = data::JournalFolder();
  std::error_code error;
  // Two cases: the system names no user data folder, or the journal folder does not exist yet.
  if (folder.empty() || !std::filesystem::is_directory(platform::PathOf(folder), error)) {
    platform::Prompts().ShowBox({platform::BoxKind::Information, "Poslední čtení",
                                 folder.empty() ? "Systém neudává složku pro data uživatele, deník čtení tedy není."
                                                : "Deník čtení je zatím prázdný: složka " + folder +
                                                      " neexistuje. Program do ní ukládá každé dokončené čtení.",
                                 platform::mbOK});
    return;
  }
  ChooseFiles(folder);
}

std::string ViewerWindow::SuggestedName(const std::string& ending) const {
  std::vector<std::string> open;
  for (const Campaign& campaign : chart_.Scene().Campaigns()) open.push_back(campaign.Path);
  return SuggestedExportName(open, ending);
}

std::optional<std::string> ViewerWindow::ChooseExportPath(const std::string& title, const std::string& typeName,
                                                          const std::string& extension, std::string ending) {
  // E.g. CSV gives ".csv", and CSV for Excel passes "-excel.csv".
  if (ending.empty()) ending = '.' + extension;
  platform::SaveFileRequest request;
  request.Title = title;
  request.StartFolder = settings_.LastFolder;
  request.DefaultExtension = extension;
  request.SuggestedName = SuggestedName(ending);
  request.Filters = {{typeName, {"*." + extension}}};
  std::optional<std::string> path = platform::ChooseSaveFile(request);
  // A cancelled dialog leaves LastFolder as it was.
  if (path) settings_.LastFolder = FolderOf(*path);
  return path;
}

void ViewerWindow::ExportPicture(bool svg) {
  const std::optional<std::string> path = svg ? ChooseExportPath("Uložit graf jako SVG", "Obrázek SVG", "svg")
                                              : ChooseExportPath("Uložit graf jako PNG", "Obrázek PNG", "png");
  if (!path) return;
  // The picture is at least 1 x 1 even when the box has collapsed.
  const PictureSize size{std::max(box_.Width(), 1), std::max(box_.Height(), 1)};
  // An empty string from the saver means success.
  const std::string failure = svg ? SaveSvg(chart_.Scene(), *path, size) : SavePng(chart_.Scene(), *path, size);
  if (!failure.empty()) ShowError(failure);
}

void ViewerWindow::ExportReport() {
  const std::optional<std::string> path = ChooseExportPath("Exportovat protokol PDF", "Protokol PDF", "pdf");
  if (!path) return;
  const std::string failure = SavePdf(chart_.Scene(), *path);
  if (!failure.empty()) ShowError(failure);
}

void ViewerWindow::ExportCsv(bool excel) {
  const std::optional<std::string> path = ChooseExportPath(excel ? "Exportovat CSV pro Excel" : "Exportovat CSV", "CSV",
                                                           "csv", excel ? "-excel.csv" : "");
  if (!path) return;
  std::vector<const Campaign*> campaigns;
  // The pointers point into the scene's campaigns, which do not change during SaveCsv.
  for (const Campaign& campaign : chart_.Scene().Campaigns()) campaigns.push_back(&campaign);
  const std::string failure = SaveCsv(campaigns, *path, excel ? CsvForm::Excel : CsvForm::Standard);
  if (!failure.empty()) ShowError(failure);
}

void ViewerWindow::Remember(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  settings_.Remember(paths);
  // The list is written at once, not only when the window closes.
  SaveSettings(SettingsPath(), settings_);
  FillRecentMenu();
}

void ViewerWindow::UpdateTitle() {
  const std::string names = chart_.Scene().Title();
  SetCaption(names.empty() ? WindowName : names + " – " + WindowName);
}

void ViewerWindow::ShowError(const std::string& text) {
  platform::Beep();
  platform::Prompts().ShowBox({platform::BoxKind::Warning, "Chyba", text, platform::mbOK});
}

void ViewerWindow::LayOut() {
  const platform::ScreenRect client = ClientArea();
  // E.g. a 700-pixel-high client area: the table gets 175 and the chart 700 - 175 - 20 = 505; the
  // clamp keeps the table between 90 and 190.
  const int statsHeight = std::clamp(client.Height / 4, 90, 190);
  const int chartHeight = std::max(client.Height - statsHeight - StatusHeight, 1);
  box_.SetBounds(client.Left, client.Top, client.Width, chartHeight);
  stats_.SetBounds(client.Left, client.Top + chartHeight, client.Width, statsHeight);
  hover_.SetBounds(client.Left + 4, client.Top + chartHeight + statsHeight + 3, std::max(client.Width - 8, 1),
                   StatusHeight - 4);
  // The name column takes what the numbers and a scroll bar leave.
  stats_.SetColWidth(0, std::max(client.Width - 4 * NumberColumnWidth - 24, 120));
  for (int column = 1; column < 5; ++column) stats_.SetColWidth(column, NumberColumnWidth);
}

void ViewerWindow::PlaceOnScreen() {
  // A remembered place on a screen that has gone since is moved onto one that is there.
  if (settings_.Bounds) {
    // The area is the screen's for the remembered rectangle, and FitOnScreen then pulls the window
    // wholly into it.
    SetBounds(FitOnScreen(*settings_.Bounds, platform::AvailableScreenArea(*settings_.Bounds)));
  } else {
    SetBounds(FirstWindowBounds(platform::AvailableScreenArea()));
  }
  // The maximized state is applied after the bounds are set.
  SetMaximized(settings_.Maximized);
}

void ViewerWindow::KeepPlace() {
  settings_.Bounds = Bounds();
  settings_.Maximized = Maximized();
  SaveSettings(SettingsPath(), settings_);
}

}  // namespace viewer
