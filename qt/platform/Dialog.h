// A modal dialog built from a template, its controls found by their ids.
// "Ok" (id 1) asks CanClose and ends the dialog with 1; "Cancel" (id 2)
// ends it with 2. Enter is Ok unless a button has the focus; Escape is Cancel.
#pragma once

#include <QDialog>
#include <QString>

namespace quelvane {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class TDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TDialog(QWidget* parent);

  // Fills the controls, then runs the dialog modally; 1 for Ok, 2 for Cancel.
  int Execute();

  QWidget* Control(int id) const;
  // The text as an unsigned decimal number 0 .. 65535 (spaces around it
  // allowed); translated tells whether it was one.
  unsigned GetDlgItemInt(int id, bool* translated) const;
  void SetDlgItemInt(int id, unsigned value);
  QString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const QString& text);
  bool IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, bool checked);
  // A text length that includes the terminating zero, as the templates give it.
  void LimitText(int id, int lengthWithZero);
  // Presses a push button as the user would.
  void Press(int id);

  void Ok();
  void Cancel();

 protected:
  // Binds the controls once the template's widgets exist.
  void BindControls();
  // Widens the dialog, its controls centred as they were, until its title
  // bar has room for the caption at the title font with the bar's buttons.
  void FitCaption();
  // Runs once the controls exist, before the dialog is shown.
  virtual void SetupWindow() {}
  // Asked by Ok; false keeps the dialog open.
  virtual bool CanClose() { return true; }
  // Any other push button.
  virtual void Command(int id) { (void)id; }
  // The size of a template's dialog is its own: fixed, so that the window
  // manager offers no maximise.
  void showEvent(QShowEvent* event) override;

 private:
  void reject() override { Cancel(); }
};

// The number a text field gives, as GetDlgItemInt reads it unsigned.
bool ParseUnsigned(const QString& text, unsigned& value);

}  // namespace quelvane
