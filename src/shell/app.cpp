#include "shell/app.hpp"

#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/stock_image_data.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

constexpr int kHoverTimerPeriod = 500;

// The one parameter layout: game release 1.001. The addresses are kept as the
// hexadecimal texts they are known by.
ParameterLayout DefaultParameterLayout() {
  ParameterLayout layout;
  layout.versionLabel = " 1.001";
  layout.fileTableOffset = 8;
  layout.liveAnchorAddress = ParseHexText("035F9BF0");
  layout.singleCount = 6;
  layout.pairCount = 467;
  layout.fileBaseAddress = ParseHexText("035F9BD4");
  return layout;
}

CoordinateField IntField(const char* offsetHex) { return {"", offsetHex, "int"}; }

// A battlefield record's presence word and its five coordinate pairs; the
// first pair is the one compared with the reference record.
UnitCoordinateLayout DefaultUnitCoordinateLayout() {
  UnitCoordinateLayout layout;
  layout.presenceField = IntField("c");
  for (const char* offset : {"40", "38", "5c", "64", "28"}) {
    layout.firstAxisFields.push_back(IntField(offset));
  }
  for (const char* offset : {"44", "3c", "60", "68", "2c"}) {
    layout.secondAxisFields.push_back(IntField(offset));
  }
  return layout;
}

}  // namespace

App::App(View& view, ProcessMemory& memory, std::string programDirectory)
    : view(view), memory(memory), programDirectory(std::move(programDirectory)) {
  // Every record starts in its initial state; the one layout is all zero
  // until the main window is created.
  gameTarget.layouts.resize(1);
  stockImage.expectedDigest = std::string(ShippedStockImageDigest());
  stockImage.builtIn = std::string(BuiltInStockImage());
}

std::string AppSettingsPath(const App& app) { return SettingsPath(app.programDirectory); }

void OnMainWindowCreated(App& app) {
  app.openFileDialog.filterDescription = Text(TextId::kOpenFilterDescription);
  app.openFileDialog.filterPattern = Text(TextId::kOpenFilterPattern);
  app.view.EnableMenuItem(MenuCommand::kDetach, false);
  app.view.EnableMenuItem(MenuCommand::kSave, false);
  app.gameTarget.processName = Text(TextId::kGameProcessName);
  const std::string remembered =
      ReadProfileString(AppSettingsPath(app), Text(TextId::kSettingsSectionBase),
                        Text(TextId::kSettingsKeyDirectory));
  if (!remembered.empty()) app.openFileDialog.initialDirectory = remembered;
  app.gameTarget.layouts.assign(1, DefaultParameterLayout());
  app.openFileSlots = OpenFileSlots();
  app.unitCoordinateLayout = DefaultUnitCoordinateLayout();
  app.unitStrideHex = "658";
  app.view.SetTimerPeriod(TimerId::kHover, kHoverTimerPeriod);
  app.view.SetTimerPeriod(TimerId::kRepair, 0);
}

void OnMainWindowDestroyed(App& app) {
  app.openFileSlots.parameterFile.Close();
  app.openFileSlots.stockCopy.Close();
}

}  // namespace tarnwick
