#include "viewer/ViewerWindow.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>

#include "data/ReadoutJournal.h"
#include "viewer/ChartWidget.h"
#include "viewer/Exports.h"

namespace viewer {

namespace {

constexpr int StatsDelayMs = 40;
const QString RecentKey = QStringLiteral("recentFiles");

QString FromStd(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A name the toolkit gave (a dialog, a drop) as the system's bytes.
std::string ToStd(const QString& text) { return QFile::encodeName(text).toStdString(); }

// A name of the system's bytes for the toolkit, where it is only shown or remembered.
QString NameOf(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QSettings Settings() { return QSettings(QStringLiteral("terramigraph"), QStringLiteral("terramigraph-view")); }

QStringList LocalFilesOf(const QMimeData* mime) {
  QStringList paths;
  if (mime == nullptr || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  chart_ = new ChartWidget;
  stats_ = new QTableWidget(0, 5);
  stats_->setHorizontalHeaderLabels({QStringLiteral("Řada"), QStringLiteral("Počet"), QStringLiteral("Minimum"),
                                     QStringLiteral("Maximum"), QStringLiteral("Průměr")});
  stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stats_->setSelectionMode(QAbstractItemView::NoSelection);
  stats_->verticalHeader()->hide();
  stats_->verticalHeader()->setDefaultSectionSize(stats_->fontMetrics().height() + 6);
  stats_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(chart_);
  splitter->addWidget(stats_);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({520, 190});
  setCentralWidget(splitter);

  hover_ = new QLabel;
  statusBar()->addWidget(hover_, 1);
  setAcceptDrops(true);
  resize(1100, 750);

  // The table follows the chart at most every few tens of milliseconds, so a pan stays smooth.
  statsTimer_.setSingleShot(true);
  statsTimer_.setInterval(StatsDelayMs);
  connect(&statsTimer_, &QTimer::timeout, this, &ViewerWindow::RefreshStats);
  connect(chart_, &ChartWidget::ViewChanged, this, [this] {
    if (!statsTimer_.isActive()) statsTimer_.start();
  });
  connect(chart_, &ChartWidget::HoverTextChanged, hover_, &QLabel::setText);

  BuildMenus();
  UpdateTitle();
  RefreshStats();
}

void ViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Soubor"));
  file->addAction(QStringLiteral("&Otevřít…"), QKeySequence::Open, this, [this] { ChooseFiles({}); });
  // The read-outs the program kept, newest last by name.
  file->addAction(QStringLiteral("Poslední čtení…"), this,
                  [this] { ChooseFiles(QString::fromStdString(data::JournalFolder())); });
  recentMenu_ = file->addMenu(QStringLiteral("&Nedávné soubory"));
  file->addSeparator();
  file->addAction(QStringLiteral("Uložit graf jako &PNG…"), this, [this] { ExportPicture(false); });
  file->addAction(QStringLiteral("Uložit graf jako &SVG…"), this, [this] { ExportPicture(true); });
  file->addAction(QStringLiteral("Exportovat &CSV…"), this, [this] { ExportCsv(false); });
  file->addAction(QStringLiteral("Exportovat CSV pro &Excel…"), this, [this] { ExportCsv(true); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Zavřít soubory"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                  &ViewerWindow::CloseFiles);
  file->addAction(QStringLiteral("&Konec"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Zobrazení"));
  QAction* zoomIn = view->addAction(QStringLiteral("&Přiblížit"), chart_, &ChartWidget::ZoomIn);
  zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn});
  QAction* zoomOut = view->addAction(QStringLiteral("&Oddálit"), chart_, &ChartWidget::ZoomOut);
  zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut});
  view->addAction(QStringLiteral("&Celý rozsah"), QKeySequence(Qt::Key_Home), chart_, &ChartWidget::ResetView);
  view->addSeparator();
  view->addAction(QStringLiteral("Nápověda k ovládání"), this, [this] {
    QMessageBox::information(this, QStringLiteral("Ovládání grafu"),
                             QStringLiteral("Kolečko myši: přiblížit a oddálit čas (s Ctrl i hodnoty).\n"
                                            "Tažení levým tlačítkem: přiblížit vybraný obdélník.\n"
                                            "Tažení pravým nebo prostředním tlačítkem: posun.\n"
                                            "Klik na položku legendy: zobrazit nebo skrýt snímač.\n"
                                            "+ a −: přiblížit a oddálit, Home: celý rozsah."));
  });
  FillRecentMenu();
}

QStringList ViewerWindow::AddFiles(const QStringList& paths) {
  std::vector<std::string> names;
  for (const QString& path : paths) names.push_back(ToStd(path));
  return AddFiles(names);
}

QStringList ViewerWindow::AddFiles(const std::vector<std::string>& paths) {
  QStringList errors;
  QStringList opened;
  ChartScene& scene = chart_->Scene();
  for (const std::string& path : paths) {
    LoadResult loaded = LoadCampaign(path);
    if (!loaded.Ok()) {
      errors << FromStd(loaded.Error);
      continue;
    }
    // A file opened again replaces its earlier copy, read afresh.
    const auto& campaigns = scene.Campaigns();
    const bool again = std::any_of(campaigns.begin(), campaigns.end(),
                                   [&](const Campaign& c) { return c.Path == loaded.Data.Path; });
    if (again) {
      std::vector<Campaign> kept;
      for (const Campaign& c : campaigns) {
        if (c.Path != loaded.Data.Path) kept.push_back(c);
      }
      scene.Clear();
      for (Campaign& c : kept) scene.AddCampaign(std::move(c));
    }
    scene.AddCampaign(std::move(loaded.Data));
    opened << NameOf(path);
  }
  Remember(opened);
  UpdateTitle();
  chart_->SceneChanged();
  RefreshStats();
  return errors;
}

void ViewerWindow::OpenFiles(const QStringList& paths) {
  const QStringList errors = AddFiles(paths);
  if (!errors.isEmpty()) ShowError(errors.join(QStringLiteral("\n\n")));
}

void ViewerWindow::CloseFiles() {
  chart_->Scene().Clear();
  UpdateTitle();
  chart_->SceneChanged();
  RefreshStats();
}

void ViewerWindow::RefreshStats() {
  const ChartScene& scene = chart_->Scene();
  const int rows = static_cast<int>(scene.AllSeries().size());
  stats_->setRowCount(rows);
  for (int i = 0; i < rows; ++i) {
    const ChartScene::Series& series = scene.AllSeries()[i];
    const SeriesStats stats = scene.VisibleStats(i);
    const bool any = stats.Count > 0;
    const QStringList texts = {scene.SeriesName(i) + (series.Visible ? QString() : QStringLiteral(" (skrytý)")),
                               QString::number(stats.Count),
                               any ? NumberLabel(stats.Minimum, 1) : QStringLiteral("–"),
                               any ? NumberLabel(stats.Maximum, 1) : QStringLiteral("–"),
                               any ? NumberLabel(stats.Mean, 2) : QStringLiteral("–")};
    for (int column = 0; column < texts.size(); ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      item->setForeground(series.Visible ? (column == 0 ? series.Colour : QColor(Qt::black)) : QColor(Qt::gray));
      stats_->setItem(i, column, item);
    }
  }
}

void ViewerWindow::ChooseFiles(const QString& folder) {
  const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Otevřít uložená data"), folder,
                                                          QStringLiteral("Data loggeru (*.txt);;Všechny soubory (*)"));
  if (!paths.isEmpty()) OpenFiles(paths);
}

void ViewerWindow::ExportPicture(bool svg) {
  const QString path = QFileDialog::getSaveFileName(
      this, svg ? QStringLiteral("Uložit graf jako SVG") : QStringLiteral("Uložit graf jako PNG"), QString(),
      svg ? QStringLiteral("Obrázek SVG (*.svg)") : QStringLiteral("Obrázek PNG (*.png)"));
  if (path.isEmpty()) return;
  const std::string failure = svg ? SaveSvg(chart_->Scene(), ToStd(path), chart_->size())
                                  : SavePng(chart_->Scene(), ToStd(path), chart_->size());
  if (!failure.empty()) ShowError(FromStd(failure));
}

void ViewerWindow::ExportCsv(bool excel) {
  const QString path = QFileDialog::getSaveFileName(
      this, excel ? QStringLiteral("Exportovat CSV pro Excel") : QStringLiteral("Exportovat CSV"), QString(),
      QStringLiteral("CSV (*.csv)"));
  if (path.isEmpty()) return;
  std::vector<const Campaign*> campaigns;
  for (const Campaign& campaign : chart_->Scene().Campaigns()) campaigns.push_back(&campaign);
  const std::string failure = SaveCsv(campaigns, ToStd(path), excel ? CsvForm::Excel : CsvForm::Standard);
  if (!failure.empty()) ShowError(FromStd(failure));
}

void ViewerWindow::Remember(const QStringList& paths) {
  if (paths.isEmpty()) return;
  QSettings settings = Settings();
  QStringList recent = settings.value(RecentKey).toStringList();
  for (const QString& path : paths) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
  }
  while (recent.size() > RecentFilesKept) recent.removeLast();
  settings.setValue(RecentKey, recent);
  FillRecentMenu();
}

void ViewerWindow::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = Settings().value(RecentKey).toStringList();
  for (const QString& path : recent) {
    recentMenu_->addAction(path, this, [this, path] { OpenFiles({path}); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

void ViewerWindow::UpdateTitle() {
  QStringList names;
  for (const Campaign& campaign : chart_->Scene().Campaigns()) {
    names << NameOf(std::filesystem::path(campaign.Path).filename().string());
  }
  setWindowTitle(names.isEmpty() ? QStringLiteral("Terramigraph – graf")
                                 : names.join(QStringLiteral(", ")) + QStringLiteral(" – Terramigraph – graf"));
}

void ViewerWindow::ShowError(const QString& text) {
  QApplication::beep();
  QMessageBox::warning(this, QStringLiteral("Chyba"), text);
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFilesOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFilesOf(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OpenFiles(paths);
}

}  // namespace viewer
