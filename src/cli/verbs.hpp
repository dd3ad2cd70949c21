// The command line's commands, each over the same core as the windows: it
// loads its source through the controller, changes values only as the edit
// dialog, "恢复原版数据" and "保存修改" do, and returns its exit code.
// Data goes to stdout, messages to stderr.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/session.hpp"

namespace tarnwick::cli {

enum class ListFormat { kText, kCsv, kJson };
// get's output: parameter set lines, the bare values one a line, or JSON.
enum class GetFormat { kSet, kValue, kJson };

// What a comparison is made against: another parameter file, or the stock
// values.
struct Against {
  std::optional<std::string> file;  // UTF-8
  bool stock = false;
};

// Which parameters "list" prints: those that contain `match` (as the find
// box matches), and with `changed` only those that differ from stock.
struct ListChoice {
  std::optional<std::string> match;  // UTF-8
  bool changed = false;
};

int ListVerb(const CliContext& context, const Source& source, ListFormat format,
             const ListChoice& choice = {});
// How a command that changes values may write them.
struct WriteOptions {
  // Show what would be written; write nothing.
  bool dryRun = false;
  // Write values past the end of a short file, growing it.
  bool force = false;
  // apply to the game: refuse a set that names parameters the game does not
  // hold, instead of skipping them.
  bool strict = false;
  // Print what was written (or, dry, would be) as one JSON object instead of
  // lines; the messages on stderr stay as they are.
  bool json = false;
};

int GetVerb(const CliContext& context, const Source& source, const std::vector<std::string>& keys,
            GetFormat format);
int SetVerb(const CliContext& context, const Source& source,
            const std::vector<std::string>& assignments, const WriteOptions& options);
// With `exitCode`, a diff that finds differences exits with kExitDiffers.
int DiffVerb(const CliContext& context, const Source& source, const Against& against, bool json,
             bool exitCode);
// With `json`, the parameters as get --json prints them instead of a set.
int ExportVerb(const CliContext& context, const Source& source, const Against& changedFrom, bool json);
// `setPath` "-" reads the set from standard input.
int ApplyVerb(const CliContext& context, const Source& source, const std::string& setPath,
              const WriteOptions& options);
int RestoreVerb(const CliContext& context, const Source& source,
                const std::vector<std::string>& keys, bool all, const WriteOptions& options);
// Runs the coordinate repair on the game: one tick with `once`, else until
// interrupted, ticking every `intervalMs` (the repair's own period when unset).
// When the game exits (or restarts: a new process is another game) the repair
// stops with kExitGame; with `follow` it waits for the game and attaches again.
int RepairVerb(const CliContext& context, std::optional<int> intervalMs, bool once, bool follow);

struct MemoryItemsRequest {
  std::optional<std::string> troopCap;
  std::optional<std::string> troopCapCorrection;
  std::optional<std::string> woundedRate;
  // Print what the boxes would hold when applied; apply nothing.
  bool dryRun = false;
  // Print the items as one JSON object.
  bool json = false;
};
int ItemsVerb(const CliContext& context, const MemoryItemsRequest& request);

}  // namespace tarnwick::cli
