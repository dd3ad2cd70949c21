/*
 * Builds the main menu bar, the list's pop-up menu and the keyboard accelerator table. Every
 * Command is tied to one WM_COMMAND identifier by the kCommands table. Menu items, accelerators
 * and the decoding of incoming commands all go through CommandId and CommandFromId, so they stay
 * in step. Item texts come from TextId strings, with any shortcut appended after a tab so that
 * Windows right-aligns it. Undo and Redo build their text through CommandItemText, which takes an
 * arbitrary GBK string and re-appends the same shortcut.
 */
#include "ui/win32/menus.hpp"

#include <string>

#include "shell/system_texts.hpp"

#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

// One row of the two-way table between a Command and its menu identifier; each command and each
// identifier appears once.
struct CommandEntry {
  Command command;
  UINT id;
};

// Identifiers start above IDCANCEL and friends, so a stray dialog command can
// never be taken for a menu item.
constexpr CommandEntry kCommands[] = {
    {Command::kAttach, 1001},       {Command::kDetach, 1002},
    {Command::kOpen, 1003},         {Command::kSave, 1004},
    {Command::kMemoryItems, 1005},  {Command::kCoordinateRepair, 1006},
    {Command::kMultiEdit, 1007},    {Command::kRestoreStock, 1008},
    {Command::kFind, 1009},         {Command::kOnlyChanged, 1010},
    {Command::kAbout, 1011},        {Command::kUndo, 1012},
    {Command::kRedo, 1013},         {Command::kRefresh, 1014},
    {Command::kExportSet, 1015},    {Command::kImportSet, 1016},
    {Command::kCompareFile, 1017},  {Command::kCompareStock, 1018},
};

// An item's text with its shortcut after a tab, as menus show them.
std::wstring ItemText(TextId text, const wchar_t* shortcut = nullptr) {
  std::wstring item = Wide(text);
  if (shortcut) item.append(L"\t").append(shortcut);
  return item;
}

// The shortcut a menu item shows for `command` after its text; null for none.
const wchar_t* ShortcutText(Command command) {
  // Only Undo and Redo have entries because only their items are built through CommandItemText.
  // Redo shows Ctrl+Y, although the accelerator table also maps Ctrl+Shift+Z to it.
  switch (command) {
    case Command::kUndo:
      return L"Ctrl+Z";
    case Command::kRedo:
      return L"Ctrl+Y";
    default:
      return nullptr;
  }
}

// The identifier comes from CommandId, so a command missing from kCommands would get identifier 0.
void AppendItem(HMENU menu, Command command, const std::wstring& text) {
  AppendMenuW(menu, MF_STRING, CommandId(command), text.c_str());
}

}  // namespace

// Linear search over the 18 entries. It returns 0 for a command not in the table, and no entry
// uses 0.
UINT CommandId(Command command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) return entry.id;
  }
  return 0;
}

// The reverse lookup. Any identifier outside 1001–1018, such as IDOK (1) from a dialog, gives
// nullopt.
std::optional<Command> CommandFromId(UINT id) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.id == id) return entry.command;
  }
  return std::nullopt;
}

// For Command::kUndo and a GBK label L, the result is Wide(L) followed by "\tCtrl+Z". For a
// command without a shortcut, it is just Wide(L).
std::wstring CommandItemText(Command command, std::string_view gbk) {
  std::wstring item = Wide(gbk);
  if (const wchar_t* shortcut = ShortcutText(command)) item.append(L"\t").append(shortcut);
  return item;
}

