/*
 * A Qt file dialog for opening one or several files or saving one. It shows a folder list from
 * FolderModel, a box with the folder and its parents, a name line and a list of type patterns.
 * Enter makes a folder current, rebuilds the folder box and asks the model to list the folder with
 * the current patterns. Names are typed, or written into the name line from the selection (quoted
 * when there are several). Choose reads the line through ReadTypedNames, which says whether to
 * enter a folder, filter the list, refuse, ask before replacing or choose. Only a choice stores
 * the paths in chosen_ and accepts the dialog.
 */
#include "platform/window/qt/FileChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/FolderModel.h"
#include "platform/window/qt/Native.h"

namespace platform::qt {

namespace {

// "a.txt" "b.txt" as two names; text without quotes is one name as it stands.
QStringList SplitNames(const QString& typed, bool several) {
  // Without quotes the whole text is one name, untrimmed; text of spaces only gives no name.
  if (!several || !typed.contains(QLatin1Char('"'))) {
    return typed.trimmed().isEmpty() ? QStringList() : QStringList{typed};
  }
  QStringList names;
  // The text "a.txt" "b.txt" splits into "", a.txt, a space, b.txt and "", so indexes 1 and 3 are
  // the names. With unbalanced quotes, as in "a.txt" b, only a.txt is kept.
  const QStringList parts = typed.split(QLatin1Char('"'));
  // Between the quotes: the odd parts.
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    if (!parts[i].isEmpty()) names << parts[i];
  }
  return names;
}

QString AbsolutePath(const QString& name, const QString& folder) {
  QString expanded = name;
  // Only ~ and ~/… become the home folder; ~user stays as typed.
  if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/"))) {
    expanded.replace(0, 1, QDir::homePath());
  }
  // A relative name is resolved in folder, an absolute one keeps its own path, and cleanPath
  // removes . and .. steps.
  return QDir::cleanPath(QDir(folder).absoluteFilePath(expanded));
}

QString WithExtension(const QString& path, const std::string& extension) {
  if (extension.empty()) return path;
  // The path goes through encodeName and decodeName, so WithDefaultExtension works on the
  // file-system bytes.
  return QFile::decodeName(WithDefaultExtension(QFile::encodeName(path).toStdString(), extension).c_str());
}

TypedChoice Refusal(const QString& message) { return {TypedChoice::Kind::Refuse, {}, message}; }

}  // namespace

TypedChoice ReadTypedNames(const QString& typed, const QString& folder, const ChooserMode& mode) {
  const QStringList names = SplitNames(typed, mode.Several);
  // No name gives an empty choice, which leaves the dialog as it is.
  if (names.isEmpty()) return {};
  if (names.size() == 1) {
    const QString path = AbsolutePath(names.front(), folder);
    // A single name that is a folder enters that folder. Among several names, a folder is refused
    // below.
    if (QFileInfo(path).isDir()) return {TypedChoice::Kind::EnterFolder, {path}, {}};
    // A pattern lists only what it matches, unless a file has that very name.
    const QString& name = names.front();
    const bool pattern = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (pattern && !name.contains(QLatin1Char('/')) && !QFileInfo::exists(path)) {
      return {TypedChoice::Kind::ListOnly, {name}, {}};
    }
  }
  QStringList paths;
  for (const QString& name : names) {
    // In save mode the default extension is added first, so the checks below and the replace
    // question see the final name.
    const QString path = mode.Save ? WithExtension(AbsolutePath(name, folder), mode.DefaultExtension)
                                   : AbsolutePath(name, folder);
    const QFileInfo file(path);
    // The folder that should hold the file must exist.
    if (!QFileInfo(file.absolutePath()).isDir()) {
      return Refusal(QStringLiteral("%1\nSložka neexistuje.\nZkontrolujte zadanou cestu.").arg(file.absolutePath()));
    }
    if (file.isDir()) return Refusal(QStringLiteral("%1\nje složka, ne soubor.").arg(path));
    if (mode.MustExist && !file.exists()) {
      return Refusal(QStringLiteral("%1\nSoubor nenalezen.\nZkontrolujte zadaný název souboru.").arg(path));
    }
    paths << path;
  }
  // Only the first path is asked about.
  if (mode.Save && QFileInfo::exists(paths.front())) return {TypedChoice::Kind::AskToReplace, paths, {}};
  return {TypedChoice::Kind::Choose, paths, {}};
}

