// The message dialog of the Win32 layer: its caption, icon, buttons in their order, the default and
// Esc buttons and the close box, driven from a timer while it is up.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Dialogs.h"
#include "WindowSupport.h"

namespace {

using namespace platform;

// What the timer saw of the open box, taken from its child windows. It is reset each time a box is
// found, so each test reads only the last box.
struct SeenBox {
  std::string Caption;
  std::vector<std::string> Buttons;
  std::string FocusedButton;
  bool HasIcon = false;
  bool Centred = false;
  std::string Text;
};

// How the timer answers the box: a Return or Esc key press, the close box's system command, or the
// character n sent to the focused control.
enum class Answer { Return, Escape, CloseBox, LetterOfNo };

// Shared between the timer callback and the tests. The callback writes `seen` and reads `answer`,
// and `closeLater` holds the id of the fallback close timer, or 0.
SeenBox seen;
Answer answer = Answer::Return;
UINT_PTR closeLater = 0;

// Buttons are added in the order the system enumerates them, which is the order the tests expect
// them to be shown in. An icon static sets HasIcon only if it really holds an icon, and any other
// static gives the text. Returning TRUE keeps the enumeration going.
BOOL CALLBACK NoteChild(HWND child, LPARAM) {
  wchar_t name[32] = L"";
  GetClassNameW(child, name, 32);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (_wcsicmp(name, L"Button") == 0) {
    seen.Buttons.push_back(WindowText(child));
    if (child == GetFocus()) seen.FocusedButton = WindowText(child);
  } else if (_wcsicmp(name, L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      seen.HasIcon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
    } else {
      seen.Text = WindowText(child);
    }
  }
  return TRUE;
}

// Posts a key down and then a key up. The up's lParam sets the previous-state and transition bits
// with a repeat count of 1, as the system does for a release.
void Press(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Fires every 50 ms while RunMessageDialog runs its modal loop. Until the box exists it just
// returns and fires again. Once the box is found it kills itself, so each box is looked at and
// answered once.
void CALLBACK LookAndAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = OpenMessageDialog();
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  seen = {};
  seen.Caption = WindowText(box);
  EnumChildWindows(box, NoteChild, 0);
  RECT bounds{};
  GetWindowRect(box, &bounds);
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // Compares doubled centres, which are the sums of opposite edges, against the work area's, so no
  // halving is needed. For example, a work area of 0..1920 and a box of 660..1260 both give 1920.
  // The 2-pixel tolerance on the sums allows 1 pixel on the centre.
  seen.Centred = std::abs((bounds.left + bounds.right) - (area.left + area.right)) <= 2 &&
                 std::abs((bounds.top + bounds.bottom) - (area.top + area.bottom)) <= 2;
  switch (answer) {
    // The key goes to the focused control, if any, because that is where the dialog's keyboard
    // handling sees it; otherwise it goes to the box.
    case Answer::Return: Press(GetFocus() != nullptr ? GetFocus() : box, VK_RETURN); break;
    case Answer::Escape:
      Press(GetFocus() != nullptr ? GetFocus() : box, VK_ESCAPE);
      // A box without an Esc button stays: close it so that the test goes on.
      closeLater = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR again, DWORD) {
        KillTimer(nullptr, again);
        if (HWND still = OpenMessageDialog()) PostMessageW(still, WM_CLOSE, 0, 0);
      });
      break;
    case Answer::CloseBox: PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case Answer::LetterOfNo: PostMessageW(GetFocus() != nullptr ? GetFocus() : box, WM_CHAR, L'n', 1); break;
  }
}

// Arms the answering timer, then runs the box, which blocks until it is answered. Afterwards it
// kills any fallback timer left and clears the id, so a later case does not kill a timer by a
// stale id.
int ShowAndAnswer(BoxKind kind, std::string caption, ButtonSet buttons, Answer how, ButtonSet preferred = 0) {
  answer = how;
  SetTimer(nullptr, 0, 50, LookAndAnswer);
  const int result =
      RunMessageDialog({kind, std::move(caption), "Soubor již existuje - přepsat?\nDruhý řádek.", buttons, preferred});
  if (closeLater != 0) KillTimer(nullptr, closeLater);
  closeLater = 0;
  return result;
}

