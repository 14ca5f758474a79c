#pragma once
// The clipboard (ui::Clipboard, and with it the app's pasteboard) as the desktop's while the
// window is open: text copied in the app pastes in other programs and theirs pastes here.

namespace ui {

// Needs SDL's video initialized; undone by Clipboard::setBackend({}).
void installDesktopClipboard();

}  // namespace ui
