/*
 * Builds the benchmark's files in a temporary directory. It writes the synthetic parameter image
 * to game/AdjustParam.dat. It then writes a GBK settings file: filler sections that pad it to the
 * requested size, followed by the catalogue and the base section that holds the parameter file's
 * directory. FilesFor makes one such set per size and reuses it.
 */
#include "bench_files.hpp"

#include <map>
#include <memory>

#include "paramfile/parameter_file.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::bench {
namespace {

std::string Gbk(std::string_view utf8) { return Utf8ToGbkLossy(utf8); }

// A section of the kind that fills a player's San12.ini.
std::string FillerSection(int number) {
  const std::string n = std::to_string(number);
  return std::string("[") + Gbk("武将") + n + "]\r\n" + Gbk("姓名=张辽") + n + "\r\n" + Gbk("字=文远") +
         "\r\n" + Gbk("说明=魏国五子良将之一，威震逍遥津；") + n + "\r\n; " + Gbk("备注") +
         "\r\n\r\n";
}

std::string CatalogueLine(const std::string& key, int number) {
  const std::string n = std::to_string(number);
  return key + "=" + Gbk("参数") + n + " // " + Gbk("第") + n + Gbk("项参数的说明文字") + "\r\n";
}

}  // namespace

BenchFiles::BenchFiles(std::size_t settingsBytes) {
  const std::string gameDirectory = directory_.File("game");
  testing::MakeDirectory(gameDirectory);
  parameterFile_ = JoinPath(gameDirectory, "AdjustParam.dat");
  testing::WriteFileBytes(parameterFile_, testing::SyntheticParameterImage());

  std::string catalogue = "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n";
  // Six single keys numbered 1 to 6, then 467 pair keys numbered 7 to 473, which makes 473
  // catalogue lines.
  for (int i = 1; i <= 6; ++i) catalogue += CatalogueLine(SingleCatalogueKey(i), i);
  for (int j = 1; j <= 467; ++j) catalogue += CatalogueLine(PairCatalogueKey(j), 6 + j);
  const std::string base = "\r\n[" + Text(TextId::kSettingsSectionBase) + "]\r\n" +
                           Text(TextId::kSettingsKeyDirectory) + "=" +
                           DirectoryPart(parameterFile_) + "\r\n";
  std::string text;
  // Filler is added a whole section at a time while the total is below settingsBytes, so the file
  // ends at or a little past that size. If the catalogue and base section alone reach the size, no
  // filler is written.
  for (int number = 1; text.size() + catalogue.size() + base.size() < settingsBytes; ++number) {
    text += FillerSection(number);
  }
  testing::WriteFileBytes(settingsPath(), text + catalogue + base);
}

std::string BenchFiles::settingsPath() const { return SettingsPath(programDirectory()); }

const BenchFiles& FilesFor(std::size_t settingsBytes) {
  // The map owns each BenchFiles, so its temporary directory and the returned reference last until
  // the program ends.
  static std::map<std::size_t, std::unique_ptr<BenchFiles>> made;
  std::unique_ptr<BenchFiles>& files = made[settingsBytes];
  if (!files) files = std::make_unique<BenchFiles>(settingsBytes);
  return *files;
}

}  // namespace tarnwick::bench
