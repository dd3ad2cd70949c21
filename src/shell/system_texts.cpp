/*
 * Holds every user-facing text of the program as UTF-8, indexed by TextId, and hands each out in
 * GBK. The GBK table is built on the first Text call by converting every row and checking that its
 * position matches its id; a mismatch, or a text with no GBK form, aborts the program. FormatText
 * fills the "{}" placeholders of a GBK text in order from its arguments. WithReason appends a
 * reason on its own line below a message.
 */
#include "shell/system_texts.hpp"

#include <array>
#include <cstdlib>
#include <cstdio>

#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"

namespace tarnwick {
namespace {

// One table row: the id it belongs to and its source text in UTF-8, which is converted to GBK only
// when the table is built.
struct Entry {
  TextId id;
  std::string_view utf8;
};

// Order follows TextId; the static_assert and the check in MakeGbkTable keep them in step.
constexpr Entry kTexts[] = {
    {TextId::kMenuFile, "文件"},
    {TextId::kMenuAttach, "Attch to San12     "},
    {TextId::kMenuDetach, "Dettach from San12"},
    {TextId::kMenuOpen, "打开AdjustParam.dat"},
    {TextId::kMenuSave, "保存修改"},
    {TextId::kMenuOther, "其他修改"},
    {TextId::kMenuMemoryItems, "内存项目"},
    {TextId::kMenuCoordinateRepair, "修复战场坐标"},
    {TextId::kMenuListPopup, "Adjustparm修改菜单"},
    {TextId::kMenuMultiEdit, "多项修改"},
    {TextId::kMenuRestoreStock, "恢复原版数据"},
    {TextId::kMenuEdit, "编辑"},
    {TextId::kMenuUndo, "撤销"},
    {TextId::kMenuRedo, "重做"},
    {TextId::kMenuUndoOne, "撤销 修改 {}"},
    {TextId::kMenuUndoMany, "撤销 修改 {} 项"},
    {TextId::kMenuRedoOne, "重做 修改 {}"},
    {TextId::kMenuRedoMany, "重做 修改 {} 项"},
    {TextId::kMenuFind, "查找…"},
    {TextId::kMenuOnlyChanged, "只看修改"},
    {TextId::kMenuRefresh, "刷新"},
    {TextId::kMenuDebug, "调试"},
    {TextId::kMenuDebug1, "调试1"},
    {TextId::kMenuDebug2, "调试2"},
    {TextId::kMenuHelp, "帮助"},
    {TextId::kMenuAbout, "关于 Tarnwick"},
    {TextId::kMainWindowCaption, "Tarnwick"},
    {TextId::kHoverLabelInitial, "透明标签"},
    {TextId::kMessageCaption, "信息："},
    {TextId::kEditDialogCaption, "修改引用项数值"},
    {TextId::kButtonConfirm, "确认"},
    {TextId::kButtonCancel, "取消"},
    {TextId::kButtonYes, "是"},
    {TextId::kButtonNo, "否"},
    {TextId::kLabelTroopCap, "带兵最大上限"},
    {TextId::kLabelTroopCapCorrection, "带兵上限修正"},
    {TextId::kLabelWoundedRate, "伤兵生成率"},
    {TextId::kLabelPercent, "%"},
    {TextId::kButtonApply, "应用修改"},
    {TextId::kFindBoxName, "查找"},
    {TextId::kStatusLineName, "状态"},
    {TextId::kOpenFilterDescription, "San12全局参数文件(AdjustParam.dat)"},
    {TextId::kOpenFilterPattern, "AdjustParam.dat"},
    {TextId::kSettingsFileName, "San12.ini"},
    {TextId::kSettingsSectionBase, "base"},
    {TextId::kSettingsKeyDirectory, "Adjust_Pach"},
    {TextId::kSettingsSectionCatalogue, "AdjustParam命名"},
    {TextId::kParameterFileName, "AdjustParam.dat"},
    {TextId::kBackupFileName, "AdjustParam.dat.bak"},
    {TextId::kStockCopyFileName, "AdjustParm.dat.bak1001"},
    {TextId::kGameProcessName, "San12.exe"},
    {TextId::kMsgSeekFailed, "读文件整数型移动读写位置失败"},
    {TextId::kMsgGameNotRunning, "游戏尚未运行"},
    {TextId::kMsgNotAttached, "未打开游戏或未AttchtoSan12"},
    {TextId::kMsgCannotOpenFile, "无法打开文件：{}"},
    {TextId::kMsgCannotCreateBackup, "无法创建备份文件AdjustParam.dat.bak，修改未保存"},
    {TextId::kMsgParameterFileChanged, "参数文件已被移动、替换或截短，修改未保存：{}"},
    {TextId::kMsgBackupIncomplete, "AdjustParam.dat.bak不是完整的备份，修改未保存：{}"},
    {TextId::kMsgSaveBeforeClosing, "有{}项修改尚未保存。保存后退出吗？"},
    {TextId::kMsgSaveBeforeDetaching, "有{}项修改尚未保存。保存后断开吗？"},
    {TextId::kMsgGameGoneEditsKept,
     "游戏已退出，且尚未再次运行。列表中的{}项修改仍保留：游戏再次运行后，按F5重新连接并保存；或选择“Dettach from San12”断开。"},
    {TextId::kMsgEditsNotWritten, "有{}项修改未能写入，已保留待保存"},
    {TextId::kMsgCannotReadGame, "无法读取游戏内存：{}"},
    {TextId::kMsgGameWriteFailed, "写入游戏内存失败"},
    {TextId::kMsgNoStockImage, "未找到原版参数文件：请先打开一次未修改过的AdjustParam.dat"},
    {TextId::kReasonAccessDeniedLinux,
     "权限不足：Linux不允许本程序读写游戏进程的内存。Tarnwick直接读写游戏内存中的参数，"
     "Linux只让有权调试（ptrace）游戏进程的程序这样做：Yama的ptrace_scope设置不为0时，"
     "程序不能调试不是由它自己启动的进程；其他用户的进程也不能调试。\n"
     "请任选一种办法，然后重试：\n"
     "1. 给本程序调试权限：sudo setcap cap_sys_ptrace=eip {}\n"
     "2. 以运行游戏的用户身份运行本程序，并执行 sudo sysctl kernel.yama.ptrace_scope=0"
     "（重启后恢复原设置）"},
    {TextId::kReasonAccessDeniedWindows,
     "权限不足：系统拒绝本程序访问游戏进程。请以管理员身份运行Tarnwick后重试。"},
    {TextId::kReasonProcessGone, "游戏进程已退出"},
    {TextId::kReasonNoProcess, "游戏尚未运行"},
    {TextId::kMsgBitRangeEndTooLargePrefix, "程序读取"},
    {TextId::kMsgBitRangeEndTooLargeSuffix, "的位信息时因结束bit>31而失败"},
    {TextId::kMsgBitRangeUndefinedBit, "读取位信息时读取了未定义的BIT"},
    {TextId::kMsgBinaryTextNegativeUndefined, "取二进制文本时 整数<0且属于未定义的情况"},
    {TextId::kMsgBinaryTextStartAfterEnd, "取二进制文本 起始bit ＞ 结束bit"},
    {TextId::kMsgBinaryTextUndefinedWidth, "取二进制文本时未定义的位数信息   "},
    {TextId::kMsgBinaryTextUndefinedWidthValue, "    整数  "},
    {TextId::kMsgBinaryTextUndefinedWidthStart, "  起始BIT "},
    {TextId::kMsgBinaryTextUndefinedWidthEnd, "   结束bit "},
    {TextId::kMsgPathNotGbk, "文件路径中有本程序无法处理的字符，请将文件放到其他文件夹后重试：{}"},
    {TextId::kMsgFolderNotRemembered,
     "这个文件夹的路径中有San12.ini无法保存的字符，下次打开文件时不会从这里开始：{}"},
    {TextId::kMsgWineMenuFont,
     "这个Wine环境的菜单和对话框字体里没有中文字，菜单中的中文会显示成方框。"
     "请关闭本程序，在终端中运行下面这行命令，然后重新启动本程序："},
    // Shown when no installed font has Chinese characters, so in English.
    {TextId::kMsgWineNoChineseFont,
     "No installed font has Chinese characters, so the menus and messages of Tarnwick "
     "cannot show their Chinese texts. Install one (Debian, Ubuntu: sudo apt install "
     "fonts-noto-cjk), then start Tarnwick again."},
    {TextId::kReasonPathNotConvertible, "路径含有无法转换的字符"},
    {TextId::kReasonFileNotOpen, "文件未打开"},
    {TextId::kStatusNoSource, "未打开数据源"},
    {TextId::kStatusFileNotOpen, "文件：未打开"},
    {TextId::kStatusFile, "文件：{}"},
    {TextId::kStatusGame, "游戏：{}（进程 {}）"},
    {TextId::kStatusGameExited, "游戏：{}（进程 {}）已退出，F5 重新连接"},
    {TextId::kStatusNoPending, "无待保存修改"},
    {TextId::kStatusPending, "待保存 {} 项"},
    {TextId::kStatusSaved, "已保存 {} 项"},
    {TextId::kStatusSaveFailed, "保存失败：{}"},
    {TextId::kStatusGameRead, "游戏中有 {} 项已变"},
    {TextId::kStatusFileRead, "文件中有 {} 项已变"},
    {TextId::kStatusRepairOff, "坐标修复：关"},
    {TextId::kStatusRepairOn, "坐标修复：开"},
    {TextId::kStatusRepairDetached, "坐标修复：已断开，仍在运行"},
    {TextId::kHoverStockValue, "（原值 {}）"},
    {TextId::kMsgNoListFont,
     "找不到中文正好占两个字符宽的等宽字体，参数列表的数值无法对齐。"
     "请安装Noto CJK字体后重新启动本程序：sudo apt install fonts-noto-cjk"},
    {TextId::kMsgFileReadOnly, "参数文件是只读的，修改未保存：{}"},
    {TextId::kReasonReadOnlyMode, "文件的权限不允许写入。如要保存，请先允许写入（例如 chmod u+w 该文件）后重新打开"},
    {TextId::kReasonReadOnlyAttribute, "文件带有只读属性。如要保存，请先在文件属性中取消“只读”后重新打开"},
    {TextId::kReasonNotRegularFile, "不是普通文件"},
    {TextId::kMsgBackupMayBelongElsewhere,
     "备份文件AdjustParam.dat.bak已经存在，它可能是另一个文件的备份，不是本文件的：{}"},
    {TextId::kAboutVersion, "Tarnwick {}"},
    {TextId::kAboutCommit, "构建自提交 {}"},
    {TextId::kAboutSettingsFile, "参数的名称和说明来自设置文件：\n{}"},
    {TextId::kAboutSettingsMissing,
     "参数的名称和说明来自设置文件：\n{}\n该文件尚不存在：把你的San12.ini放到这里，"
     "本程序也在这里记住游戏的文件夹。"},
    {TextId::kAboutLicence, "本程序以MIT许可证发布："},
    {TextId::kMenuSets, "参数集"},
    {TextId::kMenuExportSet, "导出参数集…"},
    {TextId::kMenuImportSet, "导入参数集…"},
    {TextId::kMenuCompareFile, "与文件比较…"},
    {TextId::kMenuCompareStock, "与原值比较"},
    {TextId::kExportDialogCaption, "导出参数集"},
    {TextId::kExportAll, "全部参数"},
    {TextId::kExportDifferFromStock, "与原值不同的参数"},
    {TextId::kExportPending, "尚未保存的修改"},
    {TextId::kSetFilterDescription, "参数集 (*.txt)"},
    {TextId::kSetFilterPattern, "*.txt"},
    {TextId::kSetDefaultFileName, "参数集.txt"},
    {TextId::kPreviewImportCaption, "导入参数集：{}"},
    {TextId::kPreviewCompareFileCaption, "与文件比较：{}"},
    {TextId::kPreviewCompareStockCaption, "与原值比较"},
    {TextId::kPreviewColumnKey, "参数"},
    {TextId::kPreviewColumnName, "名称"},
    {TextId::kPreviewColumnNow, "当前值"},
    {TextId::kPreviewColumnNew, "新值"},
    {TextId::kPreviewColumnInFile, "文件中的值"},
    {TextId::kPreviewColumnStock, "原值"},
    {TextId::kPreviewColumnLine, "行"},
    {TextId::kPreviewColumnText, "内容"},
    {TextId::kPreviewColumnReason, "原因"},
    {TextId::kPreviewChanges, "{} 项不同，按“确定”后选中的各项成为待保存的修改："},
    {TextId::kPreviewProblems, "{} 行无法使用："},
    {TextId::kReasonSetNotAssignment, "不是“参数=数值”的形式"},
    {TextId::kReasonSetUnknownKey, "没有这个参数：{}"},
    {TextId::kReasonSetNotHeldByGame, "运行中的游戏没有这个参数：{}"},
    {TextId::kReasonSetBadValue, "不是-2147483648到2147483647之间的整数：{}"},
    {TextId::kReasonSetConflict, "{}在第{}行已设为{}，两处不同，都不采用"},
    {TextId::kMsgCannotReadSet, "无法读取参数集文件：{}"},
    {TextId::kMsgSetNotDecodable, "参数集文件不是UTF-8、GBK或带BOM的UTF-16文本：{}"},
    {TextId::kMsgSetEmpty, "参数集中没有参数：{}"},
    {TextId::kMsgSetNothingNew, "参数集中的数值与列表中的相同，没有要导入的修改：{}"},
    {TextId::kMsgNoDifferenceFile, "列表中的数值与这个文件中的相同：{}"},
    {TextId::kMsgNoDifferenceStock, "列表中的数值与原值相同"},
    {TextId::kMsgNothingToExport, "没有要导出的参数"},
    {TextId::kMsgCannotWriteSet, "无法写入参数集文件：{}"},
    {TextId::kStatusExported, "已导出 {} 项：{}"},
    {TextId::kStatusTaken, "取来 {} 项修改，尚未保存"},
    {TextId::kButtonOk, "确定"},
    {TextId::kMsgCompareFileTooShort, "这个文件不是完整的参数文件，无法比较：{}\n它只有 {} 字节，参数表需要 {} 字节"},
};
// Catches a missing or extra row when compiling; two rows swapped pass here and are caught only by
// the check in MakeGbkTable.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::kCount),
              "every TextId needs its text");

using GbkTable = std::array<std::string, static_cast<std::size_t>(TextId::kCount)>;

// Converts the rows in order, so each table index equals its row's id. It uses the strict
// Utf8ToGbk, not the lossy form that turns unknown characters into "?", so a text GBK cannot hold
// stops the program instead of showing a substitute character.
GbkTable MakeGbkTable() {
  GbkTable table;
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    auto gbk = Utf8ToGbk(kTexts[i].utf8);
    // Order and conversion are both checked on every row, and the first failing row's index is
    // printed before the program stops.
    if (static_cast<std::size_t>(kTexts[i].id) != i || !gbk) {
      // A programming error in the table above; nothing sensible can follow.
      std::fprintf(stderr, "system text %zu is out of order or has no GBK form\n", i);
      std::abort();
    }
    table[i] = std::move(*gbk);
  }
  return table;
}

}  // namespace

