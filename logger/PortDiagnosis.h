#pragma once
// Where a port text leads and, when the link could not be opened there, why: the Czech reason shown
// under "Seriový port se nepřipojil" by the window and the command line alike, with what the user can
// do about it. No window code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/PortMap.h"
#include "platform/serial/SerialDevices.h"

namespace logger {

// Where a port text leads now, and what the port file said on the way there.
struct PortRoute {
  std::string PortText;
  std::optional<int> Com;  // nothing: the text names no port
  platform::PortMapping Mapping;
  std::string PortFilePath;
  std::vector<std::string> FileProblems;  // "path:line: what", each time the file is read
  std::size_t DevicesFound = 0;           // the devices the automatic rule numbers
};

[[nodiscard]] PortRoute RoutePort(std::string_view portText, const platform::PortSources& sources);
// With the sources as the system has them now.
[[nodiscard]] PortRoute RoutePort(std::string_view portText);

// How the device came to be named, for the advice in a reason: a route, or --device when nothing.
using DeviceOrigin = std::optional<PortRoute>;

// The reason for what a renewed try found at the device.
[[nodiscard]] std::string ReasonText(const platform::OpenCheck& check, const std::string& device,
                                     const DeviceOrigin& origin);

// The reason a failed open of the link had, found after the link's own handle is closed or, when the
// link obtained the device and only its configuration failed (deviceObtained), without trying again.
// The port file's complaints are the route's, for the caller to show beside it.
[[nodiscard]] std::string ExplainPortFailure(const PortRoute& route, bool deviceObtained,
                                             const platform::SystemRoots& roots = {});
[[nodiscard]] std::string ExplainDeviceFailure(const std::string& devicePath, bool deviceObtained,
                                               const platform::SystemRoots& roots = {});

// "proměnná TERRGR_COM1", "soubor …/ports.conf, řádek 3", "automaticky", "nepřiřazen".
[[nodiscard]] std::string SourceText(const PortRoute& route);
// "COM 1: /dev/ttyUSB0 (automaticky)", on Windows "COM 1: COM7 - USB Serial Port (…)": where the
// port box's text leads, for its tooltip.
[[nodiscard]] std::string RouteText(const PortRoute& route);
// "FTDI FT232R USB UART, sériové číslo A123 (USB 0403:6001)".
[[nodiscard]] std::string UsbText(const platform::UsbFacts& usb);
// What stands in the way of opening the device, as far as it shows without opening it; empty when
// nothing does.
[[nodiscard]] std::vector<std::string> ObstacleTexts(const platform::DeviceFacts& facts,
                                                     const std::string& device);
// "PID 812 (minicom), PID 901 (screen)".
[[nodiscard]] std::string HoldersText(const std::vector<platform::DeviceHolder>& holders);

}  // namespace logger
