// "修改引用项数值": the modal dialog in which one value is typed.
#pragma once

#include <windows.h>

#include <string>

#include "shell/view.hpp"

namespace tarnwick::win32 {

// Control identifiers, for tests that drive the dialog.
inline constexpr int kEditDialogLabelId = 100;
inline constexpr int kEditDialogBoxId = 101;
// "确认" is IDOK, "取消" IDCANCEL.

// Shows the dialog owned by `owner` with `label` (GBK) beside a 32-bit integer
// box holding `boxText` (GBK), and returns how it was closed: confirmed only
// by "确认" (or Enter), with the box's text as normalised on leaving it.
EditDialogAnswer RunEditDialog(HWND owner, const std::string& label, const std::string& boxText);

}  // namespace tarnwick::win32
