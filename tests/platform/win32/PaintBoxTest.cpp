// The viewer's window parts on the system: the paint box's picture on the screen and the mouse,
// wheel and keys it is given; menu commands and shortcuts; the timer; dropped files; the sized
// form's bounds; the file dialogs' type lists.

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Dialogs.h"
#include "platform/window/Menus.h"
#include "platform/window/PaintBox.h"
#include "platform/window/win32/Native.h"
#include "tests/platform/win32/WindowSupport.h"

namespace {

using namespace std::chrono_literals;
using platform::Key;
using platform::MouseButton;
using platform::PointF;

// One recorded press or release: which button and where, in the box's coordinates.
struct Mouse {
  MouseButton Button;
  PointF At;
};

// The box sits at 20,30 in the form and is 300×200. Each handler records what it gets. SetUp waits
// for the first paint, so every test starts with a drawn box on the screen.
class PaintBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Fills the whole box with (0,128,255) and draws a red square near the top left, which the
    // screen test reads back at 15,15 and 150,100.
    box.OnPaint = [this](platform::Canvas& canvas) {
      ++paints;
      canvas.FillRect(platform::RectF{0, 0, static_cast<double>(box.Width()), static_cast<double>(box.Height())},
                      platform::Colour{0, 128, 255});
      canvas.FillRect(platform::RectF{10, 10, 20, 20}, platform::Colour{255, 0, 0});
    };
    box.OnMouseDown = [this](MouseButton button, PointF at, platform::ShiftState) { downs.push_back({button, at}); };
    box.OnMouseUp = [this](MouseButton button, PointF at, platform::ShiftState) { ups.push_back({button, at}); };
    box.OnMouseMove = [this](PointF at, platform::ShiftState) { moves.push_back(at); };
    box.OnMouseWheel = [this](double notches, PointF at, platform::ShiftState shift) {
      wheel.push_back({notches, at});
      wheelShift = shift;
    };
    box.OnKeyDown = [this](const platform::KeyPress& press) { keys.push_back(press.Pressed); };
    box.OnResize = [this] { ++resizes; };
    form.Show();
    // Uses ASSERT in SetUp, so a box that never paints stops the test before any of its checks
    // run.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return paints > 0; }));
  }

  // Posts to the box's own window and pumps for 50 ms, so the handler has run before the next
  // check.
  void Send(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(testsupport::WindowOf(box), message, wParam, lParam);
    testsupport::PumpFor(50ms);
  }

  testsupport::PlainForm form{"Graf", 100, 80, 500, 400};
  platform::TPaintBox box{&form, 20, 30, 300, 200};
  int paints = 0;
  int resizes = 0;
  std::vector<Mouse> downs;
  std::vector<Mouse> ups;
  std::vector<PointF> moves;
  std::vector<std::pair<double, PointF>> wheel;
  platform::ShiftState wheelShift;
  std::vector<Key> keys;
};

// Reads the pixel through the window's device context, so x and y are in the window's client
// coordinates.
COLORREF ScreenColour(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

TEST_F(PaintBoxTest, WhatOnPaintDrewIsOnTheScreen) {
  EXPECT_EQ(box.Width(), 300);
  EXPECT_EQ(box.Height(), 200);
  EXPECT_EQ(ScreenColour(testsupport::WindowOf(box), 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(ScreenColour(testsupport::WindowOf(box), 150, 100), RGB(0, 128, 255));
}

// Three requests made before any pumping merge into one invalid region and give a single paint.
TEST_F(PaintBoxTest, InvalidateRequestsMadeTogetherGiveOnePaint) {
  const int before = paints;
  box.Invalidate();
  box.Invalidate();
  box.Invalidate();
  testsupport::PumpFor(200ms);
  EXPECT_EQ(paints, before + 1);
}

// The mouse messages carry client coordinates in lParam, and they reach the handlers unchanged as
// PointF.
TEST_F(PaintBoxTest, MouseButtonsComeWithTheirPositionInTheBox) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 45));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(36, 46));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
  ASSERT_EQ(downs.size(), 2U);
  EXPECT_EQ(downs[0].Button, MouseButton::Left);
  EXPECT_EQ(downs[0].At, (PointF{30, 40}));
  EXPECT_EQ(downs[1].Button, MouseButton::Right);
  ASSERT_EQ(ups.size(), 2U);
  EXPECT_EQ(ups[0].At, (PointF{36, 46}));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), (PointF{35, 45}));
  // A press takes the focus to the box.
  EXPECT_EQ(GetFocus(), testsupport::WindowOf(box));
}