// The function-local static is built once, on the first call, and C++ runs that initialisation
// only once even when callers race. The returned reference stays valid for the rest of the
// program. `id` must be below kCount, because nothing checks the index.
const std::string& Text(TextId id) {
  static const GbkTable table = MakeGbkTable();
  // The cast gives the row index, which MakeGbkTable has made equal to the id.
  return table[static_cast<std::size_t>(id)];
}

// Returns the UTF-8 source text unconverted. It reads kTexts directly, so it never builds the GBK
// table and works even before Text is first called.
std::string_view TextUtf8(TextId id) { return kTexts[static_cast<std::size_t>(id)].utf8; }

namespace {

// `pattern` with each "{}" that starts a character replaced by the next of
// [first, last); a "{}" beyond the arguments is dropped.
template <typename It>
std::string Substitute(const std::string& pattern, It first, It last) {
  std::string out;
  std::size_t pos = 0;
  // Walks the pattern one whole character at a time. In GBK the second byte of a double-byte
  // character can be the byte of '{', and stepping by characters keeps such a byte from being
  // taken as the start of a placeholder.
  while (pos < pattern.size()) {
    if (pattern.compare(pos, 2, "{}") == 0) {
      // A placeholder with no argument left is consumed and produces nothing, and arguments beyond
      // the placeholders are ignored. For example, "a{}b{}" with the single argument "x" gives
      // "axb", and "Tarnwick {}" with "1.2" and "x" gives "Tarnwick 1.2".
      if (first != last) out.append(*first++);
      pos += 2;
    } else {
      // Copies the whole character, one or two bytes, so a double-byte character is never split
      // between two copy steps.
      const std::size_t next = NextCharOffset(pattern, pos);
      out.append(pattern, pos, next - pos);
      pos = next;
    }
  }
  // An empty pattern gives empty text whatever the arguments.
  return out;
}

}  // namespace

// Takes views, so arguments can be literals or temporaries; each is copied into the result before
// the call returns.
std::string FormatText(TextId id, std::initializer_list<std::string_view> args) {
  return Substitute(Text(id), args.begin(), args.end());
}

// The same substitution for argument lists built at run time, whose size is not known where the
// call is written.
std::string FormatText(TextId id, const std::vector<std::string>& args) {
  return Substitute(Text(id), args.begin(), args.end());
}

// An empty reason leaves the message unchanged, so a caller can pass the reason of any Status
// without testing it first; otherwise the reason follows on a new line.
std::string WithReason(std::string message, std::string_view reason) {
  if (!reason.empty()) {
    message.push_back('\n');
    message.append(reason);
  }
  return message;
}

}  // namespace tarnwick
