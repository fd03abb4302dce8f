// The dialogs for opening files and for saving one: the Qt backend's own FileChooser, in the
// program's Czech, whose list never holds the window's thread.

#include <QFile>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/FileChooser.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

// One line per filter: the shown text is the name with its patterns in parentheses, e.g. "Text"
// with "*.txt" and "*.log" gives "Text (*.txt *.log)". The patterns also go alongside for the
// listing. No filters give no lines, which the chooser takes as every file.
std::vector<qt::FileChooser::TypeLine> TypeLines(const std::vector<FileFilter>& filters) {
  std::vector<qt::FileChooser::TypeLine> lines;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& pattern : filter.Patterns) patterns << FromUtf8(pattern);
    lines.emplace_back(FromUtf8(filter.Name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
                       patterns);
  }
  return lines;
}

// Paths come back in the system's file-name encoding (QFile::encodeName), not as UTF-8. A rejected
// or closed dialog gives an empty list.
std::vector<std::string> Run(qt::FileChooser& dialog) {
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& path : dialog.Chosen()) chosen.push_back(QFile::encodeName(path).toStdString());
  return chosen;
}

}  // namespace

std::vector<std::string> RunOpenFilesDialog(const OpenFilesRequest& request) {
  // Title is UTF-8, while folder and name are decoded from the system's file-name encoding,
  // matching how Run encodes the result.
  qt::FileChooser dialog(FromUtf8(request.Title), QFile::decodeName(request.StartFolder.c_str()),
                         QFile::decodeName(request.StartName.c_str()), TypeLines(request.Filters),
                         {.Save = false, .Several = request.Several, .MustExist = request.MustExist, .DefaultExtension = {}});
  return Run(dialog);
}

// The same dialog with a single file. Its first chosen path is the answer; a cancelled dialog
// gives nullopt.
std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) {
  qt::FileChooser dialog(FromUtf8(request.Title), QFile::decodeName(request.StartFolder.c_str()),
                         QFile::decodeName(request.SuggestedName.c_str()), TypeLines(request.Filters),
                         {.Save = true, .Several = false, .MustExist = false, .DefaultExtension = request.DefaultExtension});
  std::vector<std::string> chosen = Run(dialog);
  if (chosen.empty()) return std::nullopt;
  return chosen.front();
}

}  // namespace platform
