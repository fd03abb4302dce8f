// A form's menu bar on the system's menus; shortcuts are matched in the message loop before the
// focused control sees the key.

#include <windows.h>

#include <map>
#include <vector>

#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/Menus.h"
#include "platform/window/win32/Native.h"

namespace platform {

// The bar of one form: its window, the bar's menu handle, and the drop-downs AddMenu puts on it,
// owned here so that their entries live exactly as long as the bar holds them.
class TMainMenu::Native {
public:
  Native(HWND form, HMENU bar) : Form(form), Bar(bar) {}
  HWND Form;
  HMENU Bar;
  // Emptied before the bar is destroyed in ~TMainMenu; each drop-down's entries take their
  // commands out of Commands() as they go.
  std::vector<std::unique_ptr<Menu::Native>> Menus;
};

namespace {

// Menu commands are numbered above the dialog manager's own (IDOK, IDCANCEL...).
constexpr UINT FirstCommand = 40000;
// The range holds 25001 numbers, and FreeCommand wraps around inside it.
constexpr UINT LastCommand = 65000;

// The entries by command, and the bars by form: touched only by the window thread.
std::map<UINT, MenuEntry::Native*>& Commands() {
  // Keys are the ids given to AppendMenuW; each value points into some Menu::Native::Entries and
  // is erased by ~MenuEntry::Native, so a pointer in the map always names a live entry.
  static std::map<UINT, MenuEntry::Native*> commands;
  return commands;
}

// Keyed by the form's top-level window. TranslateShortcut looks a bar up by GetAncestor(GA_ROOT),
// so a key pressed in any child control of the form finds the form's bar.
std::map<HWND, TMainMenu::Native*>& Bars() {
  static std::map<HWND, TMainMenu::Native*> bars;
  return bars;
}

// Hands out numbers round the range from where the last call stopped, skipping those in use, and
// tries each of the 25001 numbers at most once before throwing. Example: with next at 65000 and
// 65000 free, it returns 65000 and the next call starts at 40000.
UINT FreeCommand() {
  static UINT next = FirstCommand;
  for (UINT tried = 0; tried <= LastCommand - FirstCommand; ++tried) {
    const UINT id = next;
    // Advancing before the test means a number just freed comes back only after the rest of the
    // range has been handed out or found taken.
    next = next == LastCommand ? FirstCommand : next + 1;
    if (!Commands().contains(id)) return id;
  }
  throw std::runtime_error("No menu command number is free");
}

// Letters come from their offset from Key::LetterA: Key::LetterC gives L'A' + 2, that is "C". Any
// key not listed, digits included, gives an empty name.
std::wstring KeyName(Key key) {
  if (key >= Key::LetterA && key <= Key::LetterZ) {
    return std::wstring(1, static_cast<wchar_t>(L'A' + (static_cast<int>(key) - static_cast<int>(Key::LetterA))));
  }
  switch (key) {
    case Key::Home: return L"Home";
    case Key::End: return L"End";
    case Key::Left: return L"Left";
    case Key::Right: return L"Right";
    case Key::Up: return L"Up";
    case Key::Down: return L"Down";
    case Key::PageUp: return L"PgUp";
    case Key::PageDown: return L"PgDn";
    case Key::Escape: return L"Esc";
    case Key::Return: return L"Enter";
    case Key::Delete: return L"Del";
    case Key::Plus: return L"+";
    case Key::Minus: return L"-";
    case Key::Equal: return L"=";
    case Key::F1: return L"F1";
    default: break;
  }
  return {};
}

// The caption with its shortcut right-aligned beside it, as the system's menus show them.
std::wstring Shown(const MenuEntry::Native& entry) {
  // Without a shortcut the caption is shown alone, with no tab.
  if (entry.Keys.Pressed == Key::None) return entry.Caption;
  std::wstring keys;
  if (entry.Keys.Control) keys += L"Ctrl+";
  if (entry.Keys.Shift) keys += L"Shift+";
  // The text after the tab is drawn right-aligned by the system. Example: "Save" with Control and
  // S gives "Save\tCtrl+S"; Ctrl always comes before Shift.
  return entry.Caption + L"\t" + keys + KeyName(entry.Keys.Pressed);
}

// Takes a free command, lets the menu own the new entry, registers it by command and appends it to
// the system menu at the end, so it shows below everything added before.
MenuEntry::Native& AddEntry(Menu::Native& menu, std::string_view caption, ShortCut shortcut) {
  const UINT id = FreeCommand();
  menu.Entries.push_back(std::make_unique<MenuEntry::Native>(menu, menu.Handle, id, WideText(caption), shortcut));
  // The entry is held by unique_ptr, so this reference stays good when Entries grows later.
  MenuEntry::Native& entry = *menu.Entries.back();
  Commands()[id] = &entry;
  AppendMenuW(menu.Handle, MF_STRING, id, Shown(entry).c_str());
  DrawMenuBar(menu.Form);
  return entry;
}

// A check entry flips its own mark and then tells OnToggle the new state; any other entry runs
// OnClick. Entries without a handler do nothing.
void Choose(MenuEntry::Native& entry) {
  if (entry.Checkable) {
    // now is the state after the choice: an unchecked entry has the MF_CHECKED bit clear, so now
    // is true and the entry becomes checked.
    const bool now = (GetMenuState(entry.Parent, entry.Id, MF_BYCOMMAND) & MF_CHECKED) == 0;
    CheckMenuItem(entry.Parent, entry.Id, MF_BYCOMMAND | (now ? MF_CHECKED : MF_UNCHECKED));
    if (entry.OnToggle) RunHandler([&] { entry.OnToggle(now); });
    return;
  }
  if (entry.OnClick) RunHandler(entry.OnClick);
}

// MenuEntry::SetEnabled sets MF_GRAYED, and either bit counts as disabled here.
bool EntryEnabled(const MenuEntry::Native& entry) {
  return (GetMenuState(entry.Parent, entry.Id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Depth first: this menu's entries in the order added, then each submenu in turn. A disabled menu
// hides its whole tree, and a disabled entry is passed over, so of two entries with one shortcut
// the first enabled one wins.
MenuEntry::Native* FindShortcut(const Menu::Native& menu, const ShortCut& pressed) {
  if (!menu.Enabled) return nullptr;
  for (const auto& entry : menu.Entries) {
    if (entry->Keys == pressed && EntryEnabled(*entry)) return entry.get();
  }
  for (const auto& submenu : menu.Submenus) {
    if (MenuEntry::Native* found = FindShortcut(*submenu, pressed)) return found;
  }
  return nullptr;
}

// The position of a menu in what holds it.
int PositionIn(HMENU parent, HMENU menu) {
  // Popups carry no command number, so the menu is found by comparing handles; a count below one
  // leaves the loop unrun and gives -1.
  const int count = GetMenuItemCount(parent);
  for (int i = 0; i < count; ++i) {
    if (GetSubMenu(parent, i) == menu) return i;
  }
  return -1;
}

}  // namespace

// Removing the command keeps RunMenuCommand from reaching a freed entry and lets FreeCommand hand
// the number out again.
MenuEntry::Native::~Native() { Commands().erase(Id); }

// True for every known command, even when its entry is disabled and nothing runs, so the caller
// treats the message as dealt with.
bool RunMenuCommand(UINT id) {
  const auto found = Commands().find(id);
  if (found == Commands().end()) return false;
  if (EntryEnabled(*found->second)) Choose(*found->second);
  return true;
}

bool TranslateShortcut(const MSG& message) {
  // WM_SYSKEYDOWN is let in here; any key with Alt held is turned away below.
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (message.hwnd == nullptr) return false;
  const auto bar = Bars().find(GetAncestor(message.hwnd, GA_ROOT));
  if (bar == Bars().end()) return false;
  const Key key = KeyOf(static_cast<UINT>(message.wParam));
  if (key == Key::None) return false;
  // GetKeyState gives Ctrl and Shift as they were when this message was queued; the high bit means
  // held.
  const ShortCut pressed{key, (GetKeyState(VK_CONTROL) & 0x8000) != 0, (GetKeyState(VK_SHIFT) & 0x8000) != 0};
  // Alt combinations are left to the system's own menu handling.
  if ((GetKeyState(VK_MENU) & 0x8000) != 0) return false;
  // The bar's drop-downs are searched in the order AddMenu made them.
  for (const auto& menu : bar->second->Menus) {
    if (MenuEntry::Native* entry = FindShortcut(*menu, pressed)) {
      Choose(*entry);
      return true;
    }
  }
  return false;
}

// --- MenuEntry -------------------------------------------------------------------------------------

void MenuEntry::SetEnabled(bool enabled) {
  // MF_GRAYED both disables the entry and greys it.
  EnableMenuItem(native_->Parent, native_->Id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool MenuEntry::Enabled() const { return EntryEnabled(*native_); }

void MenuEntry::SetChecked(bool checked) {
  CheckMenuItem(native_->Parent, native_->Id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool MenuEntry::Checked() const {
  return (GetMenuState(native_->Parent, native_->Id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The new caption is stored first, so Shown rebuilds the text with the shortcut still after its
// tab; FALSE in SetMenuItemInfoW means Id is a command, not a position.
void MenuEntry::SetCaption(std::string_view caption) {
  native_->Caption = WideText(caption);
  std::wstring shown = Shown(*native_);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING;
  // dwTypeData needs a writable pointer; shown outlives the call.
  item.dwTypeData = shown.data();
  SetMenuItemInfoW(native_->Parent, native_->Id, FALSE, &item);
}

// The menu is taken before the erase because erasing destroys native_, and the erased entry takes
// its command out of Commands(); the MenuEntry must not be used after this.
void MenuEntry::Remove() {
  Menu::Native& menu = native_->InMenu;
  DeleteMenu(native_->Parent, native_->Id, MF_BYCOMMAND);
  std::erase_if(menu.Entries, [this](const auto& entry) { return entry.get() == native_; });
  DrawMenuBar(menu.Form);
}

// --- Menu ------------------------------------------------------------------------------------------

MenuEntry Menu::AddItem(std::string_view caption, std::function<void()> onClick, ShortCut shortcut) {
  MenuEntry::Native& entry = AddEntry(*native_, caption, shortcut);
  entry.OnClick = std::move(onClick);
  return MenuEntry(&entry);
}

MenuEntry Menu::AddCheckItem(std::string_view caption, bool checked, std::function<void(bool)> onToggle,
                             ShortCut shortcut) {
  MenuEntry::Native& entry = AddEntry(*native_, caption, shortcut);
  // The entry is appended unchecked; SetChecked then sets the starting mark without running
  // OnToggle.
  entry.Checkable = true;
  entry.OnToggle = std::move(onToggle);
  MenuEntry made(&entry);
  made.SetChecked(checked);
  return made;
}

// Separators get command 0, never in Commands() and not in Entries; Clear removes them by position
// like any item.
void Menu::AddSeparator() { AppendMenuW(native_->Handle, MF_SEPARATOR, 0, nullptr); }

Menu Menu::AddSubmenu(std::string_view caption) {
  // The popup's handle is the item's id for MF_POPUP. Its Native gets this menu as Parent, so its
  // destructor leaves DestroyMenu to the menu that holds it.
  HMENU submenu = CreatePopupMenu();
  AppendMenuW(native_->Handle, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), WideText(caption).c_str());
  native_->Submenus.push_back(std::make_unique<Native>(submenu, native_->Handle, native_->Form));
  DrawMenuBar(native_->Form);
  return Menu(native_->Submenus.back().get());
}

// The system items go first, deleted at position 0 until none are left; then the entries'
// destructors free their commands, and the submenus' Natives, having a parent, do not destroy
// their handles again.
void Menu::Clear() {
  // Deleting a submenu's entry destroys the submenu too.
  while (GetMenuItemCount(native_->Handle) > 0) DeleteMenu(native_->Handle, 0, MF_BYPOSITION);
  native_->Entries.clear();
  native_->Submenus.clear();
  DrawMenuBar(native_->Form);
}

// The flag is what FindShortcut checks; the position is looked up each time because items before
// it may have been removed. A context menu has no parent, so only the flag changes.
void Menu::SetEnabled(bool enabled) {
  native_->Enabled = enabled;
  const int position = PositionIn(native_->Parent, native_->Handle);
  if (position < 0) return;
  EnableMenuItem(native_->Parent, static_cast<UINT>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(native_->Form);
}

bool Menu::Enabled() const { return native_->Enabled; }

// Made on the first call and kept by the control; later calls return a handle on the same menu.
// With a null parent, its Native destroys the popup.
Menu ContextMenu(TControl& control) {
  NativeControl& native = control.Native();
  if (native.ContextMenu == nullptr) {
    native.ContextMenu = std::make_unique<Menu::Native>(CreatePopupMenu(), nullptr, native.Form.Window);
  }
  return Menu(native.ContextMenu.get());
}

// --- TMainMenu -------------------------------------------------------------------------------------

TMainMenu::TMainMenu(TForm& form) : native_(std::make_unique<Native>(form.Native().Window, CreateMenu())) {
  // One bar per form in the map: a second TMainMenu on the same form takes the first one's place.
  Bars()[native_->Form] = native_.get();
  // The client area shrinks by the bar: the form hears of it as a resize.
  SetMenu(native_->Form, native_->Bar);
}

// Unregistering first stops shortcuts at once. The bar is taken off the form only while the window
// lives and still shows this bar; the drop-downs' Natives go before DestroyMenu, and having a
// parent they leave their handles to it.
TMainMenu::~TMainMenu() {
  Bars().erase(native_->Form);
  if (IsWindow(native_->Form) && GetMenu(native_->Form) == native_->Bar) SetMenu(native_->Form, nullptr);
  native_->Menus.clear();
  DestroyMenu(native_->Bar);
}

// Drop-downs are appended to the right of those already on the bar.
Menu TMainMenu::AddMenu(std::string_view caption) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(native_->Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), WideText(caption).c_str());
  native_->Menus.push_back(std::make_unique<Menu::Native>(menu, native_->Bar, native_->Form));
  DrawMenuBar(native_->Form);
  return Menu(native_->Menus.back().get());
}

}  // namespace platform
