// Integer entry boxes: edit controls that take only "-" and the digits as
// typed characters, and normalise their text when they lose the focus.
#pragma once

#include <windows.h>

#include "shell/integer_box.hpp"

namespace tarnwick::win32 {

// Makes the edit control `edit` an integer box for `range`. Control
// characters (Backspace, Ctrl+A/C/V/X/Z) keep working, and pasted text is not
// filtered; on losing the focus the text becomes NormaliseIntegerBox of it.
// REQUIRES: `range` outlives the control (use one of the named ranges).
void MakeIntegerBox(HWND edit, const IntegerBoxRange& range);

// True if `window` is an integer box.
bool IsIntegerBox(HWND window);

}  // namespace tarnwick::win32
