#pragma once
// Message boxes, the open-file dialog, the beep and the application's default handler.
//
// Every box, file choice and beep of the program goes through one UserPrompts object. The program
// uses the window system's (SystemPrompts); a test installs its own (ScriptedPrompts.h) that
// records what would have been shown and answers from a script.

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kinds of the message dialog, with the numbers the program was written against.
enum class MsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2 };

// Button bits of the message dialog; a set is their sum (mbYes | mbNo).
using ButtonSet = std::uint8_t;
inline constexpr ButtonSet mbYes = 1;
inline constexpr ButtonSet mbNo = 2;
inline constexpr ButtonSet mbOK = 4;
inline constexpr ButtonSet mbCancel = 8;
inline constexpr ButtonSet mbAbort = 16;

// Results of the message dialog; the close box gives mrCancel.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// What a box looks like: the three kinds of the message dialog, the plain box (application title,
// no icon) and the default handler's failure box (application title, stop icon).
enum class BoxKind { Warning, Error, Information, Plain, Failure };

enum class BoxIcon { None, Exclamation, Stop, Information };

struct BoxButton {
  ButtonSet Bit = 0;
  std::string_view Caption;
  int Result = 0;
};

// The buttons of a set in the order the dialog shows them: Yes, No, OK, Cancel, Abort.
[[nodiscard]] std::vector<BoxButton> ButtonsInOrder(ButtonSet buttons);
// OK if present, else Yes (0 when the set has neither).
[[nodiscard]] ButtonSet DefaultButton(ButtonSet buttons);
// Cancel if present, else No, else OK (0 when none of them).
[[nodiscard]] ButtonSet EscapeButton(ButtonSet buttons);
[[nodiscard]] int ResultOf(ButtonSet button);

[[nodiscard]] BoxIcon IconOf(BoxKind kind);
// "Warning", "Error", "Information"; the application title for the plain and the failure box.
[[nodiscard]] std::string CaptionOf(BoxKind kind);

// One modal box as it is asked for.
struct BoxRequest {
  BoxKind Kind = BoxKind::Plain;
  std::string Caption;
  std::string Text;
  ButtonSet Buttons = mbOK;
  ButtonSet Default = 0;  // the button Enter presses; 0 for the set's usual one (DefaultButton)
};

// The button Enter presses in that box.
[[nodiscard]] ButtonSet DefaultButton(const BoxRequest& request);

// One line of a file dialog's type list: "Data loggeru" with {"*.txt"}; {"*"} for every file.
struct FileFilter {
  std::string Name;
  std::vector<std::string> Patterns;
};

// The dialog for opening files. Texts are Czech like the program's (the toolkit's own texts too).
struct OpenFilesRequest {
  // Empty: the toolkit's own title.
  std::string Title;
  // The folder it shows first; empty: the process's current directory.
  std::string StartFolder;
  // The name in the name field at the start (a path: the dialog starts in its folder).
  std::string StartName;
  // The first filter is the one selected; none: every file, with no type list.
  std::vector<FileFilter> Filters;
  // Several files may be chosen at once (else one).
  bool Several = true;
  // Only files that exist may be chosen (else also a name typed for a file to come).
  bool MustExist = true;
};

// The dialog for saving a file. Choosing an existing file asks before replacing it.
struct SaveFileRequest {
  std::string Title;
  std::string StartFolder;
  // The name offered in the name field (no folder).
  std::string SuggestedName;
  std::vector<FileFilter> Filters;
  // Without a dot ("csv"): ChooseSaveFile() appends it to a name typed without an extension.
  std::string DefaultExtension;
};

// The seam between the program and its user for everything modal.
class UserPrompts {
public:
  virtual ~UserPrompts() = default;
  // Shows a modal box and gives the pressed button's result (2 for the close box).
  virtual int ShowBox(const BoxRequest& request) = 0;
  virtual void Beep() = 0;
  // The dialog for opening files (see OpenFilesRequest): the chosen files' absolute paths, none when
  // the user cancelled. Prompts without such a dialog cancel.
  virtual std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request);
  // The dialog for saving a file (see SaveFileRequest): the absolute path as typed or chosen, or
  // nothing when the user cancelled. Prompts without such a dialog cancel.
  virtual std::optional<std::string> ChooseFileToSave(const SaveFileRequest& request);
};

// The window system's own boxes, file dialog and beep; each backend defines them.
[[nodiscard]] UserPrompts& SystemPrompts();
// The prompts in force: the system's unless a test installed its own.
[[nodiscard]] UserPrompts& Prompts();
// Installs prompts for the lifetime of this object and restores the previous ones after it.
class ScopedPrompts {
public:
  explicit ScopedPrompts(UserPrompts& prompts);
  ~ScopedPrompts();
  ScopedPrompts(const ScopedPrompts&) = delete;
  ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
  UserPrompts* previous_;
};

// The message dialog: the kind's caption and icon, the text, the buttons; helpContext is always 0.
// defaultButton names another button for Enter than the set's usual one.
int MessageDlg(std::string_view text, MsgDlgType kind, ButtonSet buttons, int helpContext = 0,
               ButtonSet defaultButton = 0);
// The plain message box: the application title, no icon, one OK.
void ShowMessage(std::string_view text);
// The system's default sound.
void Beep();

// The open-file dialog. Execute() starts with FileName (the last choice) and, when the user chooses
// a file, stores its path in FileName and makes its folder the process's current directory.
class TOpenDialog {
public:
  bool Execute();
  std::string FileName;
};

// The open dialog of the prompts in force.
[[nodiscard]] std::vector<std::string> ChooseOpenFiles(const OpenFilesRequest& request);
// The save dialog of the prompts in force; a name whose last part has no extension gets
// request.DefaultExtension ("data" -> "data.csv", "data." -> "data.csv", "data.v1" stays; ".csv"
// is a name without an extension and becomes ".csv.csv").
[[nodiscard]] std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request);
// The rule of ChooseSaveFile: the path with the extension when its file name has none.
[[nodiscard]] std::string WithDefaultExtension(const std::string& path, std::string_view extension);

// The text the default handler shows: the message with a full stop appended when its last
// character sorts after the full stop.
[[nodiscard]] std::string FailureText(std::string_view message);
// The default handler: the failure box (application title, stop icon, one OK) with FailureText.
void ShowException(const std::exception& failure);

// Runs one event handler; a failure that leaves it goes to the default handler and goes no further,
// so the toolkit never sees an exception and the program carries on with the next event.
template <class Handler>
void RunHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowException(failure);
  } catch (...) {
    ShowException(std::runtime_error("Unknown failure"));
  }
}

}  // namespace platform
