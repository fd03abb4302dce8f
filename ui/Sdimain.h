#pragma once
// The main window: the port choice, remembered in nastav.txt, and the two buttons that open the link
// and show the settings and the read-out window. The only place that opens or closes the link.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// An exchange window's job: the exchange on the link, and what its close box asks.
struct ExchangeJob {
  // Runs on a thread of its own with a fresh stop request; gives whether the link failed.
  std::function<bool()> Exchange;
  // The question the close box of the window or of the main window asks; Yes gives the job up.
  std::string_view GiveUpQuestion;
  // Whether the job may be given up now (none: always); otherwise the close box is held.
  std::function<bool()> MayGiveUp;
};

// How the job ended beside its own outcome.
struct ExchangeEnd {
  // The port's device, when it went away before or during the exchange.
  std::optional<std::string> Unplugged;
  // The user gave the job up by a close box.
  bool GivenUp = false;
  // ... by the main window's: the run is ending (Application::EndRun has been called).
  bool EndsRun = false;
};

// Runs an exchange window's job: a port whose device has gone (unplugged, or its name now leads to
// another device) or that the port box no longer shows is first closed and opened again on the port box's text, which finds the adapter
// wherever it was plugged back; then the exchange runs while the windows are served and the user's
// input to them waits, the close boxes of window and main window asking GiveUpQuestion; a link that
// failed because its device went away is closed after it.
ExchangeEnd RunExchangeJob(platform::TForm& window, const ExchangeJob& job);

// The module's clean-up at the end of the run: closes the link if it is open.
void SdimainFinalization();

}  // namespace ui
