#include "shell/about.hpp"

#include "shell/build_info.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

// The title goes unused here; only the text is shown, as a plain message.
void View::ShowAbout(const std::string&, const std::string& text) { ShowMessage(text); }

std::string UnwrapParagraphs(std::string_view licence) {
  std::string out;
  std::size_t pos = 0;
  bool pendingBreak = false;  // a line ended; whether a space or a blank line follows is open
  while (pos < licence.size()) {
    std::size_t end = licence.find('\n', pos);
    if (end == std::string_view::npos) end = licence.size();
    std::string_view line = licence.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    // A blank line ends a paragraph, and the two line ends are written only while a paragraph is
    // open, so a run of blank lines, or blank lines before any text, adds nothing more. For
    // example, "a\nb\n\nc" gives "a b\n\nc".
    if (line.empty()) {
      if (pendingBreak) out.append("\n\n");
      pendingBreak = false;
      continue;
    }
    if (pendingBreak) out.push_back(' ');
    out.append(line);
    pendingBreak = true;
  }
  // A licence ending in blank lines leaves no separator behind.
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string_view CopyrightLine() {
  const std::string_view licence = LicenceText();
  const std::size_t start = licence.find("Copyright");
  if (start == std::string_view::npos) return {};
  const std::size_t end = licence.find('\n', start);
  return licence.substr(start, end == std::string_view::npos ? end : end - start);
}

std::string AboutText(const App& app) {
  std::string text = FormatText(TextId::kAboutVersion, {ProgramVersion()});
  if (!BuildCommit().empty()) {
    text.append("\n").append(FormatText(TextId::kAboutCommit, {BuildCommit()}));
  }
  const std::string& settings = app.settingsPath;
  text.append("\n\n").append(FormatText(
      FileExists(settings) ? TextId::kAboutSettingsFile : TextId::kAboutSettingsMissing, {settings}));
  text.append("\n\n").append(Text(TextId::kAboutLicence)).append("\n\n");
  text.append(UnwrapParagraphs(LicenceText()));
  return text;
}

std::string VersionText(std::string_view programName) {
  std::string text = std::string(programName) + " " + std::string(ProgramVersion());
  if (!BuildCommit().empty()) text += "\ncommit " + std::string(BuildCommit());
  text += "\n" + std::string(CopyrightLine()) + "\nReleased under the MIT License.";
  return text;
}

std::string SettingsFileHelp(const std::string& programDirectory) {
  const std::string settings = SettingsPath(programDirectory);
  // The settings path is GBK and the help text is UTF-8, so the path is converted here.
  std::string help = "\n  " + GbkToUtf8Lossy(settings);
  if (!FileExists(settings)) help += "\n  (missing now: put your San12.ini there)";
  return help;
}

Outcome ShowAboutBox(App& app) {
  app.view.ShowAbout(Text(TextId::kMenuAbout), AboutText(app));
  return Outcome::Done();
}

}  // namespace tarnwick
