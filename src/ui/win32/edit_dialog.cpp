/*
 * Builds the modal one-value dialog: a label, a 32-bit integer box and confirm and cancel buttons,
 * laid out at 96 DPI through PixelDialog. RunEditDialog runs it owned by the caller's window and
 * returns answer, which only the confirm path fills.
 */
#include "ui/win32/edit_dialog.hpp"

#include <commctrl.h>

#include "ui/win32/integer_edit.hpp"
#include "ui/win32/pixel_dialog.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

class EditDialog final : public PixelDialog {
 public:
  EditDialog(const std::string& label, const std::string& boxText)
      : label_(Wide(label)), boxText_(Wide(boxText)) {}

  EditDialogAnswer answer;

 protected:
  std::vector<ControlSpec> Controls() const override {
    return {
        {kEditDialogLabelId, WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS, 0,
         {24, 16, 80, 24}, label_},
        {kEditDialogBoxId, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
         {144, 16, 128, 24}, boxText_},
        {IDOK, WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {24, 64, 96, 32},
         Wide(TextId::kButtonConfirm)},
        {IDCANCEL, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0, {160, 64, 96, 32},
         Wide(TextId::kButtonCancel)},
    };
  }

  // FALSE tells the dialog manager the focus was set here: on the box, with all its text selected
  // so that typing replaces it.
  BOOL OnInitialised() override {
    HWND box = Item(kEditDialogBoxId);
    MakeIntegerBox(box, kInt32Box);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    return FALSE;
  }

  // Any other id, Cancel included, leaves answer as constructed; the text is read only after
  // CommitFocusedBox and is stored as GBK.
  void OnCommand(int id, int) override {
    if (id != IDOK) return;
    CommitFocusedBox(IDOK);
    answer.confirmed = true;
    answer.boxText = GbkLossy(WindowText(Item(kEditDialogBoxId)));
    End(IDOK);
  }

 private:
  std::wstring label_;
  std::wstring boxText_;
};

}  // namespace

EditDialogAnswer RunEditDialog(HWND owner, const std::string& label, const std::string& boxText) {
  EditDialog dialog(label, boxText);
  dialog.Run(owner, Wide(TextId::kEditDialogCaption), PixelRect{50, 50, 322, 136});
  return dialog.answer;
}

}  // namespace tarnwick::win32
