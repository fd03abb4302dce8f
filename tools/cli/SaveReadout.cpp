#include "tools/cli/SaveReadout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/ExportFile.h"
#include "data/SampleTable.h"
#include "data/SaveRules.h"
#include "platform/files/TextFile.h"

namespace cli {

namespace {

std::string NotWritten(const std::string& path) { return "Soubor " + path + " nebyl zapsán"; }

// A name in the same folder, so that the final rename stays within one file system.
std::string PartFileFor(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".part-" + std::to_string(getpid());
}

void WriteExportFile(const data::SampleTable& table, const std::string& path) {
  data::ExportWriter writer;
  writer.Create(path);
  writer.WriteHeader();
  for (const auto& row : table.Rows) writer.WriteRow(row);
  writer.Close();
}

// Gives the written file its name; without force only when the name is still free. 0 or an errno.
int PlaceFile(const std::string& from, const std::string& to, bool force) {
  if (force) return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system without the no-replace rename: check, then rename.
  if (NameTaken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool NameTaken(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

SaveResult ExistingFileRefused(const std::string& path) {
  return {ExitStatus::FileExists, std::string(notices::FileExists),
          NotWritten(path) + ": má-li se přepsat, přidejte --force."};
}

SaveResult SaveReadout(const logger::ReadoutRecord& record, const std::string& path, bool force) {
  const data::SavePlan plan = data::PlanSave(record);
  const std::string refusal(data::RefusalText(plan.Refusal));
  switch (plan.Refusal) {
    case data::SaveRefusal::ReadoutIncomplete: return {ExitStatus::LinkFailed, refusal, NotWritten(path) + "."};
    case data::SaveRefusal::NoSensorRecorded:
      return {ExitStatus::NoSensorRecorded, refusal, NotWritten(path) + ": logger nezaznamenal žádný snímač."};
    case data::SaveRefusal::None: break;
  }
  const data::SampleTable& table = plan.Table;
  if (!force && NameTaken(path)) {
    return ExistingFileRefused(path);
  }

  const std::string part = PartFileFor(path);
  try {
    WriteExportFile(table, part);
  } catch (const platform::IoError& error) {
    platform::DeleteFile(part);
    return {ExitStatus::FileError, error.what(), NotWritten(path) + ": zkontrolujte složku, práva a volné místo."};
  }
  if (const int error = PlaceFile(part, path, force); error != 0) {
    platform::DeleteFile(part);
    if (error == EEXIST) return ExistingFileRefused(path);
    return {ExitStatus::FileError, platform::IoErrnoMessage(error),
            NotWritten(path) + ": " + std::strerror(error) + "."};
  }
  return {};
}

}  // namespace cli
