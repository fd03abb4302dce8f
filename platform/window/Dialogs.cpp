#include "platform/window/Dialogs.h"

#include <array>
#include <filesystem>

#include "platform/files/TextFile.h"
#include "platform/window/Forms.h"

namespace platform {

namespace {

constexpr std::array<BoxButton, 5> AllButtons{{
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
}};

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

UserPrompts& Prompts() { return *InstalledPrompts(); }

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
  return Prompts().ShowBox(request);
}

void ShowMessage(std::string_view text) {
  Prompts().ShowBox({BoxKind::Plain, CaptionOf(BoxKind::Plain), std::string(text), mbOK});
}

void Beep() { Prompts().Beep(); }

bool TOpenDialog::Execute() {
  std::optional<std::string> chosen = Prompts().ChooseFile(FileName);
  if (!chosen) return false;
  FileName = *chosen;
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
  Prompts().ShowBox({BoxKind::Failure, CaptionOf(BoxKind::Failure), FailureText(failure.what()), mbOK});
}

}  // namespace platform
