// The system's dialogs for opening several files and for saving one, in the system's language.

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>

#include <functional>

#include "platform/window/Dialogs.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

// The dialog's buffer for the chosen names: a folder and many files fit.
constexpr std::size_t ChosenSpace = 65536;

HWND DialogOwner() {
  HWND owner = GetActiveWindow();
  return owner != nullptr && FormOf(owner) != nullptr ? owner : nullptr;
}

std::wstring StartFolder(const std::string& folder) {
  if (!folder.empty()) return WideText(folder);
  std::wstring current(MAX_PATH, L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  return current;
}

// The names the dialog gives: one path, or a folder and the names chosen in it.
std::vector<std::string> ChosenPaths(const std::wstring& chosen) {
  std::vector<std::wstring> parts;
  for (std::size_t at = 0; at < chosen.size() && chosen[at] != L'\0';) {
    const std::size_t end = chosen.find(L'\0', at);
    parts.push_back(chosen.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> paths;
  if (parts.size() == 1) {
    paths.push_back(Utf8Text(parts.front()));
    return paths;
  }
  std::wstring folder = parts.empty() ? std::wstring() : parts.front();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(Utf8Text(folder + parts[i]));
  return paths;
}

}  // namespace

std::wstring FilterText(const std::vector<FileFilter>& filters) {
  // "Name (*.a;*.b)\0*.a;*.b\0" for each line, and one more \0 at the end.
  std::wstring text;
  for (const FileFilter& filter : filters) {
    std::wstring patterns;
    for (const std::string& pattern : filter.Patterns) {
      if (!patterns.empty()) patterns += L';';
      // The system's "every file" is "*.*"; "*" alone matches only names without a dot there.
      patterns += pattern == "*" ? std::wstring(L"*.*") : WideText(pattern);
    }
    text += WideText(filter.Name) + L" (" + patterns + L")" + L'\0' + patterns + L'\0';
  }
  return text + L'\0';
}

namespace {

// What both dialogs point at; it outlives the dialog's run.
struct DialogTexts {
  std::wstring Title;
  std::wstring Folder;
  std::wstring Filters;  // empty: no filter line
  std::wstring Chosen;   // the name field on the way in, the chosen names on the way out
  std::wstring DefaultExtension;
};

DialogTexts TextsFor(const std::string& title, const std::string& startFolder,
                     const std::vector<FileFilter>& filters, const std::string& suggestedName) {
  DialogTexts texts{WideText(title), StartFolder(startFolder), filters.empty() ? L"" : FilterText(filters),
                    WideText(suggestedName), {}};
  texts.Chosen.resize(std::max(texts.Chosen.size() + 1, ChosenSpace), L'\0');
  return texts;
}

OPENFILENAMEW DialogOver(DialogTexts& texts, DWORD flags) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = texts.Filters.empty() ? nullptr : texts.Filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = texts.Chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(texts.Chosen.size());
  dialog.lpstrInitialDir = texts.Folder.c_str();
  dialog.lpstrTitle = texts.Title.empty() ? nullptr : texts.Title.c_str();
  dialog.lpstrDefExt = texts.DefaultExtension.empty() ? nullptr : texts.DefaultExtension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | flags;
  return dialog;
}

DWORD WINAPI RunDialogThread(void* parameter) {
  // The system's dialog uses the shell's objects, which want COM on the thread that shows it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (*static_cast<std::function<void()>*>(parameter))();
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// The longest this thread sleeps while the dialog is open, also when nothing is announced: on a busy
// machine Wine left the window manager's pings to this thread's window unannounced for half a second
// while the dialog's thread sorted its list; each wake-up reads the display connection itself.
constexpr DWORD ServeWakeMs = 20;

// Runs the dialog on a thread of its own while this thread serves the program's windows: the
// system's dialog lists the whole folder before it answers, which held the windows unanswered for
// seconds in a journal of 50 000 entries. The dialog still disables its owner, so the user meets it
// as a modal dialog. A quit request meanwhile cancels the dialog and is passed on after it, as the
// dialog's own loop would.
void RunWhileServing(std::function<void()> dialog) {
  DWORD threadId = 0;
  const HANDLE thread = CreateThread(nullptr, 0, RunDialogThread, &dialog, 0, &threadId);
  if (thread == nullptr) {
    dialog();
    return;
  }
  std::optional<int> quit;
  for (;;) {
    const DWORD wait = MsgWaitForMultipleObjects(1, &thread, FALSE, ServeWakeMs, QS_ALLINPUT);
    if (wait != WAIT_OBJECT_0 + 1 && wait != WAIT_TIMEOUT) break;
    // Once a quit came, the dialog is cancelled again and again: it may not have been up yet.
    if (quit) EnumThreadWindows(threadId, CancelDialog, 0);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = static_cast<int>(message.wParam);
        EnumThreadWindows(threadId, CancelDialog, 0);
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CloseHandle(thread);
  if (quit) PostQuitMessage(*quit);
}

}  // namespace

std::vector<std::string> RunOpenFilesDialog(const OpenFilesRequest& request) {
  DialogTexts texts = TextsFor(request.Title, request.StartFolder, request.Filters, request.StartName);
  DWORD flags = request.MustExist ? static_cast<DWORD>(OFN_FILEMUSTEXIST) : 0U;
  if (request.Several) flags |= OFN_ALLOWMULTISELECT;
  OPENFILENAMEW dialog = DialogOver(texts, flags);
  bool chosen = false;
  RunWhileServing([&] { chosen = GetOpenFileNameW(&dialog) != FALSE; });
  if (!chosen) return {};
  return ChosenPaths(texts.Chosen);
}

std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) {
  DialogTexts texts = TextsFor(request.Title, request.StartFolder, request.Filters, request.SuggestedName);
  texts.DefaultExtension = WideText(request.DefaultExtension);
  OPENFILENAMEW dialog = DialogOver(texts, OFN_OVERWRITEPROMPT);
  bool chosen = false;
  RunWhileServing([&] { chosen = GetSaveFileNameW(&dialog) != FALSE; });
  if (!chosen) return std::nullopt;
  texts.Chosen.resize(wcslen(texts.Chosen.c_str()));
  return Utf8Text(texts.Chosen);
}

}  // namespace platform
