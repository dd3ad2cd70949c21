#include "ui/win32/fonts.hpp"

#include <cwchar>
#include <set>

#include "ui/win32/dpi.hpp"

namespace tarnwick::win32 {
namespace {

// Character heights in pixels at 96 DPI.
constexpr int kUiFontHeight = 12;    // 9 points
constexpr int kListFontHeight = 14;  // 10.5 points: the Chinese names stay legible

// Preferred faces, best first: Windows' own, then those that Wine finds on a
// Linux machine. Noto Sans CJK comes before WenQuanYi Zen Hei, whose gasp
// table asks for unsmoothed, grid-fitted glyphs from 9 to 16 pixels per em:
// Wine obeys it, and the hinting then drops thin strokes, the minus sign
// among them. Noto's CFF outlines carry no gasp table and are smoothed at
// every size.
constexpr const wchar_t* kUiFaces[] = {L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun",
                                       L"Noto Sans CJK SC", L"WenQuanYi Zen Hei"};
constexpr const wchar_t* kListFaces[] = {L"NSimSun", L"SimHei", L"Noto Sans Mono CJK SC",
                                         L"WenQuanYi Zen Hei Mono"};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM sink) {
  auto* faces = reinterpret_cast<std::set<std::wstring>*>(sink);
  // Vertical variants ("@Face") are never wanted.
  if (font->lfFaceName[0] != L'@') faces->insert(font->lfFaceName);
  return 1;
}

// Every installed font family, by face name.
std::set<std::wstring> InstalledFaces() {
  std::set<std::wstring> faces;
  HDC screen = GetDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(screen, &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, screen);
  return faces;
}

HFONT MakeFont(const std::wstring& face, int pixelHeight, BYTE pitch) {
  LOGFONTW font{};
  font.lfHeight = -pixelHeight;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  font.lfPitchAndFamily = pitch;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

// True when `face` at `pixelHeight` draws ASCII at one width and a Chinese
// character at exactly twice that width, as measured, font linking included.
bool HasDoubleWidthChinese(const std::wstring& face, int pixelHeight = 16) {
  HFONT font = MakeFont(face, pixelHeight, FIXED_PITCH | FF_MODERN);
  if (!font) return false;
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  auto width = [&](const wchar_t* text) {
    SIZE size{};
    GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
    return size.cx;
  };
  const LONG narrow = width(L"i");
  const bool fits = narrow > 0 && width(L"W") == narrow && width(L"0") == narrow &&
                    width(L" ") == narrow && width(L"\u4E2D") == 2 * narrow &&
                    width(L"\u9F99") == 2 * narrow;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return fits;
}

// True when a family named `face` is installed; the system matches both its
// English and its localised name.
bool FaceInstalled(const wchar_t* face) {
  std::set<std::wstring> found;
  HDC screen = GetDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  EnumFontFamiliesExW(screen, &query, CollectFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return !found.empty();
}

}  // namespace

Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    Reset();
    font_ = other.font_;
    other.font_ = nullptr;
  }
  return *this;
}

void Font::Reset() {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

const std::wstring& UiFontFace() {
  static const std::wstring face = [] {
    for (const wchar_t* wanted : kUiFaces) {
      if (FaceInstalled(wanted)) return std::wstring(wanted);
    }
    // The system's message font; Windows links Chinese glyphs into it.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return std::wstring(metrics.lfMessageFont.lfFaceName);
  }();
  return face;
}

const std::wstring& ListFontFace() {
  static const std::wstring face = [] {
    for (const wchar_t* wanted : kListFaces) {
      if (FaceInstalled(wanted) && HasDoubleWidthChinese(wanted)) return std::wstring(wanted);
    }
    // Any other installed face that measures right.
    for (const std::wstring& candidate : InstalledFaces()) {
      if (HasDoubleWidthChinese(candidate)) return candidate;
    }
    return std::wstring();
  }();
  return face;
}

Font CreateUiFont(int dpi) {
  return Font(MakeFont(UiFontFace(), Scale(kUiFontHeight, dpi), DEFAULT_PITCH | FF_DONTCARE));
}

Font CreateListFont(int dpi) {
  const std::wstring& face = ListFontFace();
  if (face.empty()) return CreateUiFont(dpi);
  // At some sizes the half-width glyphs round to more than half a Chinese
  // one (21 pixels: 11 and 21); the nearest size that keeps 1:2 is taken.
  const int wanted = Scale(kListFontHeight, dpi);
  for (int delta : {0, -1, 1, -2, 2}) {
    if (wanted + delta > 0 && HasDoubleWidthChinese(face, wanted + delta)) {
      return Font(MakeFont(face, wanted + delta, FIXED_PITCH | FF_MODERN));
    }
  }
  return Font(MakeFont(face, wanted, FIXED_PITCH | FF_MODERN));
}

void SetFontOnTree(HWND window, HFONT font) {
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EnumChildWindows(
      window,
      [](HWND child, LPARAM value) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(value), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font));
}

}  // namespace tarnwick::win32