// WM_MOUSEWHEEL carries screen coordinates, hence ClientToScreen. The box must turn them back into
// 50,60. Notches are the delta over WHEEL_DELTA (120): 240 gives 2.0, and -60 gives -0.5.
TEST_F(PaintBoxTest, WheelGivesNotchesAtTheMousePositionInTheBox) {
  POINT at{50, 60};
  ClientToScreen(testsupport::WindowOf(box), &at);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 2 * WHEEL_DELTA), MAKELPARAM(at.x, at.y));
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), MAKELPARAM(at.x, at.y));
  ASSERT_EQ(wheel.size(), 2U);
  EXPECT_DOUBLE_EQ(wheel[0].first, 2.0);
  EXPECT_EQ(wheel[0].second, (PointF{50, 60}));
  EXPECT_DOUBLE_EQ(wheel[1].first, -0.5);
}

TEST_F(PaintBoxTest, KeysArriveByTheProgramsNames) {
  box.SetFocus();
  // The numeric keypad's VK_ADD arrives as Key::Plus, and the letter code 'R' arrives as
  // Key::LetterR.
  for (const WPARAM key : {WPARAM{VK_HOME}, WPARAM{VK_LEFT}, WPARAM{'R'}, WPARAM{VK_ESCAPE}, WPARAM{VK_ADD}, WPARAM{VK_F1}}) {
    Send(WM_KEYDOWN, key, 1);
  }
  EXPECT_EQ(keys, (std::vector<Key>{Key::Home, Key::Left, Key::LetterR, Key::Escape, Key::Plus, Key::F1}));
}

