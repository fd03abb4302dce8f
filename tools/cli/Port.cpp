#include "tools/cli/Port.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

std::string GroupName(gid_t gid) {
  if (const group* g = getgrgid(gid); g != nullptr) return g->gr_name;
  return std::to_string(gid);
}

std::string Quoted(const std::string& text) { return "„" + text + "“"; }

std::string WhereToPoint(const PortSpec& port) {
  if (port.PortText) {
    return "připojte logger, nebo nastavte proměnnou TERRGR_COM" + port.PortText->substr(4) +
           " na jeho zařízení";
  }
  return "připojte logger, nebo zadejte správnou cestu v --device";
}

// The open itself failed: the device is missing, forbidden or held exclusively.
std::string OpenProblem(const PortSpec& port, const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "Zařízení " + path + " neexistuje: " + WhereToPoint(port) + ".";
    case EACCES:
    case EPERM: {
      struct stat info {};
      const std::string group = stat(path.c_str(), &info) == 0 ? GroupName(info.st_gid) : "dialout";
      return "Nemáte právo otevřít " + path + ": přidejte se do skupiny " + group +
             " (sudo usermod -aG " + group + " $USER) a přihlaste se znovu.";
    }
    case EBUSY:
      return "Zařízení " + path + " používá jiný program: ukončete ho a zkuste to znovu.";
    default:
      return "Zařízení " + path + " nelze otevřít: " + std::strerror(error) + ".";
  }
}

}  // namespace

logger::LinkFault OpenLink(logger::LoggerLink& link, const PortSpec& port) {
  if (port.PortText) return link.OpenLoggerPort(*port.PortText);
  return link.OpenLoggerDevice(port.DevicePath.value_or(""));
}

std::string DescribePortProblem(const PortSpec& port) {
  std::string path;
  if (port.PortText) {
    const auto mapped = logger::DevicePathForPort(*port.PortText);
    if (!mapped) {
      return Quoted(*port.PortText) + " neoznačuje žádný port: zadejte „COM 1“ až „COM 4“.";
    }
    path = *mapped;
  } else {
    path = port.DevicePath.value_or("");
  }

  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenProblem(port, path, errno);
  std::string problem;
  if (isatty(fd) != 1) {
    problem = path + " není sériové zařízení: " + WhereToPoint(port) + ".";
  } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    problem = "Port " + path + " drží jiný program: ukončete ho a zkuste to znovu.";
  } else {
    problem = "Port " + path + " nelze nastavit na 1200 Bd, 8 bitů, bez parity, 1 stop bit.";
  }
  close(fd);
  return problem;
}

}  // namespace cli
