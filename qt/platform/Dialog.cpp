#include "qt/platform/Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

#include "qt/platform/UserInterface.h"

namespace quelvane {

constexpr char ControlIdProperty[] = "controlId";

bool ParseUnsigned(const QString& text, unsigned& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // Leading zeros count for nothing, as the platform's own reading has it.
  unsigned v = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + static_cast<unsigned>(c.unicode() - '0');
    if (v > 65535) return false;
  }
  value = v;
  return true;
}

TDialog::TDialog(QWidget* parent) : QDialog(parent) {
  setModal(true);
  // A dialog is closed, never minimised or maximised.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void TDialog::BindControls() {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const QVariant id = button->property(ControlIdProperty);
    if (!id.isValid()) continue;
    // Enter presses the button with the focus, and otherwise Ok.
    const int n = id.toInt();
    button->setAutoDefault(true);
    button->setDefault(n == IDOK);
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

void TDialog::FitCaption() {
  // The window manager draws the title bar with a font and buttons of its
  // own, which the program can't ask for: a bold title font a fifth larger
  // than ours, and room for five bar-high buttons and margins, leave the
  // usual managers space to spare.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  const QFontMetrics title(font);
  const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int needed = title.horizontalAdvance(windowTitle()) + 5 * bar;
  const int old = width();
  if (needed <= old) return;
  const int shift = (needed - old) / 2;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->move(child->pos() + QPoint(shift, 0));
  setMinimumWidth(needed);
  setMaximumWidth(needed);
  resize(needed, height());
}

void TDialog::showEvent(QShowEvent* event) {
  setFixedSize(size());
  QDialog::showEvent(event);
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
