// The game's stock parameter values, and "恢复原版数据", which gives the
// selected rows those values back.
//
// The stock image is only ever taken from a copy that proves itself by the
// stock file's SHA-256, in this order: the image built into the program; the
// copy "AdjustParm.dat.bak1001" beside the program; none. A copy is learned
// from the player's own game: when an opened AdjustParam.dat, or the
// "AdjustParam.dat.bak" beside it, is the stock file, it is written out as
// that copy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// The path of the stock copy beside the program.
std::string StockCopyPath(const App& app);

// True if `bytes` are the stock image, by app.stockImage.expectedDigest.
bool IsStockImage(const App& app, std::string_view bytes);

// The verified stock image, or nullopt when none can be found.
std::optional<std::string> FindStockImage(const App& app);

// Learns the stock image from the parameter file at `path` and from the
// backup beside it, unless a verified copy already stands beside the
// program. Silent: it only ever adds the copy. Without
// app.fileAccess.writeStockCopy the image is kept in app.stockImage.builtIn
// for this session instead, and nothing is written.
void LearnStockImage(App& app, const std::string& path);

// "恢复原版数据" with the rows selected then (ascending): writes the stock copy
// beside the program, loads it, and gives every selected row its stock value
// as a pending edit: the stock table's entry that the row lists in the
// current mode, at the row's location (in live mode the entry's file offset
// plus the file image's game address). Without a verified stock image it
// fails with "未找到原版参数文件：请先打开一次未修改过的AdjustParam.dat" and
// changes nothing.
Outcome RestoreStockValues(App& app, const std::vector<int>& selectedRows);

}  // namespace tarnwick
