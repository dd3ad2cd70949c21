// What the handlers ask of the user interface, in plain types. Each front end
// (the Windows GUI, the Linux GUI, the tests' FakeView) implements it; the
// handlers never see a window handle or a toolkit type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The menu items the handlers enable, disable or check.
enum class MenuCommand {
  kAttach,            // "Attch to San12     "  F6
  kDetach,            // "Dettach from San12"   F7
  kOpen,              // "打开AdjustParam.dat"   Ctrl+O
  kSave,              // "保存修改"              Ctrl+S
  kMemoryItems,       // "内存项目"
  kCoordinateRepair,  // "修复战场坐标" (checkable)
  kMultiEdit,         // "多项修改" (list pop-up)
  kRestoreStock,      // "恢复原版数据" (list pop-up)
};

enum class TimerId {
  kHover,   // the hover label's tick
  kRepair,  // the coordinate repair's tick
};

// What the open-file dialog shows.
struct OpenFileRequest {
  std::string filterDescription;
  std::string filterPattern;
  std::string initialDirectory;  // empty = the system's choice
};

// How the edit dialog was closed and what its box held then.
struct EditDialogAnswer {
  bool confirmed = false;  // "确认"; false for "取消", the close box or Escape
  std::string boxText;
};

// The three boxes of the memory-items dialog.
struct MemoryItemsBoxes {
  std::string troopCap;
  std::string troopCapCorrection;
  std::string woundedRate;

  friend bool operator==(const MemoryItemsBoxes&, const MemoryItemsBoxes&) = default;
};

// The memory-items dialog's own logic, which the front end calls while the
// dialog is open.
class MemoryItemsDialogLogic {
 public:
  virtual ~MemoryItemsDialogLogic() = default;
  // Once, when the dialog is created: the texts of its boxes.
  virtual MemoryItemsBoxes OnCreated() = 0;
  // "应用修改" with the boxes as they stand: the texts the boxes show next.
  virtual MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) = 0;
};

class View {
 public:
  virtual ~View() = default;

  // Menus.
  virtual void EnableMenuItem(MenuCommand item, bool enabled) = 0;
  virtual void CheckMenuItem(MenuCommand item, bool checked) = 0;
  virtual bool IsMenuItemChecked(MenuCommand item) const = 0;
  // Shows "Adjustparm修改菜单" at the mouse cursor; a chosen item comes back
  // as its command after this returns.
  virtual void ShowListPopupMenu() = 0;

  // The parameter list. Rows count from 0; each carries a text and a stored
  // 32-bit integer.
  virtual void AppendRow(const std::string& text, std::int32_t stored) = 0;
  virtual void DeleteAllRows() = 0;
  virtual int RowCount() const = 0;
  virtual std::vector<int> SelectedRows() const = 0;  // ascending
  virtual std::string RowText(int row) const = 0;
  virtual void SetRowText(int row, const std::string& text) = 0;
  virtual std::int32_t RowStoredValue(int row) const = 0;

  // The hover label above the list.
  virtual bool IsMouseOverList() const = 0;  // the list itself, not its header
  virtual void ShowHoverLabel(const std::string& caption) = 0;  // caption, raise, show
  virtual void HideHoverLabel() = 0;

  // Timers: a period of 0 stops the timer.
  virtual void SetTimerPeriod(TimerId timer, int milliseconds) = 0;

  // Modal dialogs. Timers keep ticking while they are open.
  virtual std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) = 0;
  virtual EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) = 0;
  virtual void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) = 0;
  // Closes the memory-items dialog as soon as the handler running now
  // returns; no effect when it is not open.
  virtual void CloseMemoryItemsDialog() = 0;

  // A message box: caption "信息：", one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace tarnwick