// The pop-ups are appended to the bar with MF_POPUP, so destroying the bar destroys them too. The
// bar's order is 文件-type file menu, other, edit, sets, help.
HMENU CreateMainMenu() {
  HMENU file = CreatePopupMenu();
  AppendItem(file, Command::kAttach, ItemText(TextId::kMenuAttach, L"F6"));
  AppendItem(file, Command::kDetach, ItemText(TextId::kMenuDetach, L"F7"));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendItem(file, Command::kOpen, ItemText(TextId::kMenuOpen, L"Ctrl+O"));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendItem(file, Command::kSave, ItemText(TextId::kMenuSave, L"Ctrl+S"));

  HMENU other = CreatePopupMenu();
  AppendItem(other, Command::kMemoryItems, ItemText(TextId::kMenuMemoryItems));
  AppendItem(other, Command::kCoordinateRepair, ItemText(TextId::kMenuCoordinateRepair));

  HMENU edit = CreatePopupMenu();
  // These two go through CommandItemText with the GBK text, the same path that gives a replacement
  // label for these commands its shortcut suffix.
  AppendItem(edit, Command::kUndo, CommandItemText(Command::kUndo, Text(TextId::kMenuUndo)));
  AppendItem(edit, Command::kRedo, CommandItemText(Command::kRedo, Text(TextId::kMenuRedo)));
  AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
  AppendItem(edit, Command::kFind, ItemText(TextId::kMenuFind, L"Ctrl+F"));
  AppendItem(edit, Command::kOnlyChanged, ItemText(TextId::kMenuOnlyChanged, L"Ctrl+M"));
  AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
  AppendItem(edit, Command::kRefresh, ItemText(TextId::kMenuRefresh, L"F5"));

  HMENU sets = CreatePopupMenu();
  AppendItem(sets, Command::kExportSet, ItemText(TextId::kMenuExportSet));
  AppendItem(sets, Command::kImportSet, ItemText(TextId::kMenuImportSet));
  AppendMenuW(sets, MF_SEPARATOR, 0, nullptr);
  AppendItem(sets, Command::kCompareFile, ItemText(TextId::kMenuCompareFile));
  AppendItem(sets, Command::kCompareStock, ItemText(TextId::kMenuCompareStock));

  HMENU help = CreatePopupMenu();
  AppendItem(help, Command::kAbout, ItemText(TextId::kMenuAbout));

  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Wide(TextId::kMenuFile).c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(other), Wide(TextId::kMenuOther).c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), Wide(TextId::kMenuEdit).c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sets), Wide(TextId::kMenuSets).c_str());
  // "帮助" stays the last menu of the bar, after every other.
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), Wide(TextId::kMenuHelp).c_str());
  return bar;
}

// Returns a holder menu whose only item is the real pop-up. Callers take GetSubMenu(holder, 0), as
// MainWindow::listPopup does, because TrackPopupMenu needs the pop-up itself.
HMENU CreateListPopupMenu() {
  HMENU items = CreatePopupMenu();
  AppendItem(items, Command::kMultiEdit, ItemText(TextId::kMenuMultiEdit));
  AppendItem(items, Command::kRestoreStock, ItemText(TextId::kMenuRestoreStock));
  HMENU holder = CreateMenu();
  AppendMenuW(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(items),
              Wide(TextId::kMenuListPopup).c_str());
  return holder;
}

// Each key sends the same identifier as its menu item, so the command is decoded the same way
// whether it comes from a key or a click. Every identifier is at most 1018, so the WORD cast loses
// nothing. The list's own keys (F2, Shift+F10) are not here; MainWindow checks them before these.
HACCEL CreateMainAccelerators() {
  ACCEL keys[] = {
      {FVIRTKEY, VK_F6, static_cast<WORD>(CommandId(Command::kAttach))},
      {FVIRTKEY, VK_F7, static_cast<WORD>(CommandId(Command::kDetach))},
      {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(CommandId(Command::kOpen))},
      {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(CommandId(Command::kSave))},
      {FVIRTKEY | FCONTROL, 'F', static_cast<WORD>(CommandId(Command::kFind))},
      {FVIRTKEY | FCONTROL, 'M', static_cast<WORD>(CommandId(Command::kOnlyChanged))},
      {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(CommandId(Command::kUndo))},
      {FVIRTKEY | FCONTROL, 'Y', static_cast<WORD>(CommandId(Command::kRedo))},
      {FVIRTKEY | FCONTROL | FSHIFT, 'Z', static_cast<WORD>(CommandId(Command::kRedo))},
      {FVIRTKEY, VK_F5, static_cast<WORD>(CommandId(Command::kRefresh))},
  };
  // CreateAcceleratorTableW copies the entries, so the local array can go out of scope once the
  // table is created.
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

}  // namespace tarnwick::win32
