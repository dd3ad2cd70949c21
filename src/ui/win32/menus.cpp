#include "ui/win32/menus.hpp"

#include <string>

#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

struct CommandEntry {
  MenuCommand command;
  UINT id;
};

// Identifiers start above IDCANCEL and friends, so a stray dialog command can
// never be taken for a menu item.
constexpr CommandEntry kCommands[] = {
    {MenuCommand::kAttach, 1001},       {MenuCommand::kDetach, 1002},
    {MenuCommand::kOpen, 1003},         {MenuCommand::kSave, 1004},
    {MenuCommand::kMemoryItems, 1005},  {MenuCommand::kCoordinateRepair, 1006},
    {MenuCommand::kMultiEdit, 1007},    {MenuCommand::kRestoreStock, 1008},
};

// An item's text with its shortcut after a tab, as menus show them.
std::wstring ItemText(TextId text, const wchar_t* shortcut = nullptr) {
  std::wstring item = Wide(text);
  if (shortcut) item.append(L"\t").append(shortcut);
  return item;
}

void AppendItem(HMENU menu, MenuCommand command, const std::wstring& text) {
  AppendMenuW(menu, MF_STRING, CommandId(command), text.c_str());
}

}  // namespace

UINT CommandId(MenuCommand command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) return entry.id;
  }
  return 0;
}

std::optional<MenuCommand> CommandFromId(UINT id) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.id == id) return entry.command;
  }
  return std::nullopt;
}

HMENU CreateMainMenu() {
  HMENU file = CreatePopupMenu();
  AppendItem(file, MenuCommand::kAttach, ItemText(TextId::kMenuAttach, L"F6"));
  AppendItem(file, MenuCommand::kDetach, ItemText(TextId::kMenuDetach, L"F7"));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendItem(file, MenuCommand::kOpen, ItemText(TextId::kMenuOpen, L"Ctrl+O"));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendItem(file, MenuCommand::kSave, ItemText(TextId::kMenuSave, L"Ctrl+S"));

  HMENU other = CreatePopupMenu();
  AppendItem(other, MenuCommand::kMemoryItems, ItemText(TextId::kMenuMemoryItems));
  AppendItem(other, MenuCommand::kCoordinateRepair, ItemText(TextId::kMenuCoordinateRepair));

  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Wide(TextId::kMenuFile).c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(other), Wide(TextId::kMenuOther).c_str());
  return bar;
}

HMENU CreateListPopupMenu() {
  HMENU items = CreatePopupMenu();
  AppendItem(items, MenuCommand::kMultiEdit, ItemText(TextId::kMenuMultiEdit));
  AppendItem(items, MenuCommand::kRestoreStock, ItemText(TextId::kMenuRestoreStock));
  HMENU holder = CreateMenu();
  AppendMenuW(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(items),
              Wide(TextId::kMenuListPopup).c_str());
  return holder;
}

HACCEL CreateMainAccelerators() {
  ACCEL keys[] = {
      {FVIRTKEY, VK_F6, static_cast<WORD>(CommandId(MenuCommand::kAttach))},
      {FVIRTKEY, VK_F7, static_cast<WORD>(CommandId(MenuCommand::kDetach))},
      {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(CommandId(MenuCommand::kOpen))},
      {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(CommandId(MenuCommand::kSave))},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

}  // namespace tarnwick::win32
