#pragma once
// The viewer's main window: the chart above, the statistics of the visible range below, files
// opened from the menu, by drag and drop, from the recent-files list or the command line.

#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class QLabel;
class QMenu;
class QTableWidget;

namespace viewer {

class ChartWidget;

inline constexpr int RecentFilesKept = 8;

class ViewerWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ViewerWindow(QWidget* parent = nullptr);

  // Adds the files as campaigns beside those already open (a file already open is read again).
  // Gives back the message of every file that could not be read; the others are shown. Paths are
  // the system's bytes (on Linux a name need not be UTF-8); a QString is the name the toolkit gave.
  QStringList AddFiles(const std::vector<std::string>& paths);
  QStringList AddFiles(const QStringList& paths);
  // The same, telling the user in one box what could not be read.
  void OpenFiles(const QStringList& paths);
  void CloseFiles();

  [[nodiscard]] ChartWidget& Chart() { return *chart_; }
  [[nodiscard]] QTableWidget& StatsTable() { return *stats_; }
  // Fills the table from the visible range now instead of at the next pause.
  void RefreshStats();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  // The open dialog, in folder (empty: where it was last).
  void ChooseFiles(const QString& folder);
  void ExportPicture(bool svg);
  void ExportCsv(bool excel);
  void Remember(const QStringList& paths);
  void FillRecentMenu();
  void UpdateTitle();
  void ShowError(const QString& text);

  ChartWidget* chart_ = nullptr;
  QTableWidget* stats_ = nullptr;
  QLabel* hover_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QTimer statsTimer_;
};

}  // namespace viewer
