// The commands a user can give: the menu items of the Windows and Linux
// windows, and the verbs of the command line. Whether each is enabled, and
// whether the coordinate repair is on, is the core's state (App), which the
// front ends only render.
#pragma once

#include <cstddef>

namespace tarnwick {

enum class Command {
  kAttach,            // "Attch to San12     "  F6
  kDetach,            // "Dettach from San12"   F7
  kOpen,              // "打开AdjustParam.dat"   Ctrl+O
  kSave,              // "保存修改"              Ctrl+S
  kMemoryItems,       // "内存项目"
  kCoordinateRepair,  // "修复战场坐标" (carries a check mark while the repair is on)
  kMultiEdit,         // "多项修改" (list pop-up)
  kRestoreStock,      // "恢复原版数据" (list pop-up)
  kUndo,              // "撤销"                  Ctrl+Z   (menu "编辑"; its text names the step)
  kRedo,              // "重做"                  Ctrl+Y, Ctrl+Shift+Z   (menu "编辑")
  kFind,              // "查找…"                Ctrl+F   (menu "编辑")
  kOnlyChanged,       // "只看修改"              Ctrl+M   (menu "编辑"; carries a check mark)
  kRefresh,           // "刷新"                  F5       (menu "编辑")
  kExportSet,         // "导出参数集…"           (menu "参数集", after "编辑")
  kImportSet,         // "导入参数集…"           (menu "参数集")
  kCompareFile,       // "与文件比较…"           (menu "参数集")
  kCompareStock,      // "与原值比较"            (menu "参数集"; needs the stock values)
  kAbout,             // "关于 Tarnwick" (menu "帮助", the last of the menu bar)
};

// How many commands there are: one past the last.
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::kAbout) + 1;

}  // namespace tarnwick
