#pragma once
// The main window: the port choice, remembered in nastav.txt, and the two buttons that open the link
// and show the settings and the read-out window. The only place that opens or closes the link.

#include <functional>
#include <optional>
#include <string>

#include "logger/QuietLine.h"
#include "logger/Unit5.h"
#include "platform/window/Controls.h"
#include "platform/window/Forms.h"

namespace ui {

class TSDIAppForm : public platform::TForm {
public:
  TSDIAppForm();

  platform::TImage Image1;
  platform::TLabel Label1;
  platform::TLabel Label2;
  platform::TComboBox ComboBox1;
  platform::TLabel Label3;
  platform::TButton Button1;
  platform::TButton Button2;

  void FormActivate();
  void ComboBox1Change();
  void Button1Click();
  void Button2Click();
  void FormClose();

private:
  // Opens the link on the port box's text unless it is open, then shows the window.
  void ShowWorkingWindow(platform::TForm& window);
};

inline constexpr const char* PortFileName = "nastav.txt";

extern TSDIAppForm* SDIAppForm;
// The process's current directory as taken at the main window's last activation.
extern std::string PortFileDirectory;
// The one serial link of the run: start-up creates it closed, the main window opens and closes it.
extern std::optional<logger::LoggerLink> Link;
// Asks the exchange running on the link (on a thread of its own) to stop before its next byte.
extern logger::StopRequest ExchangeStop;

// Runs an exchange on the link on a thread of its own, with a fresh stop request, while the windows
// are served and the user's input to them waits (onCloseBox: see platform::HeldUserInput).
void RunExchangeHoldingInput(const std::function<void()>& exchange, platform::CloseBoxHandler onCloseBox = {});
// Before an exchange: a port whose device has gone (unplugged, or its name now leads to another
// device), or that the port box no longer shows, is closed and opened again on the port box's text,
// which finds the adapter wherever it was plugged back. Gives the gone device's name when the port
// could not be opened again.
[[nodiscard]] std::optional<std::string> RenewPortIfDeviceGone();
// The port box and the port in use never disagree: a port opened on another text than the box shows
// now (the box took the nastav.txt of the folder the save dialog moved to, or writing the file failed
// before the port was changed) is closed, so that the next exchange opens the box's port. True when
// it closed the port.
bool ClosePortIfBoxMoved();
// After an exchange failed: closes the port when its device has gone and gives the device's name.
[[nodiscard]] std::optional<std::string> ClosePortIfDeviceGone();

// The module's clean-up at the end of the run: closes the link if it is open.
void SdimainFinalization();

}  // namespace ui
