/*
 * Detects Wine through the ntdll export wine_get_version. When the system menu font cannot draw
 * the menus' own Chinese texts, a message box tells the player one of two things. If no face that
 * can draw Chinese is known, it says to install a Chinese font. Otherwise it gives one wine reg
 * add command that sets the SimSun replacement to such a face. ChineseCapableFace tests the
 * interface face by creating a 16-pixel font from it and checking that it draws a Chinese sample.
 * WineFontCommand quotes the face and the prefix for a POSIX shell.
 */
#include "ui/win32/wine_fonts.hpp"

#include "shell/system_texts.hpp"
#include "ui/win32/fonts.hpp"
#include "ui/win32/message_box.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

// A sample of the menus' Chinese characters.
constexpr wchar_t kChineseSample[] = L"\u6587\u4EF6\u4FEE\u6539";  // 文件修改

bool FaceDrawsChinese(const std::wstring& face) {
  if (face.empty()) return false;
  LOGFONTW wanted{};
  wanted.lfHeight = -16;
  wanted.lfCharSet = DEFAULT_CHARSET;
  // copy stops at LF_FACESIZE - 1 units, so the zero-filled array keeps its terminator; a longer
  // face is cut short.
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  Font font(CreateFontIndirectW(&wanted));
  return font.get() && FontDrawsText(font.get(), kChineseSample);
}

// `text` quoted for a POSIX shell.
std::wstring ShellQuoted(const std::wstring& text) {
  std::wstring quoted = L"'";
  for (wchar_t c : text) {
    if (c == L'\'') {
      // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped
      // quote and reopens: it's becomes 'it'\''s'.
      quoted += L"'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + L"'";
}

}  // namespace

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::wstring ChineseCapableFace() {
  const std::wstring& face = UiFontFace();
  return FaceDrawsChinese(face) ? face : std::wstring();
}

std::wstring WineFontCommand(const std::wstring& chineseFace, const std::wstring& winePrefix) {
  std::wstring command;
  if (!winePrefix.empty()) command = L"WINEPREFIX=" + ShellQuoted(winePrefix) + L" ";
  // A replacement only names an absent family, so fonts the prefix has stay
  // as they are; Wine reads it when a program starts.
  return command + L"wine reg add 'HKCU\\Software\\Wine\\Fonts\\Replacements' /v SimSun /t REG_SZ /d " +
         ShellQuoted(chineseFace) + L" /f";
}

std::optional<std::wstring> WineFontAdvice(HFONT menuFont, std::wstring_view menuTexts,
                                           const std::wstring& chineseFace,
                                           const std::wstring& winePrefix) {
  // No advice without a menu font to test, or when that font draws every menu text.
  if (!menuFont || FontDrawsText(menuFont, menuTexts)) return std::nullopt;
  if (chineseFace.empty()) return Wide(TextId::kMsgWineNoChineseFont);
  return Wide(TextId::kMsgWineMenuFont) + L"\n\n" + WineFontCommand(chineseFace, winePrefix);
}

void AdviseOnWineFonts(HWND window) {
  if (!RunningUnderWine()) return;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
  Font menuFont(CreateFontIndirectW(&metrics.lfMenuFont));
  std::wstring menuTexts;
  for (TextId id : {TextId::kMenuFile, TextId::kMenuOpen, TextId::kMenuSave, TextId::kMenuOther,
                    TextId::kMenuMemoryItems, TextId::kMenuCoordinateRepair,
                    TextId::kMenuMultiEdit, TextId::kMenuRestoreStock}) {
    menuTexts += Wide(id);
  }
  wchar_t prefix[4096] = {};
  const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, 4096);
  // A result of 4096 or more means the buffer was too small, because the call then returns the
  // size needed, and 0 means unset or empty; both fall back to Wine's default prefix.
  const std::wstring winePrefix = length > 0 && length < 4096 ? std::wstring(prefix, length) : L"";
  const std::optional<std::wstring> advice =
      WineFontAdvice(menuFont.get(), menuTexts, ChineseCapableFace(), winePrefix);
  if (advice) {
    ShowMessageBox(window, *advice, Wide(TextId::kMessageCaption), MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace tarnwick::win32