// With Ctrl down in the thread's keyboard state, O goes to the menu shortcut and the box never
// sees it. With Ctrl up, the same O reaches OnKeyDown. So the test expects one open and a single
// LetterO.
TEST_F(PaintBoxTest, MenuShortcutTakesTheKeyBeforeTheBox) {
  platform::TMainMenu bar(form);
  int opened = 0;
  std::optional<bool> toggled;
  platform::Menu file = bar.AddMenu("&Soubor");
  file.AddItem("&Otevřít…", [&] { ++opened; }, platform::ShortCut{Key::LetterO, true, false});
  platform::MenuEntry legend = file.AddCheckItem("&Legenda", true, [&](bool now) { toggled = now; });
  box.SetFocus();
  BYTE state[256] = {};
  GetKeyboardState(state);
  // 0x80, the high bit, marks the key as down for GetKeyState.
  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  Send(WM_KEYDOWN, 'O', 1);
  state[VK_CONTROL] = 0;
  SetKeyboardState(state);
  Send(WM_KEYDOWN, 'O', 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(keys, std::vector<Key>{Key::LetterO});
  // The system's menu reports a choice as a command to the form.
  UINT legendId = 0;
  // Item 1 of the first menu is Legenda, added after Otevřít at 0.
  HMENU fileMenu = GetSubMenu(GetMenu(testsupport::WindowOf(form)), 0);
  legendId = GetMenuItemID(fileMenu, 1);
  PostMessageW(testsupport::WindowOf(form), WM_COMMAND, MAKEWPARAM(legendId, 0), 0);
  testsupport::PumpFor(50ms);
  // The item starts checked, so the command unchecks it, and the handler gets the new state,
  // false.
  EXPECT_EQ(toggled, false);
  EXPECT_FALSE(legend.Checked());
}

// The viewer's recent files change their entries' captions rather than making new entries: the system's
// item keeps its command, shows the new text with the shortcut beside it, and still reaches its handler.
TEST_F(PaintBoxTest, AMenuEntrysNewCaptionShowsInItsOwnItem) {
  platform::TMainMenu bar(form);
  int opened = 0;
  platform::Menu recent = bar.AddMenu("&Soubor").AddSubmenu("&Nedávné soubory");
  platform::MenuEntry entry = recent.AddItem("C:\\data\\a.txt", [&] { ++opened; }, platform::ShortCut{Key::LetterO, true, false});
  // Menu bar → Soubor (0) → Nedávné soubory (0).
  HMENU shown = GetSubMenu(GetSubMenu(GetMenu(testsupport::WindowOf(form)), 0), 0);
  ASSERT_NE(shown, nullptr);
  const UINT id = GetMenuItemID(shown, 0);
  entry.SetCaption("C:\\data\\kampaň b.txt");
  EXPECT_EQ(GetMenuItemCount(shown), 1);
  EXPECT_EQ(GetMenuItemID(shown, 0), id);
  wchar_t text[64] = {};
  GetMenuStringW(shown, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"C:\\data\\kampa\u0148 b.txt\tCtrl+O");
  PostMessageW(testsupport::WindowOf(form), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  testsupport::PumpFor(50ms);
  EXPECT_EQ(opened, 1);
}

// Shrinking the box must fire OnResize, report the new size and repaint.
TEST_F(PaintBoxTest, ResizingTheBoxTellsItAndPaintsAgain) {
  const int before = paints;
  box.SetBounds(0, 0, 200, 120);
  testsupport::PumpFor(100ms);
  EXPECT_GE(resizes, 1);
  EXPECT_EQ(box.Width(), 200);
  EXPECT_EQ(box.Height(), 120);
  EXPECT_GT(paints, before);
}

// At 20 ms the timer would tick about 20 times in 400 ms. Exactly 3 ticks shows that disabling it
// from inside its own handler stops it.
TEST(TimerTest, RunsUntilItsHandlerDisablesIt) {
  testsupport::PlainForm form;
  platform::TTimer timer(form);
  int ticks = 0;
  timer.SetInterval(20);
  timer.OnTimer = [&] {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  testsupport::PumpFor(400ms);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.Enabled());
}

// The drop the file manager makes: a DROPFILES header and the wide paths, each ended, and one more end.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
  // For "a" and "b" the list is a\0b\0\0: 5 wide characters, or 10 bytes after the header.
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  // GHND gives moveable, zeroed memory, so the header fields not set below are zero.
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the list's offset from the start of the header, and fWide marks the paths as UTF-16.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

TEST(DroppedFilesTest, FormGetsThePathsInTheirOrderAsUtf8) {
  testsupport::PlainForm form;
  std::vector<std::string> dropped;
  form.AcceptDroppedFiles([&](const std::vector<std::string>& paths) { dropped = paths; });
  form.Show();
  // WM_DROPFILES carries the drop handle in wParam.
  PostMessageW(testsupport::WindowOf(form), WM_DROPFILES,
               reinterpret_cast<WPARAM>(DropOf({L"C:\\data\\měření 1.txt", L"C:\\data\\b.txt"})), 0);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !dropped.empty(); }));
  EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\data\\měření 1.txt", "C:\\data\\b.txt"}));
  // Accepting drops must also set WS_EX_ACCEPTFILES; without it the system sends the form no
  // drops.
  EXPECT_TRUE((GetWindowLongPtrW(testsupport::WindowOf(form), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0);
}

TEST(SizedFormTest, BoundsClientAreaBelowTheMenuBarAndTheWorkArea) {
  testsupport::PlainForm form;
  std::vector<platform::ScreenRect> clients;
  form.OnResize = [&] { clients.push_back(form.ClientArea()); };
  // Bounds are the outer rectangle. The client area is measured once here, before the menu bar
  // exists.
  form.SetBounds(platform::ScreenRect{50, 60, 640, 480});
  EXPECT_EQ(form.Bounds(), (platform::ScreenRect{50, 60, 640, 480}));
  const platform::ScreenRect before = form.ClientArea();
  platform::TMainMenu bar(form);
  bar.AddMenu("&Soubor").AddItem("&Konec", [] {});
  form.Show();
  testsupport::PumpFor(100ms);
  const platform::ScreenRect after = form.ClientArea();
  // The menu bar takes height from the client area, not width, and OnResize reports the new area.
  EXPECT_EQ(after.Width, before.Width);
  EXPECT_LT(after.Height, before.Height);
  ASSERT_FALSE(clients.empty());
  EXPECT_EQ(clients.back(), after);
  form.SetMaximized(true);
  testsupport::PumpFor(100ms);
  EXPECT_TRUE(form.Maximized());
  // While maximised, the bounds are where the form goes back to.
  EXPECT_EQ(form.Bounds(), (platform::ScreenRect{50, 60, 640, 480}));
  // The work area of the screen that holds the bounds; the limits are loose so that any usual
  // screen passes.
  const platform::ScreenRect work = platform::AvailableScreenArea(form.Bounds());
  EXPECT_GT(work.Width, 600);
  EXPECT_GT(work.Height, 400);
}

TEST(FileDialogFilterTest, TypeListGivesEachLineItsNameAndPatterns) {
  struct Case {
    std::vector<platform::FileFilter> Filters;
    std::vector<std::wstring> Parts;  // each ended by \0, the whole by one more
  };
  // A filter shows as its name with the patterns in parentheses, joined by ';', then the patterns
  // again; "*" becomes "*.*". An empty list gives only the final terminator.
  const std::vector<Case> cases = {
      {{{"Data loggeru", {"*.txt"}}}, {L"Data loggeru (*.txt)", L"*.txt"}},
      {{{"Obrázky", {"*.png", "*.svg"}}, {"Všechny soubory", {"*"}}},
       {L"Obrázky (*.png;*.svg)", L"*.png;*.svg", L"Všechny soubory (*.*)", L"*.*"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::wstring expected;
    for (const std::wstring& part : c.Parts) expected += part + L'\0';
    // Adds the one extra terminator that ends the whole list.
    EXPECT_EQ(platform::FilterText(c.Filters), expected + L'\0');
  }
}

}  // namespace
