/*
 * Builds menus on Qt actions: a form's menu bar with its drop-downs, submenus and a control's
 * context menu. Each Menu value points at a Menu::Native, whose Holder widget carries the
 * QActions. The entries and submenus it makes are recorded as Native objects owned by their
 * parent's vectors, and the returned MenuEntry and Menu values point into those vectors. QPointer
 * fields let the code see when Qt has already deleted a window or action. Click and toggle
 * handlers run through RunHandler.
 */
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

class TMainMenu::Native {
public:
  // Form is a QPointer so that the destructor can tell the window has already been deleted.
  explicit Native(NativeForm& form) : Form(&form) {}
  QPointer<NativeForm> Form;
  // Owns the record of each top-level menu. The Menu values AddMenu returns point into it and stay
  // valid while this object lives.
  std::vector<std::unique_ptr<Menu::Native>> Menus;
};

namespace {

// Only Control and Shift are read. For example, Control with Key::LetterS gives Qt::Key_S |
// Qt::CTRL, and Key::None gives an empty sequence, which means no shortcut.
QKeySequence SequenceOf(ShortCut shortcut) {
  if (shortcut.Pressed == Key::None) return {};
  int combination = QtKeyOf(shortcut.Pressed);
  if (shortcut.Control) combination |= Qt::CTRL;
  if (shortcut.Shift) combination |= Qt::SHIFT;
  return QKeySequence(combination);
}

// A new action at the end of the menu, owned by what holds it.
QAction* AddAction(Menu::Native& menu, std::string_view caption) {
  // The holder is the parent, so Qt deletes the action with it; Clear uses this parent to tell its
  // own actions from others.
  auto* action = new QAction(FromUtf8(caption), menu.Holder);
  menu.Holder->addAction(action);
  return action;
}

// The unique_ptr keeps the record's address fixed when Entries grows, so the returned MenuEntry
// stays valid.
MenuEntry Adopt(Menu::Native& menu, QAction* action, ShortCut shortcut) {
  action->setShortcut(SequenceOf(shortcut));
  menu.Entries.push_back(std::make_unique<MenuEntry::Native>(action, menu));
  return MenuEntry(menu.Entries.back().get());
}

}  // namespace

void MenuEntry::SetEnabled(bool enabled) { native_->Action->setEnabled(enabled); }

bool MenuEntry::Enabled() const { return native_->Action->isEnabled(); }

void MenuEntry::SetChecked(bool checked) { native_->Action->setChecked(checked); }

bool MenuEntry::Checked() const { return native_->Action->isChecked(); }

void MenuEntry::SetCaption(std::string_view caption) { native_->Action->setText(FromUtf8(caption)); }

// Erasing destroys the record native_ points at, so this MenuEntry must not be used after Remove.
void MenuEntry::Remove() {
  delete native_->Action.data();
  std::erase_if(native_->InMenu.Entries, [this](const auto& entry) { return entry.get() == native_; });
}

MenuEntry Menu::AddItem(std::string_view caption, std::function<void()> onClick, ShortCut shortcut) {
  QAction* action = AddAction(*native_, caption);
  // The action is the connection's context object, so the connection ends when the action is
  // deleted; an empty onClick does nothing.
  QObject::connect(action, &QAction::triggered, action, [onClick = std::move(onClick)] {
    if (onClick) RunHandler(onClick);
  });
  return Adopt(*native_, action, shortcut);
}

MenuEntry Menu::AddCheckItem(std::string_view caption, bool checked, std::function<void(bool)> onToggle,
                             ShortCut shortcut) {
  QAction* action = AddAction(*native_, caption);
  action->setCheckable(true);
  action->setChecked(checked);
  QObject::connect(action, &QAction::triggered, action, [onToggle = std::move(onToggle)](bool now) {
    if (onToggle) RunHandler([&] { onToggle(now); });
  });
  return Adopt(*native_, action, shortcut);
}

// A separator gets no record in Entries, so only Clear takes it away.
void Menu::AddSeparator() { AddAction(*native_, "")->setSeparator(true); }

// The submenu's QMenu is a child of the holder; its menuAction is what shows it as an item of this
// menu.
Menu Menu::AddSubmenu(std::string_view caption) {
  auto* submenu = new QMenu(FromUtf8(caption), native_->Holder);
  native_->Holder->addAction(submenu->menuAction());
  native_->Submenus.push_back(std::make_unique<Native>(submenu, false));
  return Menu(native_->Submenus.back().get());
}

// Only actions parented to the holder are deleted; others are just detached. Clearing the records
// leaves every earlier MenuEntry and Menu of this menu dangling.
void Menu::Clear() {
  QWidget& holder = *native_->Holder;
  for (QAction* action : holder.actions()) {
    holder.removeAction(action);
    if (action->parent() == &holder) delete action;
  }
  native_->Entries.clear();
  native_->Submenus.clear();
}

// A context menu is switched off on its control, which itself stays enabled.
void Menu::SetEnabled(bool enabled) {
  if (!native_->Context) {
    native_->Holder->setEnabled(enabled);
    return;
  }
  native_->Holder->setContextMenuPolicy(enabled ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

bool Menu::Enabled() const {
  if (!native_->Context) return native_->Holder->isEnabled();
  return native_->Holder->contextMenuPolicy() == Qt::ActionsContextMenu;
}

// The first call makes the record and turns on ActionsContextMenu, so a right click shows the
// widget's actions; later calls return the same menu.
Menu ContextMenu(TControl& control) {
  NativeControl& native = control.Native();
  if (native.ContextMenu == nullptr) {
    native.ContextMenu = std::make_unique<Menu::Native>(&native.Widget(), true);
    native.Widget().setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  return Menu(native.ContextMenu.get());
}

// PlaceMenuBar has to run after MenuBar is set, so that the client area is laid out below the bar.
TMainMenu::TMainMenu(TForm& form) : native_(std::make_unique<Native>(form.Native())) {
  NativeForm& window = form.Native();
  window.MenuBar = new QMenuBar(&window);
  window.PlaceMenuBar();
  window.MenuBar->show();
}

TMainMenu::~TMainMenu() {
  if (native_->Form == nullptr) return;
  // Deleting the bar nulls the QPointer, so PlaceMenuBar then lays out the window without a bar.
  delete native_->Form->MenuBar.data();
  native_->Form->PlaceMenuBar();
}

Menu TMainMenu::AddMenu(std::string_view caption) {
  // The QMenu is made and owned by the bar.
  QMenu* menu = native_->Form->MenuBar->addMenu(FromUtf8(caption));
  native_->Menus.push_back(std::make_unique<Menu::Native>(menu, false));
  return Menu(native_->Menus.back().get());
}

}  // namespace platform
