#pragma once
// A stand-in for the user behind the message boxes, the file dialog and the beep: it records what the
// program showed, in order, and answers from a script. Install it with platform::ScopedPrompts.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Dialogs.h"

namespace platform {

struct PromptEvent {
  enum class Type { Beep, Box, FileDialog };
  Type What = Type::Beep;
  BoxRequest Box;        // for Box
  std::string LastName;  // for FileDialog: the name it started with, else the folder
};

class ScriptedPrompts final : public UserPrompts {
public:
  // Results for the next boxes, in order. A box without a scripted answer gets its default button
  // (OK, else Yes), or its escape button when it has neither.
  void AnswerBox(int result) { boxAnswers_.push_back(result); }
  // Choices for the next file dialogs, in order (nullopt = cancel). A file dialog without a scripted
  // answer throws std::logic_error, so a forgotten answer shows up as a failure box, not a hang.
  void AnswerFile(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }

  // Runs while a box is "up", before it is answered: a test can act from inside the modal state.
  std::function<void(const BoxRequest&)> DuringBox;
  // The same for a file dialog.
  std::function<void()> DuringFileDialog;

  int ShowBox(const BoxRequest& request) override;
  void Beep() override;
  // The open and save dialogs take their answers from the script (the open dialog one file per
  // answer, none for nullopt) and count as file dialogs.
  std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request) override;
  std::optional<std::string> ChooseFileToSave(const SaveFileRequest& request) override;
  // The save dialogs asked for, in order.
  [[nodiscard]] const std::vector<SaveFileRequest>& SaveRequests() const { return saveRequests_; }

  [[nodiscard]] const std::vector<PromptEvent>& Events() const { return events_; }
  [[nodiscard]] std::vector<BoxRequest> Boxes() const;
  [[nodiscard]] int Beeps() const;
  [[nodiscard]] int FileDialogs() const;
  void ClearEvents() { events_.clear(); }

private:
  std::optional<std::string> NextFileAnswer(const std::string& startedWith);

  std::deque<int> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<PromptEvent> events_;
  std::vector<SaveFileRequest> saveRequests_;
};

}  // namespace platform
