/*
 * Builds two modal pixel dialogs for parameter sets. The export dialog offers three radio choices
 * and disables the ones the request marks as unavailable; it sets its optional answer only on OK.
 * The preview dialog lists the changes, all selected at first, and lists the problems only when
 * there are any. OK is enabled while at least one change is selected. On OK the answer holds,
 * sorted, the indices into preview.changes of the selected rows, read back from each row's item
 * parameter. Each Run function builds its dialog, runs it centred over the owner and returns the
 * dialog's answer field.
 */
#include "ui/win32/set_dialogs.hpp"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"
#include "ui/win32/pixel_dialog.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

// --- "导出参数集" ----------------------------------------------------------------

struct ExportOption {
  int id;
  ExportChoice choice;
  TextId text;
};
// Table order is the creation order, and so the Tab and arrow order; OnInitialised also goes
// through it in this order to find the option to check.
constexpr ExportOption kExportOptions[] = {
    {kExportAllId, ExportChoice::kAll, TextId::kExportAll},
    {kExportDifferFromStockId, ExportChoice::kDifferFromStock, TextId::kExportDifferFromStock},
    {kExportPendingId, ExportChoice::kPending, TextId::kExportPending},
};

class ExportChoiceDialog final : public PixelDialog {
 public:
  explicit ExportChoiceDialog(const ExportChoiceRequest& request) : request_(request) {}

  std::optional<ExportChoice> answer;

 protected:
  std::vector<ControlSpec> Controls() const override {
    std::vector<ControlSpec> controls;
    // The radios sit at y 16, 46 and 76, each 24 high, so the last one ends at 100, above the
    // buttons at 120.
    int top = 16;
    for (const ExportOption& option : kExportOptions) {
      // One group: the first button starts it and takes Tab, the arrow keys
      // move among the enabled ones.
      const DWORD group = option.id == kExportAllId ? WS_GROUP | WS_TABSTOP : 0;
      const DWORD disabled = Offered(option.choice) ? 0 : WS_DISABLED;
      controls.push_back({option.id, WC_BUTTONW, BS_AUTORADIOBUTTON | group | disabled, 0,
                          {24, top, 272, 24}, Wide(option.text)});
      top += 30;
    }
    // WS_GROUP here closes the radio group, so the arrow keys move only among the three options.
    controls.push_back({IDOK, WC_BUTTONW, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                        {24, 120, 96, 32}, Wide(TextId::kButtonOk)});
    controls.push_back({IDCANCEL, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0, {160, 120, 96, 32},
                        Wide(TextId::kButtonCancel)});
    return controls;
  }

  BOOL OnInitialised() override {
    // kAll comes first and is always offered, so it is the option checked and focused; FALSE is
    // returned because the focus is set here.
    for (const ExportOption& option : kExportOptions) {
      if (!Offered(option.choice)) continue;
      SendMessageW(Item(option.id), BM_SETCHECK, BST_CHECKED, 0);
      SetFocus(Item(option.id));
      return FALSE;
    }
    return TRUE;
  }

  void OnCommand(int id, int) override {
    // IDCANCEL never reaches this method, so answer stays empty on cancel; it also stays empty on
    // OK if no option is checked.
    if (id != IDOK) return;
    for (const ExportOption& option : kExportOptions) {
      if (SendMessageW(Item(option.id), BM_GETCHECK, 0, 0) == BST_CHECKED) answer = option.choice;
    }
    End(IDOK);
  }

 private:
  // kAll, and any value not listed in the switch, is always offered.
  bool Offered(ExportChoice choice) const {
    switch (choice) {
      case ExportChoice::kDifferFromStock:
        return request_.stockKnown;
      case ExportChoice::kPending:
        return request_.anyPending;
      case ExportChoice::kAll:
        break;
    }
    return true;
  }

  // A copy held by value, so the caller's request need not outlive the constructor.
  ExportChoiceRequest request_;
};

// --- The preview -----------------------------------------------------------------

// Places at 96 DPI. The list of changes is higher when there are no
// problems to list under it.
constexpr int kPreviewWidth = 720;
// With problems, 10 + 24 + 4 + 250 + 10 puts the problems label at 298, its list ends at 446 and
// the buttons span 456 to 488; without problems, the 300-high changes list puts the buttons at 348
// to 380.
constexpr int kPreviewHeight = 430;
constexpr int kPreviewHeightWithProblems = 540;
constexpr int kMargin = 12;
constexpr int kInnerWidth = 690;
constexpr int kLabelHeight = 24;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 32;

// A column of a list: heading, width at 96 DPI (0: the rest of the list's
// width) and alignment.
struct Column {
  std::wstring heading;
  int width;
  int format;
};

