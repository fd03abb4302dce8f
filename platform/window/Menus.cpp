/*
 * Gives a control a context-menu entry that runs the item's OnClick when chosen, and removes that
 * entry when the item is destroyed.
 */
#include "platform/window/Menus.h"

#include "platform/window/Controls.h"

namespace platform {

TMenuItem::TMenuItem(TControl& owner, std::string_view caption)
    : entry_(ContextMenu(owner).AddItem(caption, [this] {
        if (OnClick) OnClick();
      })) {}

TMenuItem::~TMenuItem() { entry_.Remove(); }

void TMenuItem::SetEnabled(bool enabled) { entry_.SetEnabled(enabled); }

bool TMenuItem::Enabled() const { return entry_.Enabled(); }

}  // namespace platform
