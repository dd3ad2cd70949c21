// The fonts of the windows, chosen once per run among those installed.
#pragma once

#include <windows.h>

#include <string>

namespace tarnwick::win32 {

// An owned GDI font; deleted with the object.
class Font {
 public:
  Font() = default;
  explicit Font(HFONT font) : font_(font) {}
  ~Font() { Reset(); }
  Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  HFONT get() const { return font_; }
  void Reset();

 private:
  HFONT font_ = nullptr;
};

// The face of labels, buttons and boxes: one that has the Chinese
// characters, so the texts read right whatever the system's language.
const std::wstring& UiFontFace();

// The face of the parameter list: fixed pitch, with every GBK double-byte
// character exactly as wide as two single-byte ones, so that the blanks of a
// row line the values up. Empty when the system has none (the UI face is
// used then, and the values do not line up).
const std::wstring& ListFontFace();

// The fonts at `dpi`.
Font CreateUiFont(int dpi);
Font CreateListFont(int dpi);

// Sets `font` on `window` and all its children.
void SetFontOnTree(HWND window, HFONT font);

}  // namespace tarnwick::win32
