#include "platform/window/Dialogs.h"

#include <array>
#include <filesystem>

#include "platform/files/TextFile.h"
#include "platform/window/Forms.h"

namespace platform {

namespace {

#ifdef _WIN32
constexpr const char* PathSeparators = "\\/";
#else
constexpr const char* PathSeparators = "/";
#endif

constexpr std::array<BoxButton, 5> AllButtons{{
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
}};

// From the run's end on, a box or a dialog ends at once as the one that was up did: the close box's
// result, no file.
bool NoMoreAsking() { return Application::RunEnding(); }

UserPrompts*& InstalledPrompts() {
  static UserPrompts* installed = &SystemPrompts();
  return installed;
}

}  // namespace

std::vector<BoxButton> ButtonsInOrder(ButtonSet buttons) {
  std::vector<BoxButton> shown;
  for (const BoxButton& button : AllButtons) {
    if ((buttons & button.Bit) != 0) shown.push_back(button);
  }
  return shown;
}

ButtonSet DefaultButton(ButtonSet buttons) {
  if ((buttons & mbOK) != 0) return mbOK;
  if ((buttons & mbYes) != 0) return mbYes;
  return 0;
}

ButtonSet DefaultButton(const BoxRequest& request) {
  return request.Default != 0 ? request.Default : DefaultButton(request.Buttons);
}

ButtonSet EscapeButton(ButtonSet buttons) {
  for (ButtonSet candidate : {mbCancel, mbNo, mbOK}) {
    if ((buttons & candidate) != 0) return candidate;
  }
  return 0;
}

int ResultOf(ButtonSet button) {
  for (const BoxButton& known : AllButtons) {
    if (known.Bit == button) return known.Result;
  }
  return 0;
}

BoxIcon IconOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning: return BoxIcon::Exclamation;
    case BoxKind::Error: return BoxIcon::Stop;
    case BoxKind::Information: return BoxIcon::Information;
    case BoxKind::Failure: return BoxIcon::Stop;
    case BoxKind::Plain: break;
  }
  return BoxIcon::None;
}

std::string CaptionOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning: return "Warning";
    case BoxKind::Error: return "Error";
    case BoxKind::Information: return "Information";
    case BoxKind::Plain:
    case BoxKind::Failure: break;
  }
  return Application::Title();
}

std::vector<std::string> UserPrompts::ChooseFilesToOpen(const OpenFilesRequest& /*request*/) { return {}; }

std::optional<std::string> UserPrompts::ChooseFileToSave(const SaveFileRequest& /*request*/) { return std::nullopt; }

UserPrompts& Prompts() { return *InstalledPrompts(); }

std::vector<std::string> ChooseOpenFiles(const OpenFilesRequest& request) {
  if (NoMoreAsking()) return {};
  return Prompts().ChooseFilesToOpen(request);
}

std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) {
  if (NoMoreAsking()) return std::nullopt;
  std::optional<std::string> chosen = Prompts().ChooseFileToSave(request);
  if (chosen) *chosen = WithDefaultExtension(*chosen, request.DefaultExtension);
  return chosen;
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
  if (extension.empty()) return path;
  // The file name is what follows the last separator of either system.
  const std::size_t slash = path.find_last_of(PathSeparators);
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // A dot that begins the name makes no extension (".csv" is a hidden file named so); nor does a
  // dot at its end.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot != 0 && dot + 1 < name.size()) return path;
  std::string extended = path;
  if (!extended.empty() && extended.back() == '.') extended.pop_back();
  return extended + '.' + std::string(extension);
}

ScopedPrompts::ScopedPrompts(UserPrompts& prompts) : previous_(InstalledPrompts()) {
  InstalledPrompts() = &prompts;
}

ScopedPrompts::~ScopedPrompts() { InstalledPrompts() = previous_; }

int MessageDlg(std::string_view text, MsgDlgType kind, ButtonSet buttons, int /*helpContext*/,
               ButtonSet defaultButton) {
  BoxRequest request;
  switch (kind) {
    case MsgDlgType::mtWarning: request.Kind = BoxKind::Warning; break;
    case MsgDlgType::mtError: request.Kind = BoxKind::Error; break;
    case MsgDlgType::mtInformation: request.Kind = BoxKind::Information; break;
  }
  request.Caption = CaptionOf(request.Kind);
  request.Text = std::string(text);
  request.Buttons = buttons;
  request.Default = defaultButton;
  if (NoMoreAsking()) return mrCancel;
  return Prompts().ShowBox(request);
}

void ShowMessage(std::string_view text) {
  if (NoMoreAsking()) return;
  Prompts().ShowBox({BoxKind::Plain, CaptionOf(BoxKind::Plain), std::string(text), mbOK});
}

void Beep() { Prompts().Beep(); }

bool TOpenDialog::Execute() {
  if (NoMoreAsking()) return false;
  // The dialog's own title and no type list; a name for a file that does not exist yet is taken.
  OpenFilesRequest request;
  request.StartName = FileName;
  request.Several = false;
  request.MustExist = false;
  const std::vector<std::string> chosen = Prompts().ChooseFilesToOpen(request);
  // A dialog that the run's end closed chose nothing, whatever it gave (under Wine: an empty name).
  if (chosen.empty() || chosen.front().empty() || NoMoreAsking()) return false;
  FileName = chosen.front();
  // Choosing a file makes its folder the process's current directory; the main window's port file
  // follows it there.
  const std::filesystem::path folder = std::filesystem::absolute(PathOf(FileName)).parent_path();
  std::error_code ignored;
  std::filesystem::current_path(folder, ignored);
  return true;
}

std::string FailureText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

void ShowException(const std::exception& failure) {
  if (NoMoreAsking()) return;
  Prompts().ShowBox({BoxKind::Failure, CaptionOf(BoxKind::Failure), FailureText(failure.what()), mbOK});
}

}  // namespace platform
