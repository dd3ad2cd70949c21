// What the program tells of itself in "关于 Tarnwick" and --version. The
// definitions are generated at configure time (cmake/BuildInfo.cmake).
#pragma once

#include <string_view>

namespace tarnwick {

// The release, as "MAJOR.MINOR.PATCH".
std::string_view ProgramVersion();

// The commit the program was built from, as `git describe` names it (an
// abbreviated hash, "-dirty" after it when the tree had uncommitted
// changes); empty when the source tree had no git.
std::string_view BuildCommit();

// The licence's full text (LICENSE), ASCII.
std::string_view LicenceText();

}  // namespace tarnwick
