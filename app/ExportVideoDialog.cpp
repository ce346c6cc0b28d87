/*
 * Shows a TVideoExportChoice in the dialog's controls and writes it back when the dialog may
 * close. SetupWindow fills the controls from Choice; CanClose reads them into locals, checks them
 * and stores them only once all checks have passed, so a refused Ok leaves Choice untouched.
 */
#include "app/ExportVideoDialog.h"

#include <QComboBox>

#include "qt/platform/UserInterface.h"
#include "ui_ExportVideo.h"

namespace quelvane {

inline constexpr char MsgFpsRange[] = "The video shows 1 to 240 frames a second";

namespace {

constexpr const char* OfferedCurves[] = {"linear", "ease-in", "ease-out", "ease-in-out", "sigmoid:6"};

// The names are added only to an empty box, so filling the controls again makes no duplicates.
QComboBox* Curves(const TDialog& d, int id, const TTimingCurve& curve) {
  auto* box = qobject_cast<QComboBox*>(d.Control(id));
  if (box->count() == 0)
    for (const char* name : OfferedCurves) box->addItem(QString::fromLatin1(name));
  box->setCurrentText(QString::fromStdString(curve.Name()));
  return box;
}

}  // namespace

TExportVideoDialog::TExportVideoDialog(QWidget* parent, TVideoExportChoice* choice, int projectFrames)
    : TDialog(parent), Choice(choice), ProjectFrames(projectFrames), Ui(std::make_unique<Ui_ExportVideo>()) {
  Ui->setupUi(this);
  BindControls();
  FitCaption();
}

// Defined here because unique_ptr needs the complete Ui_ExportVideo to delete it, and the header
// only declares that class.
TExportVideoDialog::~TExportVideoDialog() = default;

void TExportVideoDialog::SetupWindow() {
  SetDlgItemInt(ID_VIDEOFPS, static_cast<unsigned>(Choice->Fps));
  CheckDlgButton(ID_PINGPONG, Choice->PingPong);
  CheckDlgButton(ID_VIDEORENDER, Choice->Render);
  SetDlgItemText(ID_VIDEOFRAMES, QString::number(Choice->Frames > 0 ? Choice->Frames : ProjectFrames));
  Curves(*this, ID_VIDEOSHAPE, Choice->Shape);
  Curves(*this, ID_VIDEOCOLOUR, Choice->Colour);
}

bool TExportVideoDialog::CanClose() {
  bool ok = false;
  const unsigned fps = GetDlgItemInt(ID_VIDEOFPS, &ok);
  if (!ok || fps < 1 || fps > 240) {
    TUserInterface::ShowMessage(QString::fromLatin1(MsgFpsRange));
    return false;
  }
  const bool render = IsDlgButtonChecked(ID_VIDEORENDER);
  int frames = Choice->Frames;
  TCurveParse curves[2];
  // The frame count and curves matter only when rendering; otherwise bad text in them neither
  // blocks Ok nor replaces the stored values.
  if (render) {
    const QString text = GetDlgItemText(ID_VIDEOFRAMES).trimmed();
    bool number = false;
    frames = text.toInt(&number);
    // The project's own count is accepted even if it lies outside the limits.
    if (!number || (frames != ProjectFrames && (frames < TTiming::MinFrames || frames > TTiming::MaxFrames))) {
      TUserInterface::ShowMessage(QStringLiteral("The amount of frames must lie between %1 and %2")
                                      .arg(TTiming::MinFrames)
                                      .arg(TTiming::MaxFrames));
      return false;
    }
    int i = 0;
    for (int id : {ID_VIDEOSHAPE, ID_VIDEOCOLOUR}) {
      curves[i] = ParseTimingCurve(qobject_cast<QComboBox*>(Control(id))->currentText().trimmed().toStdString());
      if (!curves[i].Ok) {
        TUserInterface::ShowMessage(QString::fromStdString(curves[i].Reason));
        return false;
      }
      ++i;
    }
  }
  Choice->Fps = static_cast<int>(fps);
  Choice->PingPong = IsDlgButtonChecked(ID_PINGPONG);
  Choice->Render = render;
  if (render) {
    // The project's own count is stored as 0: with ProjectFrames 30, typing 30 stores 0 and typing
    // 60 stores 60.
    Choice->Frames = frames == ProjectFrames ? 0 : frames;
    Choice->Shape = curves[0].Curve;
    Choice->Colour = curves[1].Curve;
  }
  return true;
}

}  // namespace quelvane
