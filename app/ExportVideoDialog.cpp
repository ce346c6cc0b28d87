#include "app/ExportVideoDialog.h"

#include "qt/platform/UserInterface.h"
#include "ui_ExportVideo.h"

namespace quelvane {

inline constexpr char MsgFpsRange[] = "The video shows 1 to 240 frames a second";

TExportVideoDialog::TExportVideoDialog(QWidget* parent, TVideoExportChoice* choice)
    : TDialog(parent), Choice(choice), Ui(std::make_unique<Ui_ExportVideo>()) {
  Ui->setupUi(this);
  BindControls();
  FitCaption();
}

TExportVideoDialog::~TExportVideoDialog() = default;

void TExportVideoDialog::SetupWindow() {
  SetDlgItemInt(ID_VIDEOFPS, static_cast<unsigned>(Choice->Fps));
  CheckDlgButton(ID_PINGPONG, Choice->PingPong);
}

bool TExportVideoDialog::CanClose() {
  bool ok = false;
  const unsigned fps = GetDlgItemInt(ID_VIDEOFPS, &ok);
  if (!ok || fps < 1 || fps > 240) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgFpsRange));
    return false;
  }
  Choice->Fps = static_cast<int>(fps);
  Choice->PingPong = IsDlgButtonChecked(ID_PINGPONG);
  return true;
}

}  // namespace quelvane