FileChooser::FileChooser(const QString& title, const QString& startFolder, const QString& startName,
                         std::vector<TypeLine> types, ChooserMode mode)
    : mode_(std::move(mode)),
      types_(std::move(types)),
      model_(new FolderModel(this)),
      lookIn_(new QComboBox(this)),
      up_(new QToolButton(this)),
      view_(new QTreeView(this)),
      name_(new QLineEdit(this)),
      typeList_(new QComboBox(this)),
      choose_(nullptr) {
  setWindowTitle(!title.isEmpty() ? title : mode_.Save ? QStringLiteral("Uložit jako") : QStringLiteral("Otevřít"));
  setSizeGripEnabled(true);

  up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up_->setToolTip(QStringLiteral("O úroveň výš"));
  up_->setAutoRaise(true);

  view_->setModel(model_);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several files can be selected only in the mode that allows several.
  view_->setSelectionMode(mode_.Several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  view_->setSortingEnabled(true);
  view_->sortByColumn(NameColumn, Qt::AscendingOrder);
  QHeaderView* header = view_->header();
  header->setStretchLastSection(false);
  // Wide enough for the longest usual texts; measuring the rows would visit every entry.
  const auto wide = [this](const char* text) { return fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + 16; };
  // Fixed widths from sample texts plus 16 pixels; the name column takes the rest.
  header->resizeSection(SizeColumn, wide("1023,9 MB"));
  header->resizeSection(KindColumn, wide("Soubor JPEG"));
  header->resizeSection(ModifiedColumn, wide("28. 12. 2026 23:59"));
  header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);

  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  choose_ = buttons->addButton(mode_.Save ? QStringLiteral("&Uložit") : QStringLiteral("&Otevřít"),
                               QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Zrušit"), QDialogButtonBox::RejectRole);
  choose_->setDefault(true);
  // The choose button stays disabled until the name line has text (see the textChanged
  // connection).
  choose_->setEnabled(false);

  // Each TypeLine shows its first part in the list; its second part is the patterns that Patterns
  // returns.
  for (const TypeLine& type : types_) typeList_->addItem(type.first);
  auto* lookInLabel = new QLabel(QStringLiteral("Hledat &v:"), this);
  lookInLabel->setBuddy(lookIn_);
  auto* nameLabel = new QLabel(QStringLiteral("&Název souboru:"), this);
  nameLabel->setBuddy(name_);
  auto* typeLabel = new QLabel(QStringLiteral("Soubory &typu:"), this);
  typeLabel->setBuddy(typeList_);
  // Without types the row is hidden and Patterns falls back to *.
  typeLabel->setVisible(!types_.empty());
  typeList_->setVisible(!types_.empty());

  auto* grid = new QGridLayout(this);
  grid->addWidget(lookInLabel, 0, 0);
  grid->addWidget(lookIn_, 0, 1);
  grid->addWidget(up_, 0, 2, Qt::AlignLeft);
  grid->addWidget(view_, 1, 0, 1, 3);
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(name_, 2, 1);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(typeList_, 3, 1);
  grid->addWidget(buttons, 2, 2, 2, 1);
  grid->setColumnStretch(1, 1);
  // The first size is in font units: 120 average characters wide and 28 lines high.
  resize(fontMetrics().averageCharWidth() * 120, fontMetrics().height() * 28);

  connect(up_, &QToolButton::clicked, this, [this] {
    QDir folder(folder_);
    // At the root, cdUp fails and nothing happens.
    if (folder.cdUp()) Enter(folder.absolutePath());
  });
  // Each item's data holds the folder's absolute path; the shown text uses native separators.
  connect(lookIn_, &QComboBox::activated, this, [this](int item) { Enter(lookIn_->itemData(item).toString()); });
  connect(view_, &QTreeView::activated, this, &FileChooser::Activate);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileChooser::TakeSelectedNames);
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { choose_->setEnabled(!text.isEmpty()); });
  // A new type re-lists the current folder with that type's patterns.
  connect(typeList_, &QComboBox::activated, this, [this] { Enter(folder_); });
  connect(buttons, &QDialogButtonBox::accepted, this, &FileChooser::Choose);
  // Listing done: the busy cursor set by Enter or Choose goes away.
  model_->OnListed = [this] { view_->viewport()->unsetCursor(); };
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  QString folder = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
  QString name = startName;
  // A start name with a slash is split into folder and name: a folder of /home/a and a name of
  // docs/x.txt give the folder /home/a/docs and the name x.txt.
  if (name.contains(QLatin1Char('/'))) {
    const QFileInfo start(QDir(folder).absoluteFilePath(name));
    folder = start.absolutePath();
    name = start.fileName();
  }
  // A start folder that does not exist falls back to the current folder.
  if (!QFileInfo(folder).isDir()) folder = QDir::currentPath();
  Enter(QDir(folder).absolutePath());
  name_->setText(name);
  name_->setFocus();
}

