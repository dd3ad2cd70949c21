/*
 * Turns an edit control into an integer box by subclassing it and tagging it with a window
 * property, both carrying a pointer to its range. Typed characters are filtered on WM_CHAR, the
 * text is normalised to the range after the default focus-loss handling, and the tag and subclass
 * are removed as the control is destroyed; IsIntegerBox reads only the tag.
 */
#include "ui/win32/integer_edit.hpp"

#include <commctrl.h>

#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x7A11;
constexpr wchar_t kCtrlA = 0x01;
// Marks a box as an integer box; GetWindowSubclass is not in every import
// library of comctl32.
constexpr wchar_t kMarker[] = L"TarnwickIntegerBox";

void Normalise(HWND edit, const IntegerBoxRange& range) {
  const std::wstring text = WindowText(edit);
  const std::wstring normalised = Wide(NormaliseIntegerBox(GbkLossy(text), range));
  // Setting the text only when it differs leaves an already normal box untouched.
  if (normalised != text) SetWindowTextW(edit, normalised.c_str());
}

LRESULT CALLBACK IntegerBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR, DWORD_PTR data) {
  const auto& range = *reinterpret_cast<const IntegerBoxRange*>(data);
  switch (message) {
    case WM_CHAR: {
      const wchar_t typed = static_cast<wchar_t>(wParam);
      // Single-line edit controls of older common controls ignore Ctrl+A.
      if (typed == kCtrlA) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
      }
      const bool control = typed < 0x20 || typed == 0x7F;
      // A non-control character that IsIntegerBoxCharacter rejects is swallowed; Backspace and the
      // Ctrl shortcuts pass through.
      if (!control && !IsIntegerBoxCharacter(static_cast<char32_t>(typed))) return 0;
      break;
    }
    case WM_KILLFOCUS: {
      // Default handling runs first, so the focus has left before the text is rewritten.
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      Normalise(edit, range);
      return result;
    }
    case WM_NCDESTROY:
      RemovePropW(edit, kMarker);
      RemoveWindowSubclass(edit, IntegerBoxProc, kSubclassId);
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void MakeIntegerBox(HWND edit, const IntegerBoxRange& range) {
  SetPropW(edit, kMarker, reinterpret_cast<HANDLE>(const_cast<IntegerBoxRange*>(&range)));
  SetWindowSubclass(edit, IntegerBoxProc, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(&range));
}

bool IsIntegerBox(HWND window) {
  return window && GetPropW(window, kMarker) != nullptr;
}

}  // namespace tarnwick::win32
