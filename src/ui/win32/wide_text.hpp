// The edge between the core's GBK texts and the W (UTF-16) Windows APIs.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/system_texts.hpp"

namespace tarnwick::win32 {

// `gbk` for display: bytes that are not GBK show as U+FFFD.
std::wstring Wide(std::string_view gbk);
// One of the program's own texts.
std::wstring Wide(TextId id);

// `wide` in GBK for display purposes; characters without a GBK form become "?".
std::string GbkLossy(std::wstring_view wide);

// `wide` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide);

// The whole text of a window.
std::wstring WindowText(HWND window);

}  // namespace tarnwick::win32
