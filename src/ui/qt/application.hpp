// What the Linux window sets up once for the whole application, before its
// first window: Chinese glyph forms and Qt's own texts in Chinese.
#pragma once

namespace tarnwick::qt {

// Makes the application's font draw Chinese with the mainland's glyph forms
// (UseSimplifiedChineseFaces) and loads Qt's own Simplified Chinese texts
// (the file dialog, the standard buttons, the text boxes' context menus)
// from Debian's qt6-translations-l10n, whatever the desktop's language, as
// the program itself speaks Chinese. Missing translations leave Qt's
// English. REQUIRES: a QApplication exists; called once.
void SetUpApplication();

}  // namespace tarnwick::qt