TEST(MessageDialogTest, ShowsTheKindsCaptionIconAndButtonsInTheirOrderWithTheFocusOnTheDefaultButton) {
  struct Case {
    BoxKind Kind;
    const char* Caption;
    ButtonSet Buttons;
    std::vector<std::string> Shown;
    // The default button, else the first.
    const char* Focused;
    bool Icon;
  };
  const std::vector<Case> cases = {
      {BoxKind::Warning, "Warning", mbYes | mbNo, {"&Yes", "&No"}, "&Yes", true},
      {BoxKind::Error, "Error", mbAbort, {"&Abort"}, "&Abort", true},
      {BoxKind::Information, "Information", mbCancel, {"Cancel"}, "Cancel", true},
      {BoxKind::Information, "Information", mbOK, {"OK"}, "OK", true},
      {BoxKind::Plain, "TERRGR95", mbOK, {"OK"}, "OK", false},
      {BoxKind::Failure, "TERRGR95", mbOK, {"OK"}, "OK", true},
      {BoxKind::Error, "Error", mbAbort | mbCancel | mbOK | mbNo | mbYes, {"&Yes", "&No", "OK", "Cancel", "&Abort"}, "OK",
       true},
  };
  // Each box is closed by its close box, and the result is not checked here; only what was seen
  // is.
  for (const Case& c : cases) {
    ShowAndAnswer(c.Kind, c.Caption, c.Buttons, Answer::CloseBox);
    EXPECT_EQ(seen.Caption, c.Caption);
    EXPECT_EQ(seen.Buttons, c.Shown) << c.Caption;
    EXPECT_EQ(seen.FocusedButton, c.Focused) << c.Caption;
    EXPECT_EQ(seen.HasIcon, c.Icon) << c.Caption;
    EXPECT_EQ(seen.Text, "Soubor již existuje - přepsat?\nDruhý řádek.");
    EXPECT_TRUE(seen.Centred) << c.Caption;
  }
}

TEST(MessageDialogTest, ReturnEscAndTheCloseBoxGiveTheDesignedResults) {
  struct Case {
    ButtonSet Buttons;
    Answer How;
    int Result;
    const char* What;
    ButtonSet Preferred = 0;
  };
  // Preferred picks the default button; 0 leaves the choice to the box, which here is Yes or OK.
  const Case cases[] = {
      {mbYes | mbNo, Answer::Return, mrYes, "Return presses the default Yes"},
      {mbYes | mbNo, Answer::Return, mrNo, "Return presses No where the box makes it the default", mbNo},
      {mbOK | mbCancel, Answer::Return, mrOk, "Return presses the default OK"},
      {mbYes | mbNo, Answer::Escape, mrNo, "Esc is No without Cancel"},
      {mbOK | mbCancel, Answer::Escape, mrCancel, "Esc is Cancel"},
      {mbOK, Answer::Escape, mrOk, "Esc is OK alone"},
      {mbAbort, Answer::Escape, mrCancel, "Esc does nothing in an Abort box (closed after)"},
      {mbAbort, Answer::Return, mrAbort, "Return presses the focused Abort"},
      {mbAbort, Answer::CloseBox, mrCancel, "the close box of an Abort box"},
      {mbYes | mbNo, Answer::CloseBox, mrCancel, "the close box of a Yes/No box"},
      {mbYes | mbNo, Answer::LetterOfNo, mrNo, "the letter of &No presses No"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowAndAnswer(BoxKind::Warning, "Warning", c.Buttons, c.How, c.Preferred), c.Result) << c.What;
  }
}

// Drives MessageDlg through the same timer. Return answers Yes because Yes is the default of a
// Yes/No warning.
TEST(MessageDialogTest, SystemPromptsShowTheBoxThatMessageDlgAsksFor) {
  answer = Answer::Return;
  SetTimer(nullptr, 0, 50, LookAndAnswer);
  EXPECT_EQ(MessageDlg("Text", MsgDlgType::mtWarning, mbYes | mbNo, 0), mrYes);
  EXPECT_EQ(seen.Caption, "Warning");
  EXPECT_EQ(seen.Text, "Text");
}

}  // namespace
