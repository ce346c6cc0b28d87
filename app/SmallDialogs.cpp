/*
 * Carries numbers, a render range and timing curves between the caller's variables and dialog
 * controls. Each constructor builds its form first, because binding and limiting the controls need
 * them to exist. SetupWindow then fills the controls from the target, and CanClose reads them back
 * and says whether the dialog may close. Targets are held as plain pointers, so they must outlive
 * the dialog. The render dialog can refuse to close, while the number dialogs leave the target
 * alone on bad text and close anyway.
 */
#include "app/SmallDialogs.h"

#include <QComboBox>
#include <QLineEdit>

#include "qt/platform/UserInterface.h"
#include "render/Modes.h"
#include "ui_About.h"
#include "ui_GetInteger.h"
#include "ui_GetPoint.h"
#include "ui_MorphOptions.h"
#include "ui_RenderOptions.h"

namespace quelvane {

constexpr int TextLength = 8;  // with the terminating zero: 7 characters

TGetIntegerDialog::TGetIntegerDialog(QWidget* parent, const QString& caption, std::int16_t* target)
    : TDialog(parent), Target(target), Ui(std::make_unique<Ui_GetInteger>()) {
  Ui->setupUi(this);
  BindControls();
  LimitText(ID_VALUE, TextLength);
  setWindowTitle(caption);
  FitCaption();
}

// Defaulted here, where the Ui class is complete; the header only declares it, and unique_ptr
// can't delete an incomplete type.
TGetIntegerDialog::~TGetIntegerDialog() = default;

// The cast shows a negative value unsigned: -1 appears as 65535, and CanClose turns 65535 back
// into -1.
void TGetIntegerDialog::SetupWindow() { SetDlgItemInt(ID_VALUE, static_cast<std::uint16_t>(*Target)); }

bool TGetIntegerDialog::CanClose() {
  bool ok = false;
  const unsigned v = GetDlgItemInt(ID_VALUE, &ok);
  if (ok) *Target = static_cast<std::int16_t>(v);
  return true;
}

TPairDialog::TPairDialog(QWidget* parent, TInt16Pair* target, int firstId, int secondId)
    : TDialog(parent), Target(target), FirstId(firstId), SecondId(secondId) {}

// Kept out of the constructor because the controls exist only once the derived class has run
// setupUi; derived constructors call it right after that.
void TPairDialog::Init(const QString& caption) {
  BindControls();
  LimitText(FirstId, TextLength);
  LimitText(SecondId, TextLength);
  setWindowTitle(caption);
  FitCaption();
}

void TPairDialog::SetupWindow() {
  SetDlgItemInt(FirstId, static_cast<std::uint16_t>(Target->First));
  SetDlgItemInt(SecondId, static_cast<std::uint16_t>(Target->Second));
}

bool TPairDialog::CanClose() {
  bool okFirst = false, okSecond = false;
  const unsigned first = GetDlgItemInt(FirstId, &okFirst);
  const unsigned second = GetDlgItemInt(SecondId, &okSecond);
  if (okFirst && okSecond) {
    Target->First = static_cast<std::int16_t>(first);
    Target->Second = static_cast<std::int16_t>(second);
  }
  return true;
}

TGetPointDialog::TGetPointDialog(QWidget* parent, const QString& caption, TInt16Pair* target)
    : TPairDialog(parent, target, ID_X, ID_Y), Ui(std::make_unique<Ui_GetPoint>()) {
  Ui->setupUi(this);
  Init(caption);
}

TGetPointDialog::~TGetPointDialog() = default;

TMorphOptionsDialog::TMorphOptionsDialog(QWidget* parent, const QString& caption, TInt16Pair* target)
    : TPairDialog(parent, target, ID_FROM, ID_TO), Ui(std::make_unique<Ui_MorphOptions>()) {
  Ui->setupUi(this);
  Init(caption);
}

TMorphOptionsDialog::~TMorphOptionsDialog() = default;

namespace {

// A decimal number of up to seven digits, spaces around it allowed.
bool ParseCount(const QString& text, int& value) {
  const QString t = text.trimmed();
  // Seven digits at most keep the result within 9999999, so the int below can't overflow.
  if (t.isEmpty() || t.size() > 7) return false;
  int v = 0;
  for (QChar c : t) {
    // Signs are refused too, so "-5" is not a count, and value stays untouched.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + (c.unicode() - '0');
  }
  value = v;
  return true;
}

// The curves offered; any other sigmoid:K may be typed in.
constexpr const char* OfferedCurves[] = {"linear", "ease-in", "ease-out", "ease-in-out", "sigmoid:6"};

void ShowCurve(QWidget* control, const TTimingCurve& curve) {
  auto* box = qobject_cast<QComboBox*>(control);
  // Filled only while empty, so showing a curve again adds no duplicate entries.
  if (box->count() == 0)
    for (const char* name : OfferedCurves) box->addItem(QString::fromLatin1(name));
  box->setCurrentText(QString::fromStdString(curve.Name()));
}

}  // namespace

TRenderOptionsDialog::TRenderOptionsDialog(QWidget* parent, TRenderChoice* choice, int projectFrames)
    : TDialog(parent), Choice(choice), ProjectFrames(projectFrames), Ui(std::make_unique<Ui_RenderOptions>()) {
  Ui->setupUi(this);
  BindControls();
  for (int id : {ID_FROM, ID_TO, ID_RENDERFRAMES}) LimitText(id, TextLength);
  setWindowTitle(QStringLiteral("Render"));
  FitCaption();
  // textEdited fires for the user's typing only, so filling the field from code doesn't run
  // FramesEdited.
  connect(qobject_cast<QLineEdit*>(Control(ID_RENDERFRAMES)), &QLineEdit::textEdited, this,
          &TRenderOptionsDialog::FramesEdited);
}

TRenderOptionsDialog::~TRenderOptionsDialog() = default;

void TRenderOptionsDialog::SetupWindow() {
  SetDlgItemText(ID_FROM, QString::number(Choice->From));
  SetDlgItemText(ID_TO, QString::number(Choice->To));
  ShownFrames = QString::number(Choice->Frames);
  SetDlgItemText(ID_RENDERFRAMES, ShownFrames);
  CheckDlgButton(Choice->Kind == MODE_WARP ? ID_RENDERWARP : ID_RENDERMORPH, true);
  ShowCurve(Control(ID_SHAPETIMING), Choice->Shape);
  ShowCurve(Control(ID_COLOURTIMING), Choice->Colour);
}

// Compares To with the amount before this edit, as the field already holds the new text. With both
// at 30, typing 305 moves To to 305; with To at 20 it stays.
void TRenderOptionsDialog::FramesEdited(const QString& text) {
  if (GetDlgItemText(ID_TO).trimmed() == ShownFrames.trimmed()) SetDlgItemText(ID_TO, text);
  ShownFrames = text;
}

bool TRenderOptionsDialog::CanClose() {
  int from = 0, to = 0, frames = 0;
  const bool numbers = ParseCount(GetDlgItemText(ID_FROM), from) && ParseCount(GetDlgItemText(ID_TO), to) &&
                       ParseCount(GetDlgItemText(ID_RENDERFRAMES), frames);
  // The project's own amount passes even outside the limits. Text that isn't a number skips this
  // check.
  if (numbers && frames != ProjectFrames && (frames < TTiming::MinFrames || frames > TTiming::MaxFrames)) {
    TUserInterface::ShowMessage(QStringLiteral("The amount of frames must lie between %1 and %2")
                                    .arg(TTiming::MinFrames)
                                    .arg(TTiming::MaxFrames));
    return false;
  }
  // Both curves are parsed before anything is stored, so a bad second one leaves Choice unchanged.
  // Index 0 is shape, 1 colour.
  TCurveParse curves[2];
  int i = 0;
  for (int id : {ID_SHAPETIMING, ID_COLOURTIMING}) {
    curves[i] = ParseTimingCurve(qobject_cast<QComboBox*>(Control(id))->currentText().trimmed().toStdString());
    if (!curves[i].Ok) {
      TUserInterface::ShowMessage(QString::fromStdString(curves[i].Reason));
      return false;
    }
    ++i;
  }
  // One unreadable number keeps all three old values, yet the kind and timings below are still
  // stored.
  if (numbers) {
    Choice->From = from;
    Choice->To = to;
    Choice->Frames = frames;
  }
  Choice->Kind = IsDlgButtonChecked(ID_RENDERWARP) ? MODE_WARP : MODE_MORPH;
  Choice->Shape = curves[0].Curve;
  Choice->Colour = curves[1].Curve;
  return true;
}

// Has no target to fill or read, so it overrides neither SetupWindow nor CanClose.
TAboutDialog::TAboutDialog(QWidget* parent) : TDialog(parent), Ui(std::make_unique<Ui_About>()) {
  Ui->setupUi(this);
  BindControls();
}

TAboutDialog::~TAboutDialog() = default;

}  // namespace quelvane
