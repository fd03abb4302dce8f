#include "platform/window/Menus.h"

#include <memory>
#include <vector>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/qt/Native.h"

namespace platform {

class MenuEntry::Native {
public:
  explicit Native(QAction* action) : Action(action) {}
  QPointer<QAction> Action;
};

// A drop-down: its Qt menu and the backend's side of what it holds.
class Menu::Native {
public:
  explicit Native(QMenu* menu) : Shown(menu) {}
  QPointer<QMenu> Shown;
  std::vector<std::unique_ptr<MenuEntry::Native>> Entries;
  std::vector<std::unique_ptr<Menu::Native>> Submenus;
};

class TMainMenu::Native {
public:
  explicit Native(NativeForm& form) : Form(&form) {}
  QPointer<NativeForm> Form;
  std::vector<std::unique_ptr<Menu::Native>> Menus;
};

namespace {

QKeySequence SequenceOf(ShortCut shortcut) {
  if (shortcut.Pressed == Key::None) return {};
  int combination = QtKeyOf(shortcut.Pressed);
  if (shortcut.Control) combination |= Qt::CTRL;
  if (shortcut.Shift) combination |= Qt::SHIFT;
  return QKeySequence(combination);
}

MenuEntry Adopt(Menu::Native& menu, QAction* action, ShortCut shortcut) {
  action->setShortcut(SequenceOf(shortcut));
  menu.Entries.push_back(std::make_unique<MenuEntry::Native>(action));
  return MenuEntry(menu.Entries.back().get());
}

}  // namespace

void MenuEntry::SetEnabled(bool enabled) { native_->Action->setEnabled(enabled); }

bool MenuEntry::Enabled() const { return native_->Action->isEnabled(); }

void MenuEntry::SetChecked(bool checked) { native_->Action->setChecked(checked); }

bool MenuEntry::Checked() const { return native_->Action->isChecked(); }

void MenuEntry::SetCaption(std::string_view caption) { native_->Action->setText(FromUtf8(caption)); }

MenuEntry Menu::AddItem(std::string_view caption, std::function<void()> onClick, ShortCut shortcut) {
  QAction* action = native_->Shown->addAction(FromUtf8(caption));
  QObject::connect(action, &QAction::triggered, action, [onClick = std::move(onClick)] {
    if (onClick) RunHandler(onClick);
  });
  return Adopt(*native_, action, shortcut);
}

MenuEntry Menu::AddCheckItem(std::string_view caption, bool checked, std::function<void(bool)> onToggle,
                             ShortCut shortcut) {
  QAction* action = native_->Shown->addAction(FromUtf8(caption));
  action->setCheckable(true);
  action->setChecked(checked);
  QObject::connect(action, &QAction::triggered, action, [onToggle = std::move(onToggle)](bool now) {
    if (onToggle) RunHandler([&] { onToggle(now); });
  });
  return Adopt(*native_, action, shortcut);
}

void Menu::AddSeparator() { native_->Shown->addSeparator(); }

Menu Menu::AddSubmenu(std::string_view caption) {
  QMenu* submenu = native_->Shown->addMenu(FromUtf8(caption));
  native_->Submenus.push_back(std::make_unique<Native>(submenu));
  return Menu(native_->Submenus.back().get());
}

void Menu::Clear() {
  native_->Shown->clear();
  native_->Entries.clear();
  native_->Submenus.clear();
}

void Menu::SetEnabled(bool enabled) { native_->Shown->setEnabled(enabled); }

bool Menu::Enabled() const { return native_->Shown->isEnabled(); }

TMainMenu::TMainMenu(TForm& form) : native_(std::make_unique<Native>(form.Native())) {
  NativeForm& window = form.Native();
  window.MenuBar = new QMenuBar(&window);
  window.PlaceMenuBar();
  window.MenuBar->show();
}

TMainMenu::~TMainMenu() {
  if (native_->Form == nullptr) return;
  delete native_->Form->MenuBar.data();
  native_->Form->PlaceMenuBar();
}

Menu TMainMenu::AddMenu(std::string_view caption) {
  QMenu* menu = native_->Form->MenuBar->addMenu(FromUtf8(caption));
  native_->Menus.push_back(std::make_unique<Menu::Native>(menu));
  return Menu(native_->Menus.back().get());
}

}  // namespace platform
