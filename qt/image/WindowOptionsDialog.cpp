/*
 * Edits a caller's TWindowOptions through the dialog's boxes. SetupWindow fills them before the
 * dialog runs, and CanClose reads them back on Ok. The normal resolution button writes to the
 * options at once, even if the dialog is then cancelled, so callers should pass a copy.
 */
#include "qt/image/WindowOptionsDialog.h"

#include "ui_Window_Options.h"

namespace quelvane {

TWindowOptionsDialog::TWindowOptionsDialog(QWidget* parent, TWindowOptions* options)
    : TDialog(parent), Options(options), Ui(std::make_unique<Ui_Window_Options>()) {
  Ui->setupUi(this);
  // The controls are looked up among the dialog's children, so they must exist by now.
  BindControls();
  // The 8 includes a closing zero: 7 characters can be typed.
  LimitText(ID_ZOOMX, 8);
  LimitText(ID_ZOOMY, 8);
}

TWindowOptionsDialog::~TWindowOptionsDialog() = default;

void TWindowOptionsDialog::ShowZoom() {
  // Without the 16-bit step, −1 would show as 4294967295 instead of 65535.
  SetDlgItemInt(ID_ZOOMX, static_cast<std::uint16_t>(Options->ZoomWidth));
  SetDlgItemInt(ID_ZOOMY, static_cast<std::uint16_t>(Options->ZoomHeight));
}

void TWindowOptionsDialog::SetupWindow() {
  ShowZoom();
  CheckDlgButton(ID_STRETCH, Options->StretchToWindow == 1);
  CheckDlgButton(ID_PRESTRETCH, Options->UsePrestretched == 1);
}

void TWindowOptionsDialog::SetNormalResolution() {
  Options->ZoomWidth = Options->PictureWidth;
  Options->ZoomHeight = Options->PictureHeight;
  ShowZoom();
}

void TWindowOptionsDialog::Command(int id) {
  if (id == ID_NORMALRES) SetNormalResolution();
}

bool TWindowOptionsDialog::CanClose() {
  Options->StretchToWindow = IsDlgButtonChecked(ID_STRETCH) ? 1 : 0;
  Options->UsePrestretched = IsDlgButtonChecked(ID_PRESTRETCH) ? 1 : 0;
  bool ok = false;
  unsigned v = GetDlgItemInt(ID_ZOOMX, &ok);
  // An empty box or a number above 65535 keeps the old value; 40000 is accepted but becomes
  // −25536.
  if (ok) Options->ZoomWidth = static_cast<std::int16_t>(v);
  v = GetDlgItemInt(ID_ZOOMY, &ok);
  if (ok) Options->ZoomHeight = static_cast<std::int16_t>(v);
  return true;
}

}  // namespace quelvane
