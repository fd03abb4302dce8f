/*
 * Turns a port name and the system's port sources into a PortRoute, and turns a failed open into
 * one Czech sentence that tells the user what to do. RoutePort records the COM number, the mapping
 * to a device and any port-file problems. ExplainPortFailure and ExplainDeviceFailure either take
 * a device that was obtained but could not be set up, or ask CheckOpen why it could not be opened.
 * ReasonText then picks the sentence by the OpenProblem found. The remaining functions render a
 * route, USB facts, holders and obstacles as text.
 */
#include "logger/PortDiagnosis.h"

namespace logger {

namespace {

std::string Quoted(std::string_view text) { return "„" + std::string(text) + "“"; }

std::string ComText(const PortRoute& route) { return platform::PortTextOf(route.Mapping.Com); }

// What to do when the device named is the wrong one: fix the rule that named it.
std::string WhereToPoint(const DeviceOrigin& origin) {
  // No origin means a device path was given directly rather than through a COM number, as
  // ExplainDeviceFailure does. The advice then points at --device.
  if (!origin) return "připojte logger, nebo zadejte správnou cestu v --device";
  const PortRoute& route = *origin;
  const std::string com = ComText(route);
  // Environment and port-file mappings name their own source to correct. Automatic, other-port and
  // absent mappings fall through to a suggested port-file line.
  switch (route.Mapping.Source) {
    case platform::MappingSource::Environment:
      return "připojte logger, nebo nastavte proměnnou TERRGR_COM" + std::to_string(route.Mapping.Com) +
             " na jeho zařízení";
    case platform::MappingSource::PortFile:
      return "připojte logger, nebo opravte řádek " + std::to_string(route.Mapping.FileLine) + " souboru " +
             route.PortFilePath;
    case platform::MappingSource::Automatic:
    case platform::MappingSource::AutomaticOtherPort:
    case platform::MappingSource::Nothing:
      break;
  }
  return "připojte logger, nebo přiřaďte " + com + " jeho zařízení v souboru " + route.PortFilePath +
         " řádkem " + Quoted(com + " = " + platform::DeviceNameExample());
}

// Names a group only when that group may read and write the device; otherwise says who may.
std::string PermissionText(const std::string& device, const std::optional<platform::DeviceAccess>& access) {
  const std::string start = "Nemáte právo otevřít " + device;
  // Without access facts the sentence ends after the device.
  if (!access) return start + ".";
  // Checked in this order: group, then owner, then others. If the file's modes let others read and
  // write but the open was still refused, the sentence says the system denied it.
  if (access->GroupMayReadWrite) {
    return start + ": přidejte se do skupiny " + access->Group + " (sudo usermod -aG " + access->Group +
           " $USER) a přihlaste se znovu.";
  }
  if (access->OwnerMayReadWrite) {
    return start + ": číst a zapisovat do něj smí jen uživatel " + access->Owner +
           "; požádejte správce, aby zařízení patřilo skupině dialout s právem čtení a zápisu.";
  }
  if (access->OthersMayReadWrite) return start + ": systém přístup odepřel, ač ho práva souboru dovolují.";
  return start + ": číst a zapisovat do něj nesmí nikdo kromě správce systému.";
}

std::string HeldText(const std::string& device, const std::vector<platform::DeviceHolder>& holders) {
  // With no holders known, the parenthesis is left out.
  const std::string who = holders.empty() ? "" : " (" + HoldersText(holders) + ")";
  return "Zařízení " + device + " používá jiný program" + who + ": ukončete ho a zkuste to znovu.";
}

// A COM number that leads nowhere: no rule names a device for it.
std::string UnmappedText(const PortRoute& route) {
  const std::string com = ComText(route);
  // DevicesFound is the count RoutePort took from the automatic order.
  return "K portu " + com +
         " nepatří žádné zařízení (nalezených sériových zařízení: " + std::to_string(route.DevicesFound) +
         "): připojte logger, nebo přiřaďte " + com + " jeho zařízení v souboru " + route.PortFilePath +
         " řádkem " + Quoted(com + " = " + platform::DeviceNameExample()) + ".";
}

// What stands at a device path that is no serial device, in words; empty when it is a terminal.
std::string KindText(platform::NodeKind kind) {
  // Missing and LinkLoop get their own sentences in ReasonText and their own obstacles in
  // ObstacleTexts. A terminal is a serial device. All three return empty here.
  switch (kind) {
    case platform::NodeKind::RegularFile: return "je to obyčejný soubor";
    case platform::NodeKind::Folder: return "je to složka";
    case platform::NodeKind::Fifo: return "je to roura (FIFO)";
    case platform::NodeKind::Socket: return "je to soket";
    case platform::NodeKind::OtherDevice: return "je to zařízení, které není terminál";
    case platform::NodeKind::Missing:
    case platform::NodeKind::LinkLoop:
    case platform::NodeKind::Terminal: break;
  }
  return {};
}

std::string NotSerialText(const platform::DeviceFacts& facts) {
  const std::string kind = KindText(facts.Kind);
  // An empty kind adds no parenthesis.
  return "není sériové zařízení" + (kind.empty() ? std::string() : " (" + kind + ")");
}

}  // namespace

PortRoute RoutePort(std::string_view portText, const platform::PortSources& sources) {
  PortRoute route;
  route.PortText = std::string(portText);
  route.Com = platform::ComNumberOf(portText);
  route.PortFilePath = sources.PortFilePath;
  // Counted even when the text holds no COM number.
  route.DevicesFound = platform::AutomaticOrder(sources.Present).size();
  if (sources.File) {
    // Problems of the port file are kept as texts whether or not a mapping is found.
    for (const platform::PortFileProblem& problem : sources.File->Problems) {
      route.FileProblems.push_back(platform::ProblemText(*sources.File, problem));
    }
  }
  // Without a COM number the mapping stays default. ExplainPortFailure and RouteText test
  // route.Com before they use it.
  if (route.Com) route.Mapping = platform::MapPort(*route.Com, sources);
  return route;
}

// Reads the system's port sources again on every call.
PortRoute RoutePort(std::string_view portText) { return RoutePort(portText, platform::ReadPortSources()); }

std::string ReasonText(const platform::OpenCheck& check, const std::string& device,
                       const DeviceOrigin& origin) {
  // Problems that lie in the path itself add WhereToPoint advice. Permission and holder problems
  // do not, since there the path names the right device.
  switch (check.Problem) {
    case platform::OpenProblem::Missing:
      return "Zařízení " + device + " neexistuje: " + WhereToPoint(origin) + ".";
    case platform::OpenProblem::LinkLoop:
      return "Cesta " + device + " vede přes odkazy ve smyčce: " + WhereToPoint(origin) + ".";
    case platform::OpenProblem::OwnTerminal:
      return "Zařízení " + device + " je terminál, ve kterém program běží, program ho neotevře: " +
             WhereToPoint(origin) + ".";
    case platform::OpenProblem::Console:
      return "Zařízení " + device + " je systémová konzole, program ji neotevře: " + WhereToPoint(origin) +
             ".";
    case platform::OpenProblem::NoPermission:
      return PermissionText(device, check.Facts.Access);
    case platform::OpenProblem::Held:
      return HeldText(device, check.Facts.Holders);
    case platform::OpenProblem::NotSerial:
      return device + " " + NotSerialText(check.Facts) + ": " + WhereToPoint(origin) + ".";
    case platform::OpenProblem::NotConfigurable:
      return "Port " + device + " nelze nastavit na 1200 Bd, 8 bitů, bez parity, 1 stop bit.";
    case platform::OpenProblem::Other:
      break;
  }
  // Other, and any value not listed, fall back to the system's error text.
  return "Zařízení " + device + " nelze otevřít: " + platform::OpenErrorText(check.Error) + ".";
}

std::string ExplainPortFailure(const PortRoute& route, bool deviceObtained,
                               const platform::SystemRoots& roots) {
  // Checked in order: no COM number, then no mapped device, then the open itself.
  if (!route.Com) {
    return Quoted(route.PortText) + " neoznačuje žádný port: zadejte „COM 1“ až „COM 4“.";
  }
  if (!route.Mapping.Device) return UnmappedText(route);
  const std::string& device = *route.Mapping.Device;
  platform::OpenCheck check;
  // A device already obtained is reported as NotConfigurable without being probed again by
  // CheckOpen.
  if (deviceObtained) {
    check.Problem = platform::OpenProblem::NotConfigurable;
  } else {
    check = platform::CheckOpen(device, roots);
  }
  // The route serves as the origin, so the advice names the rule that mapped it.
  return ReasonText(check, platform::DeviceLabel(device), route);
}

std::string ExplainDeviceFailure(const std::string& devicePath, bool deviceObtained,
                                 const platform::SystemRoots& roots) {
  platform::OpenCheck check;
  if (deviceObtained) {
    check.Problem = platform::OpenProblem::NotConfigurable;
  } else {
    check = platform::CheckOpen(devicePath, roots);
  }
  return ReasonText(check, platform::DeviceLabel(devicePath), std::nullopt);
}

std::string SourceText(const PortRoute& route) {
  switch (route.Mapping.Source) {
    case platform::MappingSource::Environment:
      return "proměnná TERRGR_COM" + std::to_string(route.Mapping.Com);
    case platform::MappingSource::PortFile:
      return "soubor " + route.PortFilePath + ", řádek " + std::to_string(route.Mapping.FileLine);
    case platform::MappingSource::Automatic:
      return "automaticky";
    case platform::MappingSource::AutomaticOtherPort:
      return "automaticky, port systému bez vlastního čísla 1 až 4";
    case platform::MappingSource::Nothing:
      break;
  }
  // Nothing, and any value not listed, read as unassigned.
  return "nepřiřazen";
}

std::string RouteText(const PortRoute& route) {
  // Follows the same order of checks as ExplainPortFailure but opens nothing.
  if (!route.Com) return Quoted(route.PortText) + " neoznačuje žádný port: zadejte „COM 1“ až „COM 4“";
  if (!route.Mapping.Device) return ComText(route) + ": žádné zařízení";
  return ComText(route) + ": " + platform::DeviceLabel(*route.Mapping.Device) + " (" + SourceText(route) + ")";
}

std::string UsbText(const platform::UsbFacts& usb) {
  // Appended piece by piece: a literal put in front of a string makes GCC's -Wrestrict misfire.
  std::string text = usb.Manufacturer;
  // The separator is added only after earlier text, so a missing manufacturer leaves no leading
  // blank.
  const auto append = [&text](std::string_view separator, std::string_view piece) {
    if (!text.empty()) text += separator;
    text += piece;
  };
  if (!usb.Product.empty()) append(" ", usb.Product);
  if (!usb.Serial.empty()) append(", ", "sériové číslo " + usb.Serial);
  // The vendor and product ids are always appended, even when both are empty.
  append(" ", "(USB " + usb.VendorId + ":" + usb.ProductId + ")");
  return text;
}

std::vector<std::string> ObstacleTexts(const platform::DeviceFacts& facts, const std::string& device) {
  std::vector<std::string> obstacles;
  // A console is noted first and stays in the list together with any later obstacles.
  if (facts.Console) obstacles.push_back("systémová konzole, program ji neotevře");
  // A link loop or a missing device returns at once, so no later obstacle is added.
  if (facts.Kind == platform::NodeKind::LinkLoop) {
    obstacles.push_back("odkazy vedou ve smyčce");
    return obstacles;
  }
  if (!facts.Exists) {
    obstacles.push_back("zařízení neexistuje");
    return obstacles;
  }
  // A non-empty KindText means the node is something other than a terminal.
  if (!KindText(facts.Kind).empty()) obstacles.push_back(NotSerialText(facts));
  if (!facts.Holders.empty()) obstacles.push_back("drží ho " + HoldersText(facts.Holders));
  // Can be added even when holders are already listed.
  if (!facts.MayOpen) obstacles.push_back(PermissionText(device, facts.Access));
  return obstacles;
}

std::string HoldersText(const std::vector<platform::DeviceHolder>& holders) {
  std::string text;
  // For holders {12, "prog"} and {40, ""} the text is "PID 12 (prog), PID 40".
  for (const platform::DeviceHolder& holder : holders) {
    if (!text.empty()) text += ", ";
    text += "PID " + std::to_string(holder.Pid);
    if (!holder.Program.empty()) text += " (" + holder.Program + ")";
  }
  return text;
}

}  // namespace logger
