// Qt's own dialogs for opening files and for saving one, on every desktop, so that they speak the
// program's Czech.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

// The dialog's type column asks the system's MIME data for every file it lists, on the window's
// thread: in the read-out journal's folder of 50 000 entries that alone held the window for seconds.
// A kind follows from a file's ending, so each ending is looked up once per dialog; a name without
// one may be told by its content and is looked up each time.
class KindPerEnding final : public QFileIconProvider {
public:
  QString type(const QFileInfo& info) const override {
    const QString ending = info.suffix();
    if (!info.isFile() || ending.isEmpty()) return QFileIconProvider::type(info);
    {
      const QMutexLocker lock(&mutex_);
      const auto known = kinds_.constFind(ending);
      if (known != kinds_.cend()) return *known;
    }
    const QString kind = QFileIconProvider::type(info);
    const QMutexLocker lock(&mutex_);
    kinds_.insert(ending, kind);
    return kind;
  }

private:
  mutable QMutex mutex_;
  mutable QHash<QString, QString> kinds_;
};

// kinds must outlive the dialog.
void Prepare(QFileDialog& dialog, KindPerEnding& kinds, const std::string& title, const std::string& folder,
             const std::vector<FileFilter>& filters) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&kinds);
  if (!title.empty()) dialog.setWindowTitle(FromUtf8(title));
  dialog.setDirectory(folder.empty() ? QDir::currentPath() : QFile::decodeName(folder.c_str()));
  QStringList names;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& pattern : filter.Patterns) patterns << FromUtf8(pattern);
    names << FromUtf8(filter.Name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  if (!names.isEmpty()) dialog.setNameFilters(names);
}

}  // namespace

std::vector<std::string> RunOpenFilesDialog(const OpenFilesRequest& request) {
  KindPerEnding kinds;
  QFileDialog dialog;
  Prepare(dialog, kinds, request.Title, request.StartFolder, request.Filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!request.MustExist) {
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setFileMode(request.Several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!request.StartName.empty()) dialog.selectFile(QFile::decodeName(request.StartName.c_str()));
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& path : dialog.selectedFiles()) chosen.push_back(QFile::encodeName(path).toStdString());
  return chosen;
}

std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) {
  KindPerEnding kinds;
  QFileDialog dialog;
  Prepare(dialog, kinds, request.Title, request.StartFolder, request.Filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(FromUtf8(request.DefaultExtension));
  if (!request.SuggestedName.empty()) dialog.selectFile(QFile::decodeName(request.SuggestedName.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace platform