FileChooser::~FileChooser() = default;

// The folder and each parent in turn fill the box: /a/b gives /a/b, /a and /. The up button works
// only when a parent was added.
void FileChooser::Enter(const QString& folder) {
  folder_ = QDir::cleanPath(folder);
  lookIn_->clear();
  QDir step(folder_);
  do {
    lookIn_->addItem(model_->FolderIcon(), QDir::toNativeSeparators(step.absolutePath()), step.absolutePath());
  } while (step.cdUp());
  up_->setEnabled(lookIn_->count() > 1);
  // A large folder takes a moment: the list says it is on its way.
  view_->viewport()->setCursor(Qt::BusyCursor);
  model_->List(folder_, Patterns());
}

QStringList FileChooser::Patterns() const {
  const int line = typeList_->currentIndex();
  // With no types, or no current line (-1), every file is listed.
  if (line < 0 || static_cast<std::size_t>(line) >= types_.size()) return {QStringLiteral("*")};
  return types_[static_cast<std::size_t>(line)].second;
}

void FileChooser::keyPressEvent(QKeyEvent* event) {
  // Return in the list has already opened the folder or chosen the file (activated): the default
  // button must not act on it a second time.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Return in the list was already handled by activated: the default button must not act on it a
  // second time.
  if (enter && focusWidget() == view_) return;
  QDialog::keyPressEvent(event);
}

void FileChooser::Activate(const QModelIndex& index) {
  if (!index.isValid()) return;
  const FolderEntry& entry = model_->Entry(index.row());
  if (entry.IsFolder) {
    Enter(QDir(folder_).absoluteFilePath(entry.Name));
    return;
  }
  // A file is chosen just as with the button: the selection goes into the name line, then Choose
  // reads it.
  TakeSelectedNames();
  Choose();
}

void FileChooser::TakeSelectedNames() {
  QStringList names;
  for (const QModelIndex& row : view_->selectionModel()->selectedRows()) {
    const FolderEntry& entry = model_->Entry(row.row());
    // Folders in the selection are skipped; if only folders are selected, the name line is left
    // alone.
    if (!entry.IsFolder) names << entry.Name;
  }
  if (names.isEmpty()) return;
  // Several names are joined as "a" "b", the form SplitNames reads back.
  name_->setText(names.size() == 1 ? names.front()
                                   : QLatin1Char('"') + names.join(QLatin1String("\" \"")) + QLatin1Char('"'));
}

void FileChooser::Choose() {
  const TypedChoice choice = ReadTypedNames(name_->text(), folder_, mode_);
  switch (choice.What) {
    case TypedChoice::Kind::Nothing:
      return;
    case TypedChoice::Kind::EnterFolder:
      // The name line is cleared so the folder's name is not taken as a name again.
      name_->clear();
      Enter(choice.Paths.front());
      return;
    case TypedChoice::Kind::ListOnly:
      view_->viewport()->setCursor(Qt::BusyCursor);
      // Paths holds the typed pattern, listed instead of the type's patterns, in the same folder.
      model_->List(folder_, choice.Paths);
      return;
    case TypedChoice::Kind::Refuse:
      QMessageBox::warning(this, windowTitle(), choice.Message);
      return;
    case TypedChoice::Kind::AskToReplace: {
      const QString question = QStringLiteral("%1 již existuje.\nChcete jej nahradit?").arg(choice.Paths.front());
      if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
          QMessageBox::Yes) {
        return;
      }
      break;
    }
    case TypedChoice::Kind::Choose:
      break;
  }
  // The paths are stored before accept() ends the dialog.
  chosen_ = choice.Paths;
  accept();
}

}  // namespace platform::qt
