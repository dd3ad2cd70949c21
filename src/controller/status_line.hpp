// The status line's texts, composed from the core's state; each window lays
// them out (see View::RenderStatusLine).
#pragma once

#include <string>

#include "shell/app.hpp"
#include "shell/outcome.hpp"
#include "shell/view.hpp"

namespace tarnwick {

// The status line as `app` stands: the source ("文件：PATH", "游戏：NAME（进程
// ID）", the same with "已退出" once the game was found ended, or
// "未打开数据源"), the pending edits ("待保存 N 项" / "无待保存修改"), the last
// save's result, the coordinate repair ("坐标修复：开/关", or still running
// after a detach), and the caption of the one selected row.
StatusLine ComposeStatusLine(const App& app);

// "保存失败：" with the failure's message on one line (its reason, when it has
// no message of its own).
std::string SaveFailureText(const Outcome& outcome);

}  // namespace tarnwick
