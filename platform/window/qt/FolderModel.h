#pragma once
// The list of the file dialog: one folder's entries, listed, examined and sorted on a thread of its
// own and handed to the window's thread as one finished list. A folder of 50 000 entries (the
// read-out journal after a few years) then costs the window's thread one model reset, not the
// seconds of sorting and filtering in batches that Qt's own dialog spends on it.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace platform::qt {

struct FolderEntry {
  QString Name;
  bool IsFolder = false;
  std::int64_t Size = 0;
  // Milliseconds since 1970 (UTC): compared as a number, turned into local time only when shown.
  std::int64_t ModifiedMs = 0;
  // "Složka", "Soubor TXT", "Soubor".
  QString Kind;
  // The name's place in the natural order of the program's language (Czech) ("a2" before "a10", "č" after "c").
  QCollatorSortKey Key;
};

// The columns of the list.
enum FolderColumn { NameColumn, SizeColumn, KindColumn, ModifiedColumn, FolderColumnCount };

// The folder's visible entries: every subfolder and the files whose names match one of the
// patterns ("*.txt", "*"; any case). Hidden entries are left out. Folders come first, then files,
// each in the natural order of their names. Gives up (an empty list) once stop is requested.
[[nodiscard]] std::vector<FolderEntry> ListFolder(const QString& folder, const QStringList& patterns,
                                                  const std::stop_token& stop);

// Orders entries by a column, folders always first; equal values fall back to the names' order.
void SortEntries(std::vector<FolderEntry>& entries, int column, Qt::SortOrder order);

class FolderModel final : public QAbstractTableModel {
public:
  explicit FolderModel(QObject* parent = nullptr);
  ~FolderModel() override;
  FolderModel(const FolderModel&) = delete;
  FolderModel& operator=(const FolderModel&) = delete;

  // Starts listing the folder; the list it shows is replaced once the listing is done. A listing
  // still under way is given up.
  void List(const QString& folder, const QStringList& patterns);
  // Runs on the window's thread each time a listing has replaced the list.
  std::function<void()> OnListed;
  [[nodiscard]] bool Listing() const { return !listed_; }

  // Looked up once: each look-up searches the icon theme's folders.
  [[nodiscard]] const QIcon& FolderIcon() const { return folderIcon_; }
  [[nodiscard]] const FolderEntry& Entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

private:
  void Take(std::uint64_t listing, std::vector<FolderEntry> entries);

  std::vector<FolderEntry> entries_;
  int sortColumn_ = NameColumn;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QIcon folderIcon_;
  QIcon fileIcon_;
  std::uint64_t listing_ = 0;
  bool listed_ = true;
  // Last: stopped and joined first when the model goes.
  std::jthread lister_;
};

}  // namespace platform::qt
