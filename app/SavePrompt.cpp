/*
 * Puts the question about unsaved changes in an application-modal box, waits for the reply, and
 * turns the button pressed into the caller's answer.
 */
#include "app/SavePrompt.h"

#include <QMessageBox>

namespace quelvane {

TSavePrompt::TAnswer TSavePrompt::Ask(QWidget* owner) {
  QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Save changes to the project?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
  box.setObjectName(QStringLiteral("SavePrompt"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Save;
    case QMessageBox::Discard:
      return Discard;
    // Whatever isn't Save or Discard ends here, so work is never dropped by default.
    default:
      return Cancel;
  }
}

}  // namespace quelvane
