#include "ui/ViewerLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ui {

namespace {

const QString ViewerName = QStringLiteral("terramigraph-view");

}  // namespace

std::string ViewerProgram() {
  const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(ViewerName));
  if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath().toStdString();
  return QStandardPaths::findExecutable(ViewerName).toStdString();
}

bool OpenInViewer(const std::string& file) {
  const std::string program = ViewerProgram();
  if (program.empty()) return false;
  // "--" first, so that a file whose name begins with a dash is read as a file, not as an option.
  const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
  return QProcess::startDetached(QString::fromStdString(program), {QStringLiteral("--"), path});
}

}  // namespace ui
