#include "gamelink/coordinate_repair.hpp"

#include <cstdlib>

#include "process/game_link.hpp"
#include "process/primitives.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

constexpr int kRepairPeriod = 1000;

// Where the game keeps its battlefield table and its state, as found in the
// game's release 1.001: the table behind 0x032A9F24 (+0x14, +0x8, +0x4), the
// state word behind 0x032A9F14 (+0xB0), which holds 900000 during a battle.
constexpr std::string_view kTableRoot = "32a9f24";
constexpr std::string_view kStateRoot = "32A9F14";
constexpr std::int32_t kBattleState = 900000;
// Records 8..13 are checked against record 0.
constexpr int kFirstCheckedRecord = 8;
constexpr int kCheckedRecords = 6;
constexpr std::int64_t kRepairThreshold = 1000000;

TargetAddress FieldAddress(std::string_view baseText, const CoordinateField& field) {
  return static_cast<TargetAddress>(ParseHexText(baseText)) +
         static_cast<TargetAddress>(ParseHexText(field.offsetHex));
}

bool IsIntField(const CoordinateField& field) { return field.typeName == "int"; }

// Copies one axis's words from the reference record to record `record`,
// word by word, each read just before it is written. A word that cannot be
// read is not written: the record keeps its own.
void CopyAxis(ProcessLink& game, const std::string& reference, const std::string& record,
              const std::vector<CoordinateField>& fields) {
  for (const CoordinateField& field : fields) {
    const std::optional<std::int32_t> word = TryReadField(game, reference, field);
    if (word) WriteField(game, record, field, *word);
  }
}

// True if both words were read and lie more than the threshold apart.
bool Drifted(std::optional<std::int32_t> reference, std::optional<std::int32_t> value) {
  if (!reference || !value) return false;
  return std::llabs(static_cast<std::int64_t>(*reference) - *value) > kRepairThreshold;
}

}  // namespace

std::int32_t ReadPointerChain(ProcessLink& link, std::string_view baseText,
                              std::initializer_list<std::string_view> offsetTexts) {
  std::int32_t value =
      ReadDword(link, static_cast<TargetAddress>(ParseDigitsInRadix(baseText, 16)));
  for (std::string_view offset : offsetTexts) {
    const TargetAddress next = static_cast<TargetAddress>(value) +
                               static_cast<TargetAddress>(ParseDigitsInRadix(offset, 16));
    value = ReadDword(link, next);
  }
  return value;
}

std::optional<std::int32_t> TryReadField(ProcessLink& link, std::string_view baseText,
                                         const CoordinateField& field) {
  if (!IsIntField(field)) return std::nullopt;
  return TryReadDword(link, FieldAddress(baseText, field));
}

std::int32_t ReadField(ProcessLink& link, std::string_view baseText, const CoordinateField& field) {
  return TryReadField(link, baseText, field).value_or(-1);
}

std::int32_t WriteField(ProcessLink& link, std::string_view baseText, const CoordinateField& field,
                        std::int32_t value) {
  if (!IsIntField(field)) return 0;
  return WriteDword(link, FieldAddress(baseText, field), value);
}

Outcome ToggleCoordinateRepair(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kLive) {
    return Outcome::Failed(TextId::kMsgNotAttached, {},
                           NoProcessStatus());
  }
  const bool on = !app.commandStates.repairOn;
  SetRepairOn(app, on);
  app.view.SetTimerPeriod(TimerId::kRepair, on ? kRepairPeriod : 0);
  return Outcome::Done();
}

RepairReport RepairTick(App& app) {
  RepairReport report;
  if (!app.commandStates.repairOn) {
    app.view.SetTimerPeriod(TimerId::kRepair, 0);
    return report;
  }
  // The process of the last attach. Once it has gone every read of the chain
  // would fail and the chain would end in -1; the one check says so sooner.
  ProcessLink& game = GameLink(app);
  // Whether the game has gone; then it has nothing left to repair, and the
  // repair stops and its check mark goes rather than ticking on.
  auto gone = [&](const Status& running) {
    report.gameGone = running.code() == Status::Code::kProcessGone || running.code() == Status::Code::kNoProcess;
    if (report.gameGone) {
      SetRepairOn(app, false);
      app.view.SetTimerPeriod(TimerId::kRepair, 0);
    }
    return report.gameGone;
  };
  if (const Status running = game.Check(); !running.ok()) {
    app.unitBaseHex = FormatHex(-1);
    gone(running);
    return report;
  }
  const std::int32_t table = ReadPointerChain(game, kTableRoot, {"14", "8", "4"});
  app.unitBaseHex = FormatHex(table);
  // A chain that breaks may be a game that ended during this tick, which is
  // not a game out of battle: asked again, it says which.
  if (app.unitBaseHex == "FFFFFFFF") {
    gone(game.Check());
    return report;
  }
  if (ReadPointerChain(game, kStateRoot, {"b0"}) != kBattleState) {
    gone(game.Check());
    return report;
  }

  const UnitCoordinateLayout& layout = app.unitCoordinateLayout;
  if (layout.firstAxisFields.empty() || layout.secondAxisFields.empty()) return report;
  report.examined = true;
  const auto base = static_cast<TargetAddress>(ParseHexText(app.unitBaseHex));
  const auto stride = static_cast<TargetAddress>(ParseHexText(app.unitStrideHex));
  for (int i = 0; i < kCheckedRecords; ++i) {
    const std::string record =
        FormatHex(static_cast<std::int32_t>(base + stride * static_cast<TargetAddress>(kFirstCheckedRecord + i)));
    // The presence word is record 0's, read anew for every record; a word
    // that cannot be read skips the record like a 0.
    const std::optional<std::int32_t> present =
        TryReadField(game, app.unitBaseHex, layout.presenceField);
    if (!present || *present == 0) continue;
    const CoordinateField& x = layout.firstAxisFields.front();
    const CoordinateField& y = layout.secondAxisFields.front();
    const auto x0 = TryReadField(game, app.unitBaseHex, x);
    const auto y0 = TryReadField(game, app.unitBaseHex, y);
    const auto xr = TryReadField(game, record, x);
    const auto yr = TryReadField(game, record, y);
    RepairReport::Record repaired{kFirstCheckedRecord + i, Drifted(x0, xr), Drifted(y0, yr)};
    if (repaired.firstAxis) CopyAxis(game, app.unitBaseHex, record, layout.firstAxisFields);
    if (repaired.secondAxis) CopyAxis(game, app.unitBaseHex, record, layout.secondAxisFields);
    if (repaired.firstAxis || repaired.secondAxis) report.repaired.push_back(repaired);
  }
  return report;
}

}  // namespace tarnwick
