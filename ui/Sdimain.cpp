#include "ui/Sdimain.h"

#include <filesystem>

#include "logger/Notices.h"
#include "logger/PortDiagnosis.h"
#include "platform/files/TextFile.h"
#include "platform/window/Dialogs.h"
#include "ui/Emblem.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace ui {

TSDIAppForm* SDIAppForm = nullptr;
std::string PortFileDirectory;
std::optional<logger::LoggerLink> Link;
logger::StopRequest ExchangeStop;

void RunExchangeHoldingInput(const std::function<void()>& exchange, platform::CloseBoxHandler onCloseBox) {
  ExchangeStop.Clear();
  platform::RunHoldingUserInput(exchange, std::move(onCloseBox));
}

namespace {

using platform::FontFace;
using platform::FontStyle;

// The texts are UTF-8; plain narrow strings would be read in the system's code page on Windows.
std::string PortFilePath() { return platform::Utf8Of(platform::PathOf(PortFileDirectory) / PortFileName); }

// The box keeps its one text as the first line; the second says which device failed and why, and the
// port file's bad lines follow. A link left holding the device (its configuration failed) stays so.
void ReportPortNotConnected(const std::string& portText) {
  const logger::PortRoute route = logger::RoutePort(portText);
  const std::string reason = Link->MissingDevice() ? logger::notices::DeviceNotConnected(*Link->MissingDevice())
                                                   : logger::ExplainPortFailure(route, Link->PortOpen());
  std::string text = std::string(logger::notices::PortNotConnected) + "\n" + reason;
  for (const std::string& problem : route.FileProblems) text += "\n" + problem;
  platform::Beep();
  platform::MessageDlg(text, platform::MsgDlgType::mtError, platform::mbAbort, 0);
}

}  // namespace

TSDIAppForm::TSDIAppForm()
    : platform::TForm("TERRAMIGRAPH", 203, 147, 473, 337),
      Image1(this, 40, 24, DrawEmblem()),
      Label1(this, 200, 32, "TERRAMIGRAPH"),
      Label2(this, 176, 88, "ORVA   Dolní Pěnkava"),
      ComboBox1(this, 240, 152, 81, 24),
      Label3(this, 104, 152, "Logger na portu"),
      Button1(this, 48, 248, 115, 33, "NASTAVIT"),
      Button2(this, 256, 248, 113, 33, "ČÍST DATA") {
  Label1.SetFont(platform::Font{FontFace::ArialBlack, 21, FontStyle::Regular});
  Label1.SetTextColour(platform::colors::clRed);
  Label2.SetFont(platform::Font{FontFace::ArialBlack, 19, FontStyle::Regular});
  Label2.SetTextColour(platform::colors::clBlue);

  for (const char* port : {"COM 1", "COM 2", "COM 3", "COM 4"}) ComboBox1.AddItem(port);
  ComboBox1.SetText("COM 1");
  ComboBox1.SetFont(platform::Font{FontFace::Arial, 13, FontStyle::Bold});
  ComboBox1.SetTextColour(platform::colors::clTeal);

  Label3.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});
  Label3.SetColours(platform::colors::clGreen, platform::colors::clActiveBorder);

  Button1.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});
  Button2.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});

  SetTabOrder({&ComboBox1, &Button1, &Button2});

  OnActivate = [this] { FormActivate(); };
  OnClose = [this] { FormClose(); };
  ComboBox1.OnChange = [this] { ComboBox1Change(); };
  ComboBox1.OnHint = [this] { return logger::RouteText(logger::RoutePort(ComboBox1.Text())); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
}

void TSDIAppForm::FormActivate() {
  PortFileDirectory = platform::CurrentDirectory();
  const std::string path = PortFilePath();
  // Only a regular file is a port file; a FIFO or a device counts as no file and is never waited for.
  if (!platform::RegularFileExists(path)) return;
  platform::TextFileReader file(path);
  if (!file.IsRegularFile()) return;
  // Putting the text into the box is not a change by the user: no OnChange, no file, no link.
  ComboBox1.SetText(file.ReadLine());
  file.Close();
}

void TSDIAppForm::ComboBox1Change() {
  platform::WriteWholeText(PortFilePath(), ComboBox1.Text());
  if (!Link->PortOpen()) return;
  Link->CloseLoggerPort();
  if (Link->OpenLoggerPort(ComboBox1.Text()) != logger::LinkOk) ReportPortNotConnected(ComboBox1.Text());
}

void TSDIAppForm::Button1Click() { ShowWorkingWindow(*Form1); }

void TSDIAppForm::Button2Click() { ShowWorkingWindow(*Form2); }

void TSDIAppForm::FormClose() {}

void TSDIAppForm::ShowWorkingWindow(platform::TForm& window) {
  (void)ClosePortIfBoxMoved();
  (void)ClosePortIfDeviceGone();
  if (!Link->PortOpen() && Link->OpenLoggerPort(ComboBox1.Text()) != logger::LinkOk) {
    ReportPortNotConnected(ComboBox1.Text());
    return;
  }
  window.Show();
}

std::optional<std::string> ClosePortIfDeviceGone() {
  if (!Link->DeviceGone()) return std::nullopt;
  std::string device = Link->DevicePath();
  Link->CloseLoggerPort();
  return device;
}

bool ClosePortIfBoxMoved() {
  if (!Link->PortOpen() || Link->PortText() == SDIAppForm->ComboBox1.Text()) return false;
  Link->CloseLoggerPort();
  return true;
}

std::optional<std::string> RenewPortIfDeviceGone() {
  const bool moved = ClosePortIfBoxMoved();
  std::optional<std::string> gone = ClosePortIfDeviceGone();
  if ((gone || moved) && Link->OpenLoggerPort(SDIAppForm->ComboBox1.Text()) == logger::LinkOk) return std::nullopt;
  return gone;
}

void SdimainFinalization() {
  if (Link && Link->PortOpen()) Link->CloseLoggerPort();
}

}  // namespace ui
