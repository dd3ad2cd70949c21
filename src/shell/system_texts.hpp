// The program's own texts: menu items, captions, messages, file, section and
// key names. They are written once, in system_texts.cpp, as UTF-8, and reach
// the core as GBK bytes through Text().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class TextId {
  // Menus.
  kMenuFile,
  kMenuAttach,
  kMenuDetach,
  kMenuOpen,
  kMenuSave,
  kMenuOther,
  kMenuMemoryItems,
  kMenuCoordinateRepair,
  kMenuListPopup,
  kMenuMultiEdit,
  kMenuRestoreStock,
  kMenuEdit,
  kMenuUndo,
  kMenuRedo,
  kMenuUndoOne,   // "{}": the catalogue key of the one row
  kMenuUndoMany,  // "{}": how many rows
  kMenuRedoOne,   // "{}": the catalogue key of the one row
  kMenuRedoMany,  // "{}": how many rows
  kMenuFind,
  kMenuOnlyChanged,
  kMenuRefresh,
  kMenuDebug,
  kMenuDebug1,
  kMenuDebug2,
  kMenuHelp,
  kMenuAbout,
  // Windows and dialogs.
  kMainWindowCaption,
  kHoverLabelInitial,
  kMessageCaption,
  kEditDialogCaption,
  kButtonConfirm,
  kButtonCancel,
  kButtonYes,
  kButtonNo,
  kLabelTroopCap,
  kLabelTroopCapCorrection,
  kLabelWoundedRate,
  kLabelPercent,
  kButtonApply,
  kFindBoxName,
  kStatusLineName,
  kOpenFilterDescription,
  kOpenFilterPattern,
  // Names of files, processes and settings.
  kSettingsFileName,
  kSettingsSectionBase,
  kSettingsKeyDirectory,
  kSettingsSectionCatalogue,
  kParameterFileName,
  kBackupFileName,
  kStockCopyFileName,
  kGameProcessName,
  // Messages.
  kMsgSeekFailed,
  kMsgGameNotRunning,
  kMsgNotAttached,
  kMsgCannotOpenFile,
  kMsgCannotCreateBackup,
  kMsgParameterFileChanged,
  kMsgBackupIncomplete,
  kMsgSaveBeforeClosing,
  kMsgSaveBeforeDetaching,
  kMsgGameGoneEditsKept,
  kMsgEditsNotWritten,
  kMsgCannotReadGame,
  kMsgGameWriteFailed,
  kMsgNoStockImage,
  kReasonAccessDeniedLinux,  // "{}": the running program's path, as one shell word
  kReasonAccessDeniedWindows,
  kReasonProcessGone,
  kReasonNoProcess,
  kMsgBitRangeEndTooLargePrefix,
  kMsgBitRangeEndTooLargeSuffix,
  kMsgBitRangeUndefinedBit,
  kMsgBinaryTextNegativeUndefined,
  kMsgBinaryTextStartAfterEnd,
  kMsgBinaryTextUndefinedWidth,
  kMsgBinaryTextUndefinedWidthValue,
  kMsgBinaryTextUndefinedWidthStart,
  kMsgBinaryTextUndefinedWidthEnd,
  kMsgPathNotGbk,
  kMsgFolderNotRemembered,
  kMsgWineMenuFont,
  kMsgWineNoChineseFont,
  kReasonPathNotConvertible,
  kReasonFileNotOpen,
  // The status line.
  kStatusNoSource,
  kStatusFileNotOpen,
  kStatusFile,        // "{}": the file's path
  kStatusGame,        // "{}": the process name, "{}": its id
  kStatusGameExited,  // "{}": the process name, "{}": its id
  kStatusNoPending,
  kStatusPending,     // "{}": how many
  kStatusSaved,       // "{}": how many
  kStatusSaveFailed,  // "{}": the failure's message
  kStatusGameRead,    // "{}": how many values the game changed since the last read
  kStatusFileRead,    // "{}": how many values changed in the file since the last read
  kStatusRepairOff,
  kStatusRepairOn,
  kStatusRepairDetached,
  kHoverStockValue,   // "{}": the stock value
  kMsgNoListFont,  // the Linux window: no fixed-pitch Chinese face
  kMsgFileReadOnly,
  kReasonReadOnlyMode,
  kReasonReadOnlyAttribute,
  kReasonNotRegularFile,
  kMsgBackupMayBelongElsewhere,
  // "关于 Tarnwick".
  kAboutVersion,          // "{}": the version
  kAboutCommit,           // "{}": the commit
  kAboutSettingsFile,     // "{}": the settings file's path
  kAboutSettingsMissing,  // "{}": the settings file's path
  kAboutLicence,
  // Parameter sets: the menu, the export dialog, the preview, their messages.
  kMenuSets,
  kMenuExportSet,
  kMenuImportSet,
  kMenuCompareFile,
  kMenuCompareStock,
  kExportDialogCaption,
  kExportAll,
  kExportDifferFromStock,
  kExportPending,
  kSetFilterDescription,
  kSetFilterPattern,
  kSetDefaultFileName,
  kPreviewImportCaption,       // "{}": the set's path
  kPreviewCompareFileCaption,  // "{}": the other file's path
  kPreviewCompareStockCaption,
  kPreviewColumnKey,
  kPreviewColumnName,
  kPreviewColumnNow,
  kPreviewColumnNew,
  kPreviewColumnInFile,
  kPreviewColumnStock,
  kPreviewColumnLine,
  kPreviewColumnText,
  kPreviewColumnReason,
  kPreviewChanges,   // "{}": how many
  kPreviewProblems,  // "{}": how many
  kReasonSetNotAssignment,
  kReasonSetUnknownKey,     // "{}": the key
  kReasonSetNotHeldByGame,  // "{}": the key
  kReasonSetBadValue,       // "{}": the value
  kReasonSetConflict,       // "{}": the key, "{}": the earlier line, "{}": its value
  kMsgCannotReadSet,        // "{}": the set's path
  kMsgSetNotDecodable,      // "{}": the set's path
  kMsgSetEmpty,             // "{}": the set's path
  kMsgSetNothingNew,        // "{}": the set's path
  kMsgNoDifferenceFile,     // "{}": the other file's path
  kMsgNoDifferenceStock,
  kMsgNothingToExport,
  kMsgCannotWriteSet,       // "{}": the set's path
  kStatusExported,          // "{}": how many, "{}": the set's path
  kStatusTaken,             // "{}": how many
  kButtonOk,
  kMsgCompareFileTooShort,  // "{}": the path, "{}": its length, "{}": the table's
  kCount
};

// The text in GBK. The returned reference stays valid for the whole run.
const std::string& Text(TextId id);

// The text as written in the source, in UTF-8 (for front ends that want it).
std::string_view TextUtf8(TextId id);

// Text(id) with every "{}" replaced, in order, by the next of `args`.
std::string FormatText(TextId id, std::initializer_list<std::string_view> args);
std::string FormatText(TextId id, const std::vector<std::string>& args);

// `message`, then on a line of its own `reason` (the system's explanation),
// unless that is empty.
std::string WithReason(std::string message, std::string_view reason);

}  // namespace tarnwick
