/*
 * Lists one folder on a worker thread and serves it to a Qt view as a table of name, size, kind
 * and modification time. ListFolder walks the folder, keeps folders and matching files, and sorts
 * them by name. List runs it in a std::jthread and queues the result back to the model's thread.
 * There Take drops stale results, re-applies the view's chosen sort and replaces the rows in one
 * reset. SortEntries, shared by listing and sort, always puts folders first.
 */
#include "platform/window/qt/FolderModel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>

namespace platform::qt {

namespace {

// E.g. "report.txt" gives "Soubor TXT" and "Makefile" just "Soubor".
QString KindOf(const QFileInfo& info) {
  if (info.isDir()) return QStringLiteral("Složka");
  const QString ending = info.suffix();
  return ending.isEmpty() ? QStringLiteral("Soubor") : QStringLiteral("Soubor ") + ending.toUpper();
}

// An empty pattern list matches no file, so only folders would be listed.
bool Matches(const QString& name, const std::vector<QRegularExpression>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
}

// The natural order of the program's language: digits as numbers, capitals with small letters.
QCollator NaturalOrder() {
  QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

// Below 1024 bytes the exact count is shown, e.g. "512 B". Above that, the locale's traditional
// 1024-based units with one decimal.
QString SizeText(std::int64_t bytes) {
  if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
  return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace

std::vector<FolderEntry> ListFolder(const QString& folder, const QStringList& patterns, const std::stop_token& stop) {
  std::vector<QRegularExpression> wanted;
  for (const QString& pattern : patterns) {
    // Patterns become case-insensitive regular expressions once, before the walk, not per entry.
    wanted.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
  }
  const QCollator order = NaturalOrder();
  std::vector<FolderEntry> entries;
  // Hidden entries are skipped because QDir::Hidden is not asked for. "." and ".." are dropped
  // too.
  QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot);
  while (walk.hasNext()) {
    // Checked per entry, so a given-up listing returns early, and its partial list is thrown away.
    if (stop.stop_requested()) return {};
    const QFileInfo info = walk.nextFileInfo();
    const bool isFolder = info.isDir();
    if (!isFolder && !Matches(info.fileName(), wanted)) continue;
    // The collation key is computed here on the worker, so later sorts on the window's thread only
    // compare keys.
    entries.push_back({info.fileName(), isFolder, isFolder ? 0 : info.size(),
                       info.lastModified().toMSecsSinceEpoch(), KindOf(info), order.sortKey(info.fileName())});
  }
  // Name ascending matches the model's default sort, so Take re-sorts only for another choice.
  SortEntries(entries, NameColumn, Qt::AscendingOrder);
  return entries;
}

void SortEntries(std::vector<FolderEntry>& entries, int column, Qt::SortOrder order) {
  // Ties, and the name column or any unknown column, fall back to the name key. E.g. two 10-byte
  // files sort by name.
  const auto ascending = [column](const FolderEntry& a, const FolderEntry& b) {
    switch (column) {
      case SizeColumn:
        if (a.Size != b.Size) return a.Size < b.Size;
        break;
      case KindColumn:
        if (const int kinds = a.Kind.compare(b.Kind)) return kinds < 0;  // the endings are in capitals already
        break;
      case ModifiedColumn:
        if (a.ModifiedMs != b.ModifiedMs) return a.ModifiedMs < b.ModifiedMs;
        break;
      default:
        break;
    }
    return a.Key.compare(b.Key) < 0;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
    // Folders lead in both orders: descending swaps only the arguments of ascending, not this
    // test.
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    return order == Qt::AscendingOrder ? ascending(a, b) : ascending(b, a);
  });
}

FolderModel::FolderModel(QObject* parent)
    : QAbstractTableModel(parent),
      folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      fileIcon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

FolderModel::~FolderModel() = default;

void FolderModel::List(const QString& folder, const QStringList& patterns) {
  // Take compares this number with listing_ and drops any result that is no longer the latest.
  const std::uint64_t listing = ++listing_;
  listed_ = false;
  // The listing given up stops at its next entry; a result it still sends carries an old number.
  lister_ = std::jthread([this, listing, folder, patterns](const std::stop_token& stop) {
    // Held by shared_ptr so the queued call carries the list without copying the vector.
    auto entries = std::make_shared<std::vector<FolderEntry>>(ListFolder(folder, patterns, stop));
    if (stop.stop_requested()) return;
    // Queued to the model's thread, so Take and the model reset run on the view's thread, not on
    // the worker.
    QMetaObject::invokeMethod(
        this, [this, listing, entries] { Take(listing, std::move(*entries)); }, Qt::QueuedConnection);
  });
}

void FolderModel::Take(std::uint64_t listing, std::vector<FolderEntry> entries) {
  if (listing != listing_) return;
  // ListFolder already delivers names ascending.
  if (sortColumn_ != NameColumn || sortOrder_ != Qt::AscendingOrder) SortEntries(entries, sortColumn_, sortOrder_);
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
  // Set after the reset, so Listing() turns false only once the new rows are in place.
  listed_ = true;
  if (OnListed) OnListed();
}

int FolderModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no valid index has child rows.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FolderColumnCount; }

QVariant FolderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Entry does no bounds check; valid indexes come from the view within rowCount.
  const FolderEntry& entry = Entry(index.row());
  if (role == Qt::DecorationRole && index.column() == NameColumn) return entry.IsFolder ? folderIcon_ : fileIcon_;
  if (role == Qt::TextAlignmentRole && index.column() == SizeColumn) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case NameColumn:
      return entry.Name;
    case SizeColumn:
      return entry.IsFolder ? QString() : SizeText(entry.Size);
    case KindColumn:
      return entry.Kind;
    case ModifiedColumn:
      // The UTC milliseconds are shown in local time as day, month, year, hour and minute.
      return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.ModifiedMs), QStringLiteral("d. M. yyyy H:mm"));
    default:
      return {};
  }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn:
      return QStringLiteral("Název");
    case SizeColumn:
      return QStringLiteral("Velikost");
    case KindColumn:
      return QStringLiteral("Typ");
    case ModifiedColumn:
      return QStringLiteral("Datum změny");
    default:
      return {};
  }
}

// Column and order are kept so that Take sorts a later listing the same way.
void FolderModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  beginResetModel();
  SortEntries(entries_, column, order);
  endResetModel();
}

}  // namespace platform::qt
