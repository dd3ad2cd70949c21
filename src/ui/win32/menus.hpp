// The main window's menu bar, the list's pop-up menu and the keyboard
// accelerators, built from the program's texts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/command.hpp"

namespace tarnwick::win32 {

// The WM_COMMAND identifier of a menu item.
UINT CommandId(Command command);
// The menu item of a WM_COMMAND identifier; nullopt for any other identifier.
std::optional<Command> CommandFromId(UINT id);

// The text a menu item of `command` shows for the core's text `gbk`: the
// text, then the item's shortcut after a tab where it has one.
std::wstring CommandItemText(Command command, std::string_view gbk);

// The menu bar: "文件" and "其他修改", then "编辑" ("撤销", "重做", a
// separator, find, "只看修改", a separator, "刷新"), "参数集" (export, import,
// a separator, the two comparisons) and "帮助", every item enabled and
// unchecked.
HMENU CreateMainMenu();
// "Adjustparm修改菜单": the pop-up of the list (a menu with one submenu, which
// is what TrackPopupMenu shows).
HMENU CreateListPopupMenu();
// F6, F7, Ctrl+O, Ctrl+S, Ctrl+F, Ctrl+M, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
// The caller destroys the table.
HACCEL CreateMainAccelerators();

}  // namespace tarnwick::win32
