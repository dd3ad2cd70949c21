// Switching the list's source to and from the running game.
#pragma once

#include "listedit/save.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// "Attch to San12     ": from no source (otherwise refused). Finds the game,
// links the App to it (replacing the link of any earlier attach, even when
// no game is found), reads its 468 live parameters in one transfer through
// that link and lists them: single 6 (row 0), then pairs 1..467. Fails with
// "游戏尚未运行" when the game is not running, or with "无法读取游戏内存：" and
// the reason when its memory cannot be read, and then stays without a
// source. In live mode, once the attached game has exited, it is RereadGame,
// which attaches to the game's next run keeping the pending edits.
Outcome AttachGame(App& app);

// "刷新" in live mode (otherwise refused): reads the live table again in one
// transfer and lists it, the pending edits staying pending and shown over
// the fresh values; the rows the game changed since the last read are
// marked, and the status line says how many ("游戏中有 N 项已变"). When the
// attached game has exited, its next run is found and linked first (the
// table's addresses are those of every run); while it does not run, the
// list and its pending edits stay as they are and it fails, saying so.
Outcome RereadGame(App& app);

// "Dettach from San12": back to no source from either mode, discarding
// pending edits, the list, both tables, and closing the open files. The
// coordinate repair, if on, keeps ticking.
Outcome DetachSource(App& app);

// Writes pending edits into the attached game, each value as one 4-byte
// transfer at its address through the App's link to the game.
class GameEditWriter final : public PendingEditWriter {
 public:
  explicit GameEditWriter(App& app) : app_(app) {}
  Outcome Begin() override { return Outcome::Done(); }
  Status Write(const ParameterEntry& edit) override;
  Status Finish() override { return Status::OK(); }

 private:
  App& app_;
};

}  // namespace tarnwick
