// Message boxes that belong to the window they speak for and that can be
// read whatever fonts the system's settings name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnwick::win32 {

// The window a message about `mainWindow`'s work belongs to: the dialog of
// `mainWindow` that is up (the one last active), else `mainWindow` itself.
// Null when `mainWindow` is null or gone.
HWND MessageOwner(HWND mainWindow);

// MessageBoxW owned by `owner` (null: none), and so kept above it by the
// window manager, centred on it within its monitor's work area. Where the
// system's message font cannot draw the text (a Wine prefix without Chinese
// fonts linked in), the box shows it in the program's own interface font
// and grows to fit it. Returns what MessageBoxW returns.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// True when `font`, with whatever the system links into it, draws every
// character of `text` as a glyph of its own rather than as the mark of a
// missing one. Line breaks, tabs and blanks are not checked.
bool FontDrawsText(HFONT font, std::wstring_view text);

}  // namespace tarnwick::win32
