/*
 * Runs a modal dialog with three integer edit boxes: the logic's OnCreated answer fills them, and
 * OK sends their text to OnApply, whose answer replaces it. A close request that arrives while
 * either logic call runs only sets closeRequested_; the caller shows that call's answer first and
 * then ends the dialog. RunMemoryItemsDialog keeps a stack-held dialog reachable through `*open`
 * while it runs, which is how CloseMemoryItemsDialog finds it.
 */
#include "ui/win32/memory_items_dialog.hpp"

#include <commctrl.h>

#include "memitems/memory_items.hpp"
#include "ui/win32/integer_edit.hpp"
#include "ui/win32/pixel_dialog.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {

class MemoryItemsDialog final : public PixelDialog {
 public:
  explicit MemoryItemsDialog(MemoryItemsDialogLogic& logic) : logic_(logic) {}

  // Inside a logic handler the close is only recorded; OnInitialised or OnCommand ends the dialog
  // with IDCANCEL once the handler has returned and its answer is shown. Outside a handler it ends
  // at once.
  void RequestClose() {
    if (handlerRunning_) {
      closeRequested_ = true;
    } else {
      End(IDCANCEL);
    }
  }

 protected:
  // Rectangles are {x, y, width, height} in the dialog's pixel units. The static labels 201–204
  // are never looked up by identifier; only the three boxes and the two buttons are.
  std::vector<ControlSpec> Controls() const override {
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE;
    constexpr DWORD kBox = WS_TABSTOP | ES_AUTOHSCROLL;
    return {
        {201, WC_STATICW, kLabel, 0, {8, 16, 80, 24}, Wide(TextId::kLabelTroopCap)},
        {kTroopCapBoxId, WC_EDITW, kBox, WS_EX_CLIENTEDGE, {96, 16, 80, 24}, L""},
        {202, WC_STATICW, kLabel, 0, {8, 58, 80, 24}, Wide(TextId::kLabelTroopCapCorrection)},
        {kTroopCapCorrectionBoxId, WC_EDITW, kBox, WS_EX_CLIENTEDGE, {96, 58, 80, 24}, L""},
        {203, WC_STATICW, kLabel, 0, {8, 104, 80, 24}, Wide(TextId::kLabelWoundedRate)},
        {kWoundedRateBoxId, WC_EDITW, kBox, WS_EX_CLIENTEDGE, {96, 104, 80, 24}, L""},
        {204, WC_STATICW, kLabel, 0, {184, 102, 16, 32}, Wide(TextId::kLabelPercent)},
        {IDOK, WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {24, 160, 128, 40},
         Wide(TextId::kButtonApply)},
        {IDCANCEL, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0, {208, 160, 128, 40},
         Wide(TextId::kButtonCancel)},
    };
  }

  // The boxes become integer boxes before the logic fills them. TRUE leaves the choice of the
  // first focused control to the dialog manager.
  BOOL OnInitialised() override {
    MakeIntegerBox(Item(kTroopCapBoxId), kTroopCapBox);
    MakeIntegerBox(Item(kTroopCapCorrectionBoxId), kTroopCapCorrectionBox);
    MakeIntegerBox(Item(kWoundedRateBoxId), kWoundedRateBox);
    handlerRunning_ = true;
    const MemoryItemsBoxes shown = logic_.OnCreated();
    handlerRunning_ = false;
    Show(shown);
    if (closeRequested_) End(IDCANCEL);
    return TRUE;
  }

  // Only OK reaches the logic here. The three boxes are read after CommitFocusedBox and converted
  // to GBK, the encoding the logic works in.
  void OnCommand(int id, int) override {
    if (id != IDOK) return;
    CommitFocusedBox(IDOK);
    MemoryItemsBoxes typed;
    typed.troopCap = GbkLossy(WindowText(Item(kTroopCapBoxId)));
    typed.troopCapCorrection = GbkLossy(WindowText(Item(kTroopCapCorrectionBoxId)));
    typed.woundedRate = GbkLossy(WindowText(Item(kWoundedRateBoxId)));
    handlerRunning_ = true;
    const MemoryItemsBoxes shown = logic_.OnApply(typed);
    handlerRunning_ = false;
    Show(shown);
    if (closeRequested_) End(IDCANCEL);
  }

 private:
  // Writes the logic's answer back, converting each GBK string to UTF-16 for the edit control.
  void Show(const MemoryItemsBoxes& boxes) {
    SetWindowTextW(Item(kTroopCapBoxId), Wide(boxes.troopCap).c_str());
    SetWindowTextW(Item(kTroopCapCorrectionBoxId), Wide(boxes.troopCapCorrection).c_str());
    SetWindowTextW(Item(kWoundedRateBoxId), Wide(boxes.woundedRate).c_str());
  }

  MemoryItemsDialogLogic& logic_;
  bool handlerRunning_ = false;
  bool closeRequested_ = false;
};

// The previous pointer is saved and put back rather than cleared, so a dialog opened while another
// is open leaves `*open` pointing at the outer one when it returns.
void RunMemoryItemsDialog(HWND owner, MemoryItemsDialogLogic& logic, MemoryItemsDialog** open) {
  MemoryItemsDialog dialog(logic);
  MemoryItemsDialog* const previous = *open;
  *open = &dialog;
  // The window has no title text.
  dialog.Run(owner, std::wstring(), PixelRect{50, 50, 380, 250});
  *open = previous;
}

void CloseMemoryItemsDialog(MemoryItemsDialog& dialog) { dialog.RequestClose(); }

}  // namespace tarnwick::win32
