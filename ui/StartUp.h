#pragma once
// How a run begins and ends; the program's entry and the window tests share it.

#include "platform/window/Forms.h"

namespace ui {

// The link closed, the application title, then the windows, all hidden, the main window first.
void StartUp(platform::Application& application);
// After the message loop: the main window's module closes the link if it is open.
void Finish();

}  // namespace ui
