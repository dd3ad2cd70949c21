/*
 * Builds the App with the program's fixed defaults: the game's name, its one parameter layout, the
 * coordinate repair's layout and stride, the open-file dialog's filter and the stock image
 * settings. It also starts and ends a session. Enabled commands and the repair flag are changed
 * only through SetCommandEnabled and SetRepairOn. Each records the new value in commandStates and
 * has the View render it, so the recorded state and what the View shows stay in step.
 */
#include "shell/app.hpp"

#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/stock_image_data.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The hover timer's period, which StartSession's description gives as 500 ms.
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

// Every coordinate field here is read as an int at a hexadecimal offset; the first member stays
// empty.
CoordinateField IntField(const char* offsetHex) { return {"", offsetHex, "int"}; }

// A battlefield record's presence word and its five coordinate pairs; the
// first pair is the one compared with the reference record.
UnitCoordinateLayout DefaultUnitCoordinateLayout() {
  UnitCoordinateLayout layout;
  layout.presenceField = IntField("c");
  // The two offset lists pair up by position, "40" with "44", "38" with "3c" and so on, each
  // second-axis offset 4 above its first-axis one.
  for (const char* offset : {"40", "38", "5c", "64", "28"}) {
    layout.firstAxisFields.push_back(IntField(offset));
  }
  for (const char* offset : {"44", "3c", "60", "68", "2c"}) {
    layout.secondAxisFields.push_back(IntField(offset));
  }
  return layout;
}

// Command values index commandStates.enabled directly, so every command must lie below
// kCommandCount.
std::size_t Index(Command command) { return static_cast<std::size_t>(command); }

}  // namespace

// The settings path is built from this->programDirectory, the member, because the parameter has
// already been moved from; members are initialised in declaration order, and programDirectory
// comes before settingsPath.
App::App(View& view, ProcessMemory& memory, std::string programDirectory, std::string settingsPath)
    : view(view),
      memory(memory),
      programDirectory(std::move(programDirectory)),
      settingsPath(settingsPath.empty() ? SettingsPath(this->programDirectory)
                                        : std::move(settingsPath)) {
  gameTarget.processName = Text(TextId::kGameProcessName);
  gameTarget.layouts.assign(1, DefaultParameterLayout());
  unitCoordinateLayout = DefaultUnitCoordinateLayout();
  // The stride is kept as hexadecimal text, like the layout's addresses.
  unitStrideHex = "658";
  openFileDialog.filterDescription = Text(TextId::kOpenFilterDescription);
  openFileDialog.filterPattern = Text(TextId::kOpenFilterPattern);
  stockImage.expectedDigest = std::string(ShippedStockImageDigest());
  stockImage.builtIn = std::string(BuiltInStockImage());
}

std::string AppSettingsPath(const App& app) { return app.settingsPath; }

void StartSession(App& app) {
  const std::string remembered =
      ReadProfileString(AppSettingsPath(app), Text(TextId::kSettingsSectionBase),
                        Text(TextId::kSettingsKeyDirectory));
  // An empty remembered directory leaves the dialog's initial directory unchanged.
  if (!remembered.empty()) app.openFileDialog.initialDirectory = remembered;
  // Every command goes through SetCommandEnabled, so the View renders each one, not only the
  // disabled ones.
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<Command>(i);
    // Finding, "只看修改", "刷新" and the parameter sets need rows, which only a source gives;
    // undo and redo need a step, which only an edit gives.
    SetCommandEnabled(app, command,
                      command != Command::kDetach && command != Command::kSave &&
                          command != Command::kFind && command != Command::kOnlyChanged &&
                          command != Command::kRefresh && command != Command::kUndo &&
                          command != Command::kRedo && command != Command::kExportSet &&
                          command != Command::kImportSet && command != Command::kCompareFile &&
                          command != Command::kCompareStock);
  }
  SetRepairOn(app, false);
  app.view.SetTimerPeriod(TimerId::kHover, kHoverTimerPeriod);
  // A period of 0 leaves the repair timer stopped.
  app.view.SetTimerPeriod(TimerId::kRepair, 0);
}

void EndSession(App& app) {
  // Both open-file slots are closed; nothing else of the session is reset here.
  app.openFileSlots.parameterFile.Close();
  app.openFileSlots.stockCopy.Close();
}

bool IsCommandEnabled(const App& app, Command command) {
  return app.commandStates.enabled[Index(command)];
}

void SetCommandEnabled(App& app, Command command, bool enabled) {
  app.commandStates.enabled[Index(command)] = enabled;
  app.view.RenderCommandEnabled(command, enabled);
}

void SetRepairOn(App& app, bool on) {
  app.commandStates.repairOn = on;
  app.view.RenderRepairChecked(on);
}

}  // namespace tarnwick
