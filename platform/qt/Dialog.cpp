/*
 * Runs a modal dialog whose widgets are found by a number kept in their controlId property.
 * Execute prepares the window and hands it to TUserInterface::Run; a click on a bound push button
 * goes to Ok, Cancel or Command by its number. The text and check helpers look their widget up
 * again on each call, and a missing or unsuitable one gives an empty result or no change.
 */
#include "platform/qt/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "platform/qt/UserInterface.h"

namespace quelvane {

constexpr char ControlIdProperty[] = "controlId";

// Writes value only on success; "+5", "-1" and an empty text are refused.
bool ParseUnsigned(const QString& text, unsigned& value) {
  const QString t = text.trimmed();
  // Five digits keep v at 99999 or less, so it can't overflow before the range check; "000001" is
  // refused for its length.
  if (t.isEmpty() || t.size() > 5) return false;
  unsigned v = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + static_cast<unsigned>(c.unicode() - '0');
  }
  if (v > 65535) return false;
  value = v;
  return true;
}

TDialog::TDialog(QWidget* parent) : QDialog(parent) { setModal(true); }

void TDialog::BindControls() {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const QVariant id = button->property(ControlIdProperty);
    if (!id.isValid()) continue;
    button->setAutoDefault(false);
    button->setDefault(false);
    const int n = id.toInt();
    // The number is captured now, so a later change of the property has no effect, and a second
    // BindControls would make each click act twice.
    connect(button, &QPushButton::clicked, this, [this, n] {
      if (n == IDOK) {
        Ok();
      } else if (n == IDCANCEL) {
        Cancel();
      } else {
        Command(n);
      }
    });
  }
}

int TDialog::Execute() {
  SetupWindow();
  return TUserInterface::Run(*this);
}

QWidget* TDialog::Control(int id) const {
  for (QWidget* w : findChildren<QWidget*>()) {
    const QVariant v = w->property(ControlIdProperty);
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

unsigned TDialog::GetDlgItemInt(int id, bool* translated) const {
  unsigned value = 0;
  const bool ok = ParseUnsigned(GetDlgItemText(id), value);
  // Tells a typed 0 from a text that didn't parse, as both return 0.
  if (translated) *translated = ok;
  return ok ? value : 0;
}

void TDialog::SetDlgItemInt(int id, unsigned value) { SetDlgItemText(id, QString::number(value)); }

QString TDialog::GetDlgItemText(int id) const {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) return button->text();
  return {};
}

void TDialog::SetDlgItemText(int id, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(text);
}

bool TDialog::IsDlgButtonChecked(int id) const {
  auto* box = qobject_cast<QAbstractButton*>(Control(id));
  return box && box->isCheckable() && box->isChecked();
}

void TDialog::CheckDlgButton(int id, bool checked) {
  if (auto* box = qobject_cast<QAbstractButton*>(Control(id)); box && box->isCheckable()) box->setChecked(checked);
}

void TDialog::LimitText(int id, int lengthWithZero) {
  // The limit counts a closing zero: 6 lets the user type 5 characters.
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setMaxLength(lengthWithZero - 1);
}

void TDialog::Press(int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->click();
}

void TDialog::Ok() {
  if (CanClose()) done(IDOK);
}

void TDialog::Cancel() { done(IDCANCEL); }

}  // namespace quelvane
