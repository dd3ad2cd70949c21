// The memory-items dialog: troop cap, troop-cap correction and wounded-soldier
// rate, shown and applied through the dialog's logic in the core.
#pragma once

#include "shell/view.hpp"

class QWidget;

namespace tarnwick::qt {

// Object names of the dialog's controls, for tests that drive it.
inline constexpr char kTroopCapBoxName[] = "troopCapBox";
inline constexpr char kTroopCapCorrectionBoxName[] = "troopCapCorrectionBox";
inline constexpr char kWoundedRateBoxName[] = "woundedRateBox";
inline constexpr char kApplyButtonName[] = "applyButton";
// The dialog's title: a blank, which a window manager shows as no text (an
// empty title would be replaced by the program's name).
inline constexpr char kBlankTitle[] = " ";
// "取消" is kCancelButtonName of edit_dialog.hpp.

class MemoryItemsDialog;

// Runs the dialog modally over `owner`: logic.OnCreated() fills the boxes
// when it is created, logic.OnApply() runs on "应用修改" and its answer is
// shown. `*open` points at the dialog while it runs (null otherwise), so
// that CloseMemoryItemsDialog can reach it.
void RunMemoryItemsDialog(QWidget* owner, MemoryItemsDialogLogic& logic, MemoryItemsDialog** open);

// Closes `dialog` as soon as the logic's handler that runs now returns, or
// at once when none runs.
void CloseMemoryItemsDialog(MemoryItemsDialog& dialog);

}  // namespace tarnwick::qt
