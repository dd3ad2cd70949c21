// The parameter-set dialogs of the Linux window: which parameters
// "导出参数集…" writes, and the preview of an import or a comparison. They
// only render what the core planned and hand back what the user chose.
#pragma once

#include <optional>

#include <QWidget>

#include "shell/view.hpp"

namespace tarnwick::qt {

// Object names, for tests and accessibility tools.
inline constexpr char kExportDialogName[] = "exportDialog";
inline constexpr char kExportAllName[] = "exportAll";
inline constexpr char kExportDifferName[] = "exportDifferFromStock";
inline constexpr char kExportPendingName[] = "exportPending";
inline constexpr char kPreviewDialogName[] = "setPreviewDialog";
inline constexpr char kPreviewChangesName[] = "previewChanges";
inline constexpr char kPreviewChangesLabelName[] = "previewChangesLabel";
inline constexpr char kPreviewProblemsName[] = "previewProblems";
inline constexpr char kPreviewProblemsLabelName[] = "previewProblemsLabel";
inline constexpr char kDialogOkName[] = "okButton";
inline constexpr char kDialogCancelName[] = "cancelButton";

std::optional<ExportChoice> RunExportChoiceDialog(QWidget* owner, const ExportChoiceRequest& request);
PreviewAnswer RunSetPreviewDialog(QWidget* owner, const SetPreview& preview);

}  // namespace tarnwick::qt
