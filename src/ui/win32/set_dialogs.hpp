// The dialogs of the parameter sets: which parameters "导出参数集…" writes,
// and the preview of an import or a comparison. Both only show what the core
// hands them and return what the user chose; what is exported or taken is
// decided in src/paramset.
#pragma once

#include <windows.h>

#include <optional>

#include "shell/view.hpp"

namespace tarnwick::win32 {

// The export dialog's radio buttons, in their order.
inline constexpr int kExportAllId = 301;
inline constexpr int kExportDifferFromStockId = 302;
inline constexpr int kExportPendingId = 303;

// The preview's label and list of changes, and the label and list of the
// lines that cannot be taken (these two only when there are such lines).
inline constexpr int kPreviewChangesLabelId = 311;
inline constexpr int kPreviewChangesListId = 312;
inline constexpr int kPreviewProblemsLabelId = 313;
inline constexpr int kPreviewProblemsListId = 314;

// "导出参数集": a modal dialog owned by `owner` and centred over it, with
// the three choices (a choice that would export nothing is disabled) and
// "确定"/"取消". The choice checked at "确定", or nullopt for "取消", Escape or
// the close box.
std::optional<ExportChoice> RunExportChoiceDialog(HWND owner, const ExportChoiceRequest& request);

// The preview: a modal dialog owned by `owner` and centred over it, captioned
// preview.caption, listing the changes (every one selected at first) and,
// apart, the lines that cannot be taken. "确定" (enabled while a change is
// selected) answers with the selected changes' indexes, ascending; "取消",
// Escape and the close box with nothing confirmed.
PreviewAnswer RunSetPreviewDialog(HWND owner, const SetPreview& preview);

}  // namespace tarnwick::win32
