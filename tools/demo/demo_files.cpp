/*
 * Builds the demo folder's two files: a GBK settings text that names every catalogue entry, and a
 * parameter image of made-up values. WriteDemoFolder writes both under the given folder.
 */
#include "demo/demo_files.hpp"

#include "shell/gbk_convert.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "shell/byte_order.hpp"

namespace tarnwick::demo {
namespace {

// Six singles and 467 pairs, 473 parameters in all; the catalogue numbers the pairs after the
// singles, so pair 1 is parameter 7.
constexpr int kSingles = 6;
constexpr int kPairs = 467;

// Source texts are UTF-8; every text written is GBK.
std::string Gbk(std::string_view utf8) { return Utf8ToGbkLossy(utf8); }

// "key=示例参数N//示例参数N的说明（键 key）": parameter N in the list's order.
std::string CatalogueLine(const std::string& key, int number) {
  const std::string name = Gbk("示例参数") + std::to_string(number);
  // The key and the digits are joined unconverted; only the Chinese pieces pass through Gbk.
  return key + "=" + name + "//" + name + Gbk("的说明（键 ") + key + Gbk("）") + "\r\n";
}

}  // namespace

std::string DemoSettingsComment() {
  return Gbk("; 演示数据：以下参数名称和说明都是虚构的示例，不是游戏的数据。");
}

std::string DemoSettingsFile(std::string_view gameDirectory) {
  std::string file = DemoSettingsComment() + "\r\n";
  file += "[" + Text(TextId::kSettingsSectionBase) + "]\r\n";
  file += Text(TextId::kSettingsKeyDirectory) + "=" + std::string(gameDirectory) + "\r\n";
  file += "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n";
  for (int i = 1; i <= kSingles; ++i) file += CatalogueLine(SingleCatalogueKey(i), i);
  for (int j = 1; j <= kPairs; ++j) file += CatalogueLine(PairCatalogueKey(j), kSingles + j);
  return file;
}

std::string DemoParameterFile() {
  std::string image = "DEMO";
  auto append = [&image](std::int32_t value) {
    const auto bytes = LittleEndianBytes(value);
    image.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  // The 0 completes the 8-byte header after "DEMO"; the whole image is 8 + 6 × 4 + 467 × 8 = 3,768
  // bytes.
  append(0);
  for (int i = 1; i <= kSingles; ++i) append(100 * i);
  for (int j = 1; j <= kPairs; ++j) {
    append(j);
    // For example, pair 8 is stored as 8 and then 81.
    append(10 * j + j % 7);
  }
  return image;
}

Status WriteDemoFolder(const std::string& folder) {
  const std::string gameFolder = JoinPath(folder, "game");
  const std::string parameterPath = JoinPath(gameFolder, "AdjustParam.dat");
  // The parameter file is written first; if that fails, the settings file is left untouched.
  const Status parameters = ReplaceFileContents(parameterPath, DemoParameterFile());
  if (!parameters.ok()) return Status::IoError(parameterPath + ": " + parameters.reason());
  const std::string settingsPath = SettingsPath(folder);
  const Status settings =
      ReplaceFileContents(settingsPath, DemoSettingsFile(gameFolder + PathSeparator()));
  if (!settings.ok()) return Status::IoError(settingsPath + ": " + settings.reason());
  return Status::OK();
}

}  // namespace tarnwick::demo