class SetPreviewDialog final : public PixelDialog {
 public:
  // The label texts are formatted once here with the counts, because Controls() is const and
  // returns them inside its specs. preview_ is a reference, so the SetPreview must outlive the
  // dialog, as it does in RunSetPreviewDialog.
  explicit SetPreviewDialog(const SetPreview& preview)
      : preview_(preview),
        changesText_(Wide(FormatText(TextId::kPreviewChanges,
                                     {FormatDecimal(static_cast<std::int64_t>(preview.changes.size()))}))),
        problemsText_(Wide(FormatText(TextId::kPreviewProblems,
                                      {FormatDecimal(static_cast<std::int64_t>(preview.problems.size()))}))) {}

  PreviewAnswer answer;

  // The frame height handed to RunCentred, chosen before the run starts.
  int height() const { return preview_.problems.empty() ? kPreviewHeight : kPreviewHeightWithProblems; }

 protected:
  std::vector<ControlSpec> Controls() const override {
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS;
    constexpr DWORD kList = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    const bool problems = !preview_.problems.empty();
    const int changesHeight = problems ? 250 : 300;
    int top = 10;
    // Each list is named by the label before it, as screen readers expect,
    // and carries that text itself.
    std::vector<ControlSpec> controls{
        {kPreviewChangesLabelId, WC_STATICW, kLabel, 0, {kMargin, top, kInnerWidth, kLabelHeight},
         changesText_},
        {kPreviewChangesListId, WC_LISTVIEWW, kList, WS_EX_CLIENTEDGE,
         {kMargin, top + kLabelHeight + 4, kInnerWidth, changesHeight}, changesText_},
    };
    top += kLabelHeight + 4 + changesHeight + 10;
    if (problems) {
      controls.push_back({kPreviewProblemsLabelId, WC_STATICW, kLabel, 0,
                          {kMargin, top, kInnerWidth, kLabelHeight}, problemsText_});
      controls.push_back({kPreviewProblemsListId, WC_LISTVIEWW, kList | LVS_SINGLESEL,
                          WS_EX_CLIENTEDGE, {kMargin, top + kLabelHeight + 4, kInnerWidth, 120},
                          problemsText_});
      top += kLabelHeight + 4 + 120 + 10;
    }
    const int right = kMargin + kInnerWidth;
    // right is 702, so Cancel spans 606 to 702 and OK spans 494 to 590, leaving 16 pixels between
    // them.
    controls.push_back({IDOK, WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                        {right - 2 * kButtonWidth - 16, top, kButtonWidth, kButtonHeight},
                        Wide(TextId::kButtonOk)});
    controls.push_back({IDCANCEL, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0,
                        {right - kButtonWidth, top, kButtonWidth, kButtonHeight},
                        Wide(TextId::kButtonCancel)});
    return controls;
  }

  BOOL OnInitialised() override {
    HWND changes = Item(kPreviewChangesListId);
    SetUpList(changes, ChangeColumns());
    // Inserting and selecting rows sends LVN_ITEMCHANGED; filling_ makes OnNotify ignore those,
    // and FollowSelection runs once below instead.
    filling_ = true;
    for (std::size_t i = 0; i < preview_.changes.size(); ++i) {
      const SetChange& change = preview_.changes[i];
      // Each row's item parameter is its index into preview.changes, which OnCommand reads back.
      AddRow(changes, static_cast<int>(i),
             {Wide(change.key), Wide(change.name), Wide(FormatDecimal(change.now)),
              Wide(FormatDecimal(change.wanted))});
    }
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    // Index -1 applies the state to every row, so all changes start selected.
    SendMessageW(changes, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
    // Only when there are rows is there a row 0 to focus.
    if (!preview_.changes.empty()) {
      LVITEMW focused{};
      focused.stateMask = LVIS_FOCUSED;
      focused.state = LVIS_FOCUSED;
      SendMessageW(changes, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focused));
    }
    filling_ = false;

    // Null when there are no problems, because that list is then never created.
    if (HWND problems = Item(kPreviewProblemsListId)) {
      SetUpList(problems, ProblemColumns());
      for (std::size_t i = 0; i < preview_.problems.size(); ++i) {
        const SetProblem& problem = preview_.problems[i];
        AddRow(problems, static_cast<int>(i),
               {Wide(FormatDecimal(problem.line)), Wide(problem.text), Wide(problem.reason)});
      }
    }
    // Needed here because the layout before OnInitialised ran while the lists had no columns, so
    // SizeColumnsOf returned early on the count check.
    SizeColumns(DpiForWindow(dialog()));
    FollowSelection();
    SetFocus(changes);
    return FALSE;
  }

