#pragma once
// Menus: a form's menu bar of drop-down menus and a control's context menu, each of entries, check
// entries, separators and submenus, each entry with an optional shortcut that works whenever the
// form is active. Captions are UTF-8; "&" marks the
// access key ("&Soubor"), "&&" is a plain "&". The menus are handles onto entries the bar owns: they
// stay valid as long as the bar, except for what Clear() removes. Handlers run through RunHandler.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/window/Keys.h"

namespace platform {

class TForm;
class TControl;

// An entry of a drop-down menu.
class MenuEntry {
public:
  class Native;
  explicit MenuEntry(Native* native) : native_(native) {}

  void SetEnabled(bool enabled);
  [[nodiscard]] bool Enabled() const;
  // For check entries: the tick beside the entry (the program's setting; clicks change it first).
  void SetChecked(bool checked);
  [[nodiscard]] bool Checked() const;
  void SetCaption(std::string_view caption);
  // Takes the entry out of its menu; the handle is invalid afterwards.
  void Remove();

  [[nodiscard]] Native& Backend() const { return *native_; }

private:
  Native* native_;
};

// A drop-down menu of the bar or a submenu.
class Menu {
public:
  class Native;
  explicit Menu(Native* native) : native_(native) {}

  // An entry that runs onClick when chosen (click, access key or shortcut).
  MenuEntry AddItem(std::string_view caption, std::function<void()> onClick, ShortCut shortcut = {});
  // An entry with a tick: choosing it flips the tick, then runs onToggle with the new state.
  MenuEntry AddCheckItem(std::string_view caption, bool checked, std::function<void(bool checked)> onToggle,
                         ShortCut shortcut = {});
  void AddSeparator();
  Menu AddSubmenu(std::string_view caption);
  // Removes every entry, separator and submenu of this menu (handles to them become invalid).
  void Clear();
  // A disabled menu or submenu is shown grey and cannot be opened (a context menu: does not open).
  void SetEnabled(bool enabled);
  [[nodiscard]] bool Enabled() const;

  [[nodiscard]] Native& Backend() const { return *native_; }

private:
  Native* native_;
};

// The menu that opens on the control with the right mouse button or the menu key, while it has
// entries; made with the first call, it lives as long as the control.
[[nodiscard]] Menu ContextMenu(TControl& control);

// The bar across the top of a form, above its client area (TForm::ClientArea). One per form, made
// before the form is first shown; it lives as long as the form or until destroyed.
class TMainMenu {
public:
  explicit TMainMenu(TForm& form);
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;

  Menu AddMenu(std::string_view caption);

  class Native;
  [[nodiscard]] Native& Backend() const { return *native_; }

private:
  std::unique_ptr<Native> native_;
};

}  // namespace platform
