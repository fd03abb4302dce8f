/*
 * Answers boxes and file dialogs from two queues, first in first out, and logs each box, file
 * dialog and beep as an event, in order; the counting queries filter that log. DuringBox and
 * DuringFileDialog run after the event is logged and before an answer is taken.
 */
#include "platform/window/ScriptedPrompts.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

int ScriptedPrompts::ShowBox(const BoxRequest& request) {
  events_.push_back({PromptEvent::Type::Box, request, {}});
  if (DuringBox) DuringBox(request);
  if (!boxAnswers_.empty()) {
    const int result = boxAnswers_.front();
    boxAnswers_.pop_front();
    return result;
  }
  // ButtonSet 0 means the request has no default button, so the escape button gives the result.
  const ButtonSet preferred = DefaultButton(request);
  return ResultOf(preferred != 0 ? preferred : EscapeButton(request.Buttons));
}

std::optional<std::string> ScriptedPrompts::NextFileAnswer(const std::string& startedWith) {
  events_.push_back({PromptEvent::Type::FileDialog, {}, startedWith});
  if (DuringFileDialog) DuringFileDialog();
  // The dialog is already logged when this throws, so it still counts in FileDialogs().
  if (fileAnswers_.empty()) throw std::logic_error("No scripted answer for the file dialog");
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedPrompts::ChooseFilesToOpen(const OpenFilesRequest& request) {
  std::optional<std::string> chosen =
      NextFileAnswer(request.StartName.empty() ? request.StartFolder : request.StartName);
  if (!chosen) return {};
  return {*chosen};
}

std::optional<std::string> ScriptedPrompts::ChooseFileToSave(const SaveFileRequest& request) {
  // Recorded before the answer is taken, so it stays in the list even when no answer was scripted.
  saveRequests_.push_back(request);
  return NextFileAnswer(request.SuggestedName);
}

void ScriptedPrompts::Beep() { events_.push_back({PromptEvent::Type::Beep, {}, {}}); }

// Copies of the box requests in the order shown; ClearEvents() empties this too.
std::vector<BoxRequest> ScriptedPrompts::Boxes() const {
  std::vector<BoxRequest> boxes;
  for (const PromptEvent& event : events_) {
    if (event.What == PromptEvent::Type::Box) boxes.push_back(event.Box);
  }
  return boxes;
}

int ScriptedPrompts::Beeps() const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [](const PromptEvent& event) {
    return event.What == PromptEvent::Type::Beep;
  }));
}

int ScriptedPrompts::FileDialogs() const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [](const PromptEvent& event) {
    return event.What == PromptEvent::Type::FileDialog;
  }));
}

}  // namespace platform
