// "关于 Tarnwick": what the program tells of itself in its windows.
#pragma once

#include <string>
#include <string_view>

#include "shell/app.hpp"
#include "shell/outcome.hpp"

namespace tarnwick {

// The text of "关于 Tarnwick" (GBK): the version, the commit when known,
// where the settings file is looked for (and, when it is missing, that it
// is), and the licence in full.
std::string AboutText(const App& app);

// `licence` with each paragraph's hard-wrapped lines joined into one, so
// that a message box wraps it to its own width; paragraphs stay apart.
std::string UnwrapParagraphs(std::string_view licence);

// The licence's copyright line ("Copyright (c) YEAR HOLDERS"); empty if it
// has none.
std::string_view CopyrightLine();

// What `--version` prints (UTF-8): `programName` and the version on the
// first line, as help2man and scripts read it, then the commit when known,
// the copyright line and the licence's name; no final line end.
std::string VersionText(std::string_view programName);

// For --help (UTF-8): the settings file that a program with this
// `programDirectory` (GBK) reads, on a line of its own indented by two
// spaces, and a line more when it is missing now; each line after a "\n".
std::string SettingsFileHelp(const std::string& programDirectory);

// The command "关于 Tarnwick": shows AboutText in the View's about box.
// Always done.
Outcome ShowAboutBox(App& app);

}  // namespace tarnwick
