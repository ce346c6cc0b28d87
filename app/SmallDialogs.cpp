#include "app/SmallDialogs.h"

#include "ui_About.h"
#include "ui_GetInteger.h"
#include "ui_GetPoint.h"
#include "ui_MorphOptions.h"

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

TGetIntegerDialog::~TGetIntegerDialog() = default;

void TGetIntegerDialog::SetupWindow() { SetDlgItemInt(ID_VALUE, static_cast<std::uint16_t>(*Target)); }

bool TGetIntegerDialog::CanClose() {
  bool ok = false;
  const unsigned v = GetDlgItemInt(ID_VALUE, &ok);
  if (ok) *Target = static_cast<std::int16_t>(v);
  return true;
}

TPairDialog::TPairDialog(QWidget* parent, TInt16Pair* target, int firstId, int secondId)
    : TDialog(parent), Target(target), FirstId(firstId), SecondId(secondId) {}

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

TAboutDialog::TAboutDialog(QWidget* parent) : TDialog(parent), Ui(std::make_unique<Ui_About>()) {
  Ui->setupUi(this);
  BindControls();
}

TAboutDialog::~TAboutDialog() = default;

}  // namespace quelvane
