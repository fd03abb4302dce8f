// terramigraph-cli ports: where "COM 1" to "COM 4" lead and what stands in the way, without opening
// any device.

#include <optional>
#include <string>
#include <vector>

#include "logger/PortDiagnosis.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Json.h"

namespace cli {

namespace {

// One COM number's route, with the facts about its device inspected only when the route leads to a
// device.
struct ListedPort {
  logger::PortRoute Route;
  std::optional<platform::DeviceFacts> Facts;  // with a device
};

// A present serial device that no COM number reaches, with its inspected facts.
struct ListedDevice {
  platform::SerialDevice Device;
  platform::DeviceFacts Facts;
};

// Everything the ports command prints, gathered first so the text and JSON writers report the same
// findings.
struct PortListing {
  std::vector<ListedPort> Ports;
  std::vector<ListedDevice> Unreached;  // present, but no COM number leads there
  std::string PortFilePath;
  bool PortFileFound = false;
  std::vector<std::string> FileProblems;
};

// The port sources are read once and every route is built from them. Each COM number from 1 to
// PortCount is routed and its device inspected. Then every present device that none of these
// routes reaches is collected as unreached.
PortListing ListPorts() {
  const platform::PortSources sources = platform::ReadPortSources();
  PortListing listing;
  listing.PortFilePath = sources.PortFilePath;
  listing.PortFileFound = sources.File.has_value();
  for (int com = 1; com <= platform::PortCount; ++com) {
    ListedPort port{logger::RoutePort(platform::PortTextOf(com), sources), std::nullopt};
    if (port.Route.Mapping.Device) port.Facts = platform::InspectDevice(*port.Route.Mapping.Device);
    listing.Ports.push_back(std::move(port));
  }
  // Each route comes from the same sources and carries the same port file problems, so they are
  // taken once, from the first route, rather than repeated per port. This needs PortCount to be at
  // least one.
  listing.FileProblems = listing.Ports.front().Route.FileProblems;
  for (const platform::SerialDevice& device : sources.Present) {
    bool reached = false;
    for (const ListedPort& port : listing.Ports) {
      // SameDevice is used rather than plain text equality, because a mapping and a present device
      // may name the same device by different paths.
      reached = reached ||
                (port.Route.Mapping.Device && platform::SameDevice(*port.Route.Mapping.Device, device.Path));
    }
    if (!reached) listing.Unreached.push_back({device, platform::InspectDevice(device.Path)});
  }
  return listing;
}

// The lines under a device: its hardware, then whatever stands in the way of opening it.
std::vector<std::string> DetailLines(const platform::DeviceFacts& facts, const std::string& device) {
  std::vector<std::string> lines;
  // The USB line comes first and only for USB devices. The obstacle texts follow, and there may be
  // none.
  if (facts.Usb) lines.push_back(logger::UsbText(*facts.Usb));
  for (std::string& obstacle : logger::ObstacleTexts(facts, device)) lines.push_back(std::move(obstacle));
  return lines;
}

void WriteText(const PortListing& listing, std::ostream& out) {
  constexpr const char* Indent = "       ";
  for (const ListedPort& port : listing.Ports) {
    const logger::PortRoute& route = port.Route;
    out << platform::PortTextOf(route.Mapping.Com) << "  ";
    // A COM number without a device gets a single line and no detail lines.
    if (!route.Mapping.Device) {
      out << "žádné zařízení\n";
      continue;
    }
    out << platform::DeviceLabel(*route.Mapping.Device) << "  (" << logger::SourceText(route) << ")\n";
    // Facts is set whenever the route has a device (ListPorts inspects each one), so the
    // dereference holds here.
    for (const std::string& line : DetailLines(*port.Facts, *route.Mapping.Device))
      out << Indent << line << '\n';
  }
  // The heading is always printed; an empty list is shown as " žádná" on the heading's own line.
  out << "\nSériová zařízení, ke kterým nevede žádné číslo COM:";
  if (listing.Unreached.empty()) out << " žádná";
  out << '\n';
  for (const ListedDevice& device : listing.Unreached) {
    out << "  " << platform::DeviceLabel(device.Device.Path) << '\n';
    for (const std::string& line : DetailLines(device.Facts, device.Device.Path))
      out << Indent << line << '\n';
  }
  // The port file path is shown even when the file does not exist, so the user knows where to
  // create it.
  out << "\nSoubor s porty: " << listing.PortFilePath << (listing.PortFileFound ? "" : " (neexistuje)")
      << '\n';
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  // The output holds only "[" (size 1) until the first item is added, so the separator goes before
  // every item but the first.
  for (const std::string& item : items) out += (out.size() > 1 ? ", " : "") + JsonString(item);
  return out + "]";
}

std::string JsonSource(platform::MappingSource source) {
  switch (source) {
    case platform::MappingSource::Environment:
      return JsonString("environment");
    case platform::MappingSource::PortFile:
      return JsonString("port-file");
    case platform::MappingSource::Automatic:
      return JsonString("automatic");
    case platform::MappingSource::AutomaticOtherPort:
      return JsonString("automatic-other-port");
    case platform::MappingSource::Nothing:
      break;
  }
  // MappingSource::Nothing and any value the switch does not name become JSON null.
  return "null";
}

// The fields every listed device has.
std::string JsonFacts(const platform::DeviceFacts& facts, const std::string& device) {
  // Each JSON property name is written here and not in a shared table, so the text and JSON
  // outputs can be changed apart. The object braces are left to the caller, so these fields can
  // join the port's or the device's own fields.
  std::string out = "\"kernel_name\": " + JsonString(facts.KernelName) +
                    ", \"exists\": " + (facts.Exists ? "true" : "false") +
                    ", \"console\": " + (facts.Console ? "true" : "false") +
                    ", \"may_open\": " + (facts.MayOpen ? "true" : "false") + ", \"usb\": ";
  if (facts.Usb) {
    out += "{\"vendor_id\": " + JsonString(facts.Usb->VendorId) +
           ", \"product_id\": " + JsonString(facts.Usb->ProductId) +
           ", \"manufacturer\": " + JsonString(facts.Usb->Manufacturer) +
           ", \"product\": " + JsonString(facts.Usb->Product) +
           ", \"serial\": " + JsonString(facts.Usb->Serial) + "}";
  } else {
    out += "null";
  }
  out += ", \"holders\": [";
  // Each holder becomes an object with its process id and program name; a device held by no one
  // gives an empty array.
  for (std::size_t i = 0; i < facts.Holders.size(); ++i) {
    out += (i > 0 ? ", " : "") + std::string("{\"pid\": ") + std::to_string(facts.Holders[i].Pid) +
           ", \"program\": " + JsonString(facts.Holders[i].Program) + "}";
  }
  return out + "], \"problems\": " + JsonList(logger::ObstacleTexts(facts, device));
}

void WriteJson(const PortListing& listing, std::ostream& out) {
  out << "{\n  \"ports\": [";
  for (std::size_t i = 0; i < listing.Ports.size(); ++i) {
    const ListedPort& port = listing.Ports[i];
    const platform::PortMapping& mapping = port.Route.Mapping;
    out << (i > 0 ? "," : "") << "\n    {\"port\": " << JsonString(platform::PortTextOf(mapping.Com))
        << ", \"device\": " << (mapping.Device ? JsonString(*mapping.Device) : "null")
        << ", \"source\": " << JsonSource(mapping.Source);
    // The file line number is written only for port file mappings, the only source that has one.
    if (mapping.Source == platform::MappingSource::PortFile) out << ", \"line\": " << mapping.FileLine;
    // Ports without a device get only port, device (null) and source, and no facts fields.
    if (port.Facts) out << ", " << JsonFacts(*port.Facts, *mapping.Device);
    out << "}";
  }
  out << "\n  ],\n  \"unreached\": [";
  for (std::size_t i = 0; i < listing.Unreached.size(); ++i) {
    const ListedDevice& device = listing.Unreached[i];
    // Unreached devices also tell whether they are adapters, which the COM entries do not report.
    out << (i > 0 ? "," : "") << "\n    {\"device\": " << JsonString(device.Device.Path)
        << ", \"adapter\": " << (device.Device.Adapter ? "true" : "false") << ", "
        << JsonFacts(device.Facts, device.Device.Path) << "}";
  }
  // The file's problems appear in the JSON as well as on standard error, so a JSON reader needs
  // nothing else.
  out << "\n  ],\n  \"port_file\": {\"path\": " << JsonString(listing.PortFilePath)
      << ", \"exists\": " << (listing.PortFileFound ? "true" : "false")
      << ", \"problems\": " << JsonList(listing.FileProblems) << "}\n}\n";
}

}  // namespace

ExitStatus RunPortsCommand(const PortsOptions& options, const Streams& streams) {
  const PortListing listing = ListPorts();
  // The file's problems go to standard error before the listing, whichever format is chosen, and
  // the command still ends Done.
  for (const std::string& problem : listing.FileProblems) streams.Err << problem << '\n';
  if (options.Json) {
    WriteJson(listing, streams.Out);
  } else {
    WriteText(listing, streams.Out);
  }
  return ExitStatus::Done;
}

}  // namespace cli
