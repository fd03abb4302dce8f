#include "tools/cli/Port.h"

#include "logger/PortDiagnosis.h"
#include "platform/serial/SerialDevices.h"

namespace cli {

namespace {

// A failed open may leave the link holding the device (a configuration step failed): it is closed
// before anyone looks at the device again, or the link's own lock would read as another program's.
PortOpening Failed(logger::LoggerLink& link, const auto& explain) {
  const bool obtained = link.PortOpen();
  if (obtained) link.CloseLoggerPort();
  return {false, explain(obtained)};
}

}  // namespace

PortOpening OpenLink(logger::LoggerLink& link, const PortSpec& port, std::ostream& err) {
  if (!port.PortText) {
    const std::string device = platform::DeviceName(port.DevicePath.value_or(""));
    if (link.OpenLoggerDevice(device) == logger::LinkOk) return {true, {}};
    return Failed(link, [&](bool obtained) { return logger::ExplainDeviceFailure(device, obtained); });
  }
  const logger::PortRoute route = logger::RoutePort(*port.PortText);
  for (const std::string& problem : route.FileProblems) err << problem << '\n';
  if (route.Mapping.Device && link.OpenLoggerDevice(*route.Mapping.Device) == logger::LinkOk)
    return {true, {}};
  return Failed(link, [&](bool obtained) { return logger::ExplainPortFailure(route, obtained); });
}

}  // namespace cli
