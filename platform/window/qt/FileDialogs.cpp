// Qt's own dialogs for opening files and for saving one, on every desktop, so that they speak the
// program's Czech.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

void Prepare(QFileDialog& dialog, const std::string& title, const std::string& folder,
             const std::vector<FileFilter>& filters) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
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
  QFileDialog dialog;
  Prepare(dialog, request.Title, request.StartFolder, request.Filters);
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
  QFileDialog dialog;
  Prepare(dialog, request.Title, request.StartFolder, request.Filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(FromUtf8(request.DefaultExtension));
  if (!request.SuggestedName.empty()) dialog.selectFile(QFile::decodeName(request.SuggestedName.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace platform
