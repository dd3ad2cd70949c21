// "修改引用项数值": the modal dialog in which one value is typed.
#pragma once

#include <string>

#include "shell/view.hpp"

class QWidget;

namespace tarnwick::qt {

// Object names of the dialog's controls, for tests that drive it.
inline constexpr char kEditLabelName[] = "editLabel";
inline constexpr char kEditBoxName[] = "editBox";
inline constexpr char kConfirmButtonName[] = "confirmButton";
inline constexpr char kCancelButtonName[] = "cancelButton";

// Shows the dialog modally over `owner` with `label` (GBK) beside a 32-bit
// integer box holding `boxText` (GBK), and returns how it was closed:
// confirmed only by "确认" (or Enter), with the box's text as leaving the box
// normalises it. "取消", Escape and the close box cancel.
EditDialogAnswer RunEditDialog(QWidget* owner, const std::string& label, const std::string& boxText);

}  // namespace tarnwick::qt
