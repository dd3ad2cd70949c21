// What the program can tell a player whose Wine prefix draws the menus and
// the message boxes in a font without Chinese characters.
//
// Wine draws menus in the system's menu font and dialogs in "MS Shell Dlg";
// a fresh prefix maps both to Tahoma, which has no Chinese characters, and
// links into it only fonts a Linux machine lacks (MS UI Gothic, SimSun,
// Gulim, PMingLiU), so every Chinese character of those shows as a box. The
// program draws its own list, labels and dialogs in a face it picks, and its
// message boxes adopt that face where needed (message_box.hpp), but the
// menus can only be mended in the prefix: its font settings are global and
// read when a process starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::win32 {

// True when the program runs under Wine rather than Windows.
bool RunningUnderWine();

// The installed face that draws Chinese among those the program prefers for
// its interface; empty when none does.
std::wstring ChineseCapableFace();

// What the player should be told when `menuFont` cannot draw `menuTexts`:
// with `chineseFace` (a face that can), the one command that makes Wine
// link that face into the menu and dialog fonts of the prefix at
// `winePrefix` (empty: Wine's default prefix); without one, to install a
// Chinese font. nullopt when the menus are readable.
std::optional<std::wstring> WineFontAdvice(HFONT menuFont, std::wstring_view menuTexts,
                                           const std::wstring& chineseFace,
                                           const std::wstring& winePrefix);

// Under Wine, shows the advice of WineFontAdvice for the menu font, if any,
// in a message box owned by `window`. Does nothing on Windows.
void AdviseOnWineFonts(HWND window);

// The command of WineFontAdvice: a Wine font replacement that gives SimSun,
// which Wine links into Tahoma, the glyphs of `chineseFace`.
std::wstring WineFontCommand(const std::wstring& chineseFace, const std::wstring& winePrefix);

}  // namespace tarnwick::win32