  void OnCommand(int id, int) override {
    if (id != IDOK) return;
    answer.confirmed = true;
    HWND changes = Item(kPreviewChangesListId);
    int row = -1;
    // Starting from -1, each call returns the next selected row after row, and -1 after the last
    // one.
    while ((row = static_cast<int>(SendMessageW(changes, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = row;
      if (SendMessageW(changes, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        answer.chosen.push_back(static_cast<int>(item.lParam));
      }
    }
    // Sorted so the indices are ascending whatever order the rows were visited in.
    std::sort(answer.chosen.begin(), answer.chosen.end());
    End(IDOK);
  }

  void OnNotify(const NMHDR& header) override {
    // Only changes to the selection in the changes list, outside filling, reach FollowSelection;
    // focus and other state changes are ignored.
    if (header.idFrom != static_cast<UINT_PTR>(kPreviewChangesListId) || header.code != LVN_ITEMCHANGED || filling_) return;
    // LVN_ITEMCHANGED carries an NMLISTVIEW, whose first member is this header.
    const auto& changed = reinterpret_cast<const NMLISTVIEW&>(header);
    if ((changed.uChanged & LVIF_STATE) && ((changed.uNewState ^ changed.uOldState) & LVIS_SELECTED)) {
      FollowSelection();
    }
  }

  void OnLaidOut(int dpi) override { SizeColumns(dpi); }

 private:
  std::vector<Column> ChangeColumns() const {
    // The fixed columns take 90 + 260 + 130 = 480 at 96 DPI; the wanted column, headed by the
    // preview's own text, takes the rest.
    return {{Wide(TextId::kPreviewColumnKey), 90, LVCFMT_LEFT},
            {Wide(TextId::kPreviewColumnName), 260, LVCFMT_LEFT},
            {Wide(TextId::kPreviewColumnNow), 130, LVCFMT_RIGHT},
            {Wide(preview_.wantedColumn), 0, LVCFMT_RIGHT}};
  }

  static std::vector<Column> ProblemColumns() {
    return {{Wide(TextId::kPreviewColumnLine), 50, LVCFMT_LEFT},
            {Wide(TextId::kPreviewColumnText), 240, LVCFMT_LEFT},
            {Wide(TextId::kPreviewColumnReason), 0, LVCFMT_LEFT}};
  }

  static void SetUpList(HWND list, const std::vector<Column>& columns) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Copied because pszText is a non-const pointer.
      std::wstring heading = columns[i].heading;
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
      column.fmt = columns[i].format;
      column.pszText = heading.data();
      column.iSubItem = static_cast<int>(i);
      SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
  }

  // texts is taken by value so that its buffers can be handed out as non-const pszText.
  static void AddRow(HWND list, int index, std::vector<std::wstring> texts) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = texts[0].data();
    item.lParam = index;
    // index serves as both the position and the item parameter; a failed insert returns -1 and the
    // row is skipped.
    const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return;
    // The texts after the first are subitems, set on the row that was actually inserted.
    for (std::size_t column = 1; column < texts.size(); ++column) {
      LVITEMW sub{};
      sub.iSubItem = static_cast<int>(column);
      sub.pszText = texts[column].data();
      SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
    }
  }

  // The columns at `dpi`; the last one takes what the others leave of the
  // list's width.
  void SizeColumns(int dpi) {
    SizeColumnsOf(Item(kPreviewChangesListId), ChangeColumns(), dpi);
    SizeColumnsOf(Item(kPreviewProblemsListId), ProblemColumns(), dpi);
  }

  static void SizeColumnsOf(HWND list, const std::vector<Column>& columns, int dpi) {
    if (!list) return;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Nothing is sized when the list is missing or its columns have not been inserted yet.
    if (!header || Header_GetItemCount(header) != static_cast<int>(columns.size())) return;
    RECT client{};
    GetClientRect(list, &client);
    int rest = client.right - client.left;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      int width = Scale(columns[i].width, dpi);
      // Example: a client 686 wide at 96 DPI leaves 686 - 480 = 206 for the last changes column;
      // if less than 80 scaled were left, the column still gets 80 scaled.
      if (columns[i].width == 0) width = std::max(rest, Scale(80, dpi));
      rest -= width;
      SendMessageW(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(width, 0));
    }
  }

  // "确定" takes the selected changes: with none selected it waits for one.
  void FollowSelection() {
    const auto selected = SendMessageW(Item(kPreviewChangesListId), LVM_GETSELECTEDCOUNT, 0, 0);
    EnableWindow(Item(IDOK), selected > 0);
  }

  const SetPreview& preview_;
  std::wstring changesText_;
  std::wstring problemsText_;
  // While the rows are added and selected, the list's reports are not the user's.
  bool filling_ = false;
};

}  // namespace

std::optional<ExportChoice> RunExportChoiceDialog(HWND owner, const ExportChoiceRequest& request) {
  ExportChoiceDialog dialog(request);
  // The return code is not needed, because answer is set only when OK is pressed.
  dialog.RunCentred(owner, Wide(TextId::kExportDialogCaption), 322, 200);
  return dialog.answer;
}

PreviewAnswer RunSetPreviewDialog(HWND owner, const SetPreview& preview) {
  SetPreviewDialog dialog(preview);
  dialog.RunCentred(owner, Wide(preview.caption), kPreviewWidth, dialog.height());
  return dialog.answer;
}

}  // namespace tarnwick::win32
