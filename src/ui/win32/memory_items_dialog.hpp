// The memory-items dialog: troop cap, troop-cap correction and wounded-soldier
// rate, shown and applied through the dialog's logic.
#pragma once

#include <windows.h>

#include "shell/view.hpp"

namespace tarnwick::win32 {

// Control identifiers, for tests that drive the dialog. "应用修改" is IDOK,
// "取消" IDCANCEL.
inline constexpr int kTroopCapBoxId = 211;
inline constexpr int kTroopCapCorrectionBoxId = 212;
inline constexpr int kWoundedRateBoxId = 213;

class MemoryItemsDialog;

// Runs the dialog modally, owned by `owner`: logic.OnCreated() fills the boxes
// when it is created, logic.OnApply() runs on "应用修改" and its answer is
// shown. `*open` points at the dialog while it runs (null otherwise), so that
// CloseMemoryItemsDialog can reach it.
void RunMemoryItemsDialog(HWND owner, MemoryItemsDialogLogic& logic, MemoryItemsDialog** open);

// Closes `dialog` as soon as the logic's handler that runs now returns, or at
// once when none runs.
void CloseMemoryItemsDialog(MemoryItemsDialog& dialog);

}  // namespace tarnwick::win32
